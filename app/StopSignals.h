// SIGTERM and SIGINT for the runs driven by the console (headless, offscreen):
// the signal is only noted; the run then ends in order at the next frame or
// when its read of the next command is interrupted.
#pragma once

namespace gw {

// Installs the handlers (replacing SDL's, which would turn the signal into a
// quit event that only the windowed loop reads). Reads of standard input are
// not restarted after the signal, so a console waiting for a line stops.
void installStopSignals();

// The signal that asked the run to stop, or 0.
int stopSignal();

// The exit status of a run stopped by `signal`, as a shell reports it.
inline int stoppedStatus(int signal) { return 128 + signal; }

} // namespace gw
