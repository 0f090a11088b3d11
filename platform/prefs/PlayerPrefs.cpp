// The preferences file: a JSON object of integers, replaced by write-to-temp,
// fsync, rename and directory fsync.
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/prefs/LastingStorage.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gw {

namespace fs = std::filesystem;

namespace {
// Loads a JSON object of integers into a map at construction, answers reads and changes from that
// map, and writes the whole map back in Save. Changes only mark the store dirty until a successful
// Save clears the mark. Save fills a temporary named after the process, syncs it and renames it
// over the target, while construction first clears temporaries whose writers are gone. Failed
// loads and saves are logged, and the values in memory stay usable.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may take fewer bytes than asked: if 60 of 100 go out, the next call starts at
        // byte 60 and asks for 40.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Keys are stored as JSON text, which holds only valid UTF-8.
bool isUtf8Text(const std::string& key) {
    // dump() throws on invalid UTF-8, so this trial run keeps out keys that would make the
    // uncaught dump() in Save throw.
    try {
        (void)nlohmann::json(key).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// A save writes PATH.tmp.PID, holding an exclusive lock on it from its
// creation until it has been renamed over PATH; a save killed midway leaves
// that temporary behind, unlocked (the lock goes with the process). So a
// temporary nobody holds locked is litter, whichever process now has that
// id, and is removed; a locked one is a save in progress and is left alone.
void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp.";
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
        ::close(fd);
    }
}

// Creates the temporary for a save and locks it. A cleaner may remove the
// name between the open and the lock; then the file is made again.
int openLockedTemporary(const std::string& temp) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        struct stat opened = {}, named = {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::stat(temp.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Makes the rename itself durable, since the new name is held in the directory. Best effort: by
// then the new content is already in place.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

PlayerPrefs::PlayerPrefs(Context& ctx) : log_(ctx.log()) {
    const RunConfig& config = ctx.config();
    if (config.prefs == RunConfig::Prefs::InMemory) return;
    path_ = config.prefsPath.empty() ? defaultPath() : config.prefsPath;
    prefsOpened(*this);
    removeStaleTemporaries(path_);
    if (config.prefs == RunConfig::Prefs::Empty)
        dirty_ = true; // the next save replaces what the file holds
    else
        readFile();
}

PlayerPrefs::PlayerPrefs(std::string path, Log& log) : path_(std::move(path)), log_(log) {
    prefsOpened(*this);
    removeStaleTemporaries(path_);
    readFile();
}

void PlayerPrefs::readFile() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        log_.error("cannot read preferences file " + path_ + "; starting with empty preferences");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        log_.error("preferences file " + path_ + " is corrupt; starting with empty preferences");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        const bool fits = v.is_number_unsigned()
                              ? v.get<unsigned long long>() <= INT_MAX
                              : v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
        if (fits)
            values_[it.key()] = v.get<int>();
        else
            log_.error("preferences file " + path_ + ": key \"" + it.key() + "\" is not an integer; ignored");
    }
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    if (!isUtf8Text(key)) {
        // The replace handler swaps bad bytes for a substitute character, so building the message
        // cannot throw as the strict dump did.
        const std::string shown = nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        log_.error("preferences key " + shown + " is not valid UTF-8 text; not stored");
        return;
    }
    values_[key] = value;
    dirty_ = true;
}

bool PlayerPrefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// Deleting a key that is not there leaves the dirty mark as it was.
void PlayerPrefs::DeleteKey(const std::string& key) { dirty_ |= values_.erase(key) != 0; }

void PlayerPrefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool PlayerPrefs::Save() {
    if (path_.empty()) return dirty_ = false, true; // kept in memory only
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) doc[key] = value;
    std::string data = doc.dump(1) + "\n";

    fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string temp = path_ + ".tmp." + std::to_string(::getpid());
    int fd = openLockedTemporary(temp);
    if (fd < 0) {
        log_.error("cannot write preferences file " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // Renamed while still open, so the lock covers the temporary until it
    // is the file itself.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0 && ::rename(temp.c_str(), path_.c_str()) == 0;
    const int why = errno;
    ::close(fd);
    if (!ok) {
        log_.error("cannot write preferences file " + path_ + ": " + std::strerror(why));
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(target.parent_path());
    dirty_ = false;
    prefsSaved();
    return true;
}

PlayerPrefs::~PlayerPrefs() {
    if (!path_.empty()) prefsClosed(*this);
}

std::string PlayerPrefs::defaultPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A variable that is set but empty counts as unset, here and for HOME below. With neither, the
    // path is relative to the working directory.
    if (data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return (base / "groundwork" / "prefs.json").string();
}

} // namespace gw
