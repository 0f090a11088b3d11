// Maps a decoded request path onto a file inside the served folder, refusing
// every path that would leave it (dot segments, symlinks out, odd characters).
#pragma once

#include <filesystem>
#include <string_view>

namespace gw::studio {

enum class PathVerdict { File, NotFound, Forbidden };

struct ResolvedPath {
    PathVerdict verdict = PathVerdict::NotFound;
    std::filesystem::path file; // canonical path of a regular file inside the root, for File
};

// `root` must be canonical. `requestPath` is the request's path after
// percent-decoding, so an encoded "%2e%2e" arrives here as "..". A folder
// serves its index.html.
ResolvedPath resolveInside(const std::filesystem::path& root, std::string_view requestPath);

} // namespace gw::studio
