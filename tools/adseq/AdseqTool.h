// groundwork-adseq: writes the ad-sequence document from an authoring
// configuration, and checks a document the way the mediator reads it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gw::adseq {

// `args` without the program name. Exit status: 0 done (check: the app would
// play the document), 1 bad use or unreadable input, 2 (check) the app would
// ignore the document.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const usage;

} // namespace gw::adseq
