// groundwork-feed: checks a promotion feed file before the studio publishes
// it, the way the app's readers will read it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gw::feed {

// `args` without the program name. Exit status: 0 every reader accepts the
// feed (warnings may be printed), 1 the feed has format errors (or is not
// XML, or is larger than an app downloads), 2 bad use or an unreadable file.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const usage;

} // namespace gw::feed
