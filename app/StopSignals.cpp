// The stop signals' handler: it records the signal and nothing else (all that
// is safe inside a handler); the run loop does the orderly end.
#include "app/StopSignals.h"

#include <csignal>

namespace gw {

namespace {
volatile std::sig_atomic_t received = 0;

void note(int signal) { received = signal; }
} // namespace

void installStopSignals() {
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked read returns, so the console stops reading
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return received; }

} // namespace gw
