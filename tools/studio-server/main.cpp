// studio-server: serves the sample studio web site (or any folder) on the
// loopback interface until SIGINT or SIGTERM.
#include "tools/studio-server/StudioServer.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(gw::studio::usageText, stdout);
        return 0;
    }
    std::string error;
    auto options = gw::studio::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "studio-server: %s\n%s", error.c_str(), gw::studio::usageText);
        return 2;
    }

    // The stop signals are taken by sigwait below; every thread started from
    // here on inherits the blocked mask, so none of them is interrupted.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the server

    gw::studio::StudioServer server(std::move(*options));
    if (!server.start(error)) {
        std::fprintf(stderr, "studio-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("serving %s\n", server.baseUrl().c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
