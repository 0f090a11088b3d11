// Persistent integer preferences kept in one file. Writes stay pending in
// memory until Save() flushes them all at once; the file is replaced
// atomically, so a kill at any instant leaves the old or the new content.
#pragma once

#include "platform/core/ServiceTier.h"

#include <map>
#include <string>

namespace gw {

class Context;
class Log;

class PlayerPrefs {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    // Reads the file now. A missing file is an empty store; an unreadable or
    // corrupt one is reported in an error line and treated as empty.
    PlayerPrefs(std::string path, Log& log);
    // The run's file (RunConfig::prefsPath), read, or not, as RunConfig::prefs
    // says; kept in memory only, path() is empty and Save writes nothing.
    explicit PlayerPrefs(Context& ctx);
    ~PlayerPrefs();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes every key to storage. Returns false (after an error line) when
    // the file cannot be written; the values stay in memory.
    bool Save();

    // Every key held now, flushed or not.
    const std::map<std::string, int>& all() const { return values_; }
    bool dirty() const { return dirty_; }
    const std::string& path() const { return path_; }

    // Where preferences live when no path is given: under the user's data directory.
    static std::string defaultPath();

private:
    void readFile();

    std::string path_;
    Log& log_;
    std::map<std::string, int> values_;
    bool dirty_ = false;
};

} // namespace gw
