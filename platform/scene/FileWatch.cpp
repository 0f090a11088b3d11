// Polling modification times: portable, and cheap for a content folder of a
// few hundred files looked at a few times a second.
#include "platform/scene/FileWatch.h"

#include <algorithm>

namespace gw {

namespace fs = std::filesystem;

// Compares two snapshots of modification times: changes() takes a new one with scan(), reports
// what differs from the last and keeps it for the next call. A folder added after the first call
// has its .json files reported as added.
void FileWatch::watchFolder(const std::string& dir) { folders_.push_back(dir); }

void FileWatch::watchFile(const std::string& file) { files_.push_back(file); }

std::map<std::string, fs::file_time_type> FileWatch::scan() const {
    std::map<std::string, fs::file_time_type> times;
    std::error_code ec;
    // A folder that cannot be opened sets ec and is skipped; files seen there before then count as
    // removed.
    for (const std::string& dir : folders_)
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json" && it->is_regular_file(ec))
                times[it->path().string()] = it->last_write_time(ec);
    for (const std::string& file : files_)
        if (fs::is_regular_file(file, ec)) times[file] = fs::last_write_time(file, ec);
    return times;
}

std::vector<std::string> FileWatch::changes() {
    std::map<std::string, fs::file_time_type> now = scan();
    std::vector<std::string> changed;
    if (scanned_) {
        // Any different time counts, so a file put back with an older date is reported too.
        for (const auto& [file, time] : now)
            if (auto it = seen_.find(file); it == seen_.end() || it->second != time) changed.push_back(file);
        for (const auto& [file, time] : seen_)
            if (!now.count(file)) changed.push_back(file);
    }
    scanned_ = true;
    seen_ = std::move(now);
    std::sort(changed.begin(), changed.end());
    return changed;
}

} // namespace gw
