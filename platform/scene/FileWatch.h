// Noticing edited content files: the modification times of the .json files
// under some folders (and of single files), compared on each look.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gw {

class FileWatch {
public:
    // Every .json file under `dir`, however deep, and files added there later.
    void watchFolder(const std::string& dir);
    void watchFile(const std::string& file);

    // The files written, added or removed since the last call (the first
    // call only learns what is there), sorted.
    std::vector<std::string> changes();

private:
    std::map<std::string, std::filesystem::file_time_type> scan() const;

    std::vector<std::string> folders_, files_;
    std::map<std::string, std::filesystem::file_time_type> seen_;
    bool scanned_ = false;
};

} // namespace gw
