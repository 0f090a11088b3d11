// Request path to file: every candidate is canonicalised (resolving symlinks)
// and must still lie under the root, so no spelling of a path escapes it.
#include "tools/studio-server/SafePath.h"

#include <system_error>

namespace gw::studio {
namespace {

bool isInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}

// Canonical form of `path` if it exists and stays inside `root`.
ResolvedPath check(const std::filesystem::path& root, const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    if (ec) return {PathVerdict::NotFound, {}};
    if (!isInside(root, canonical)) return {PathVerdict::Forbidden, {}};
    return {PathVerdict::File, canonical};
}

} // namespace

ResolvedPath resolveInside(const std::filesystem::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return {PathVerdict::Forbidden, {}};
    for (unsigned char ch : requestPath) {
        // Control characters (a decoded %00 above all) and backslashes have no
        // business in a file name served from here.
        if (ch < 0x20 || ch == 0x7f || ch == '\\') return {PathVerdict::Forbidden, {}};
    }

    std::filesystem::path path = root;
    std::size_t start = 1;
    while (start <= requestPath.size()) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string_view::npos) end = requestPath.size();
        std::string_view segment = requestPath.substr(start, end - start);
        // ".." is refused outright, even where it would stay inside: no
        // legitimate link of the site needs it.
        if (segment == "..") return {PathVerdict::Forbidden, {}};
        if (!segment.empty() && segment != ".") path /= std::filesystem::path(std::string(segment));
        start = end + 1;
    }

    ResolvedPath found = check(root, path);
    if (found.verdict != PathVerdict::File) return found;
    std::error_code ec;
    if (std::filesystem::is_directory(found.file, ec)) {
        found = check(root, found.file / "index.html");
        if (found.verdict != PathVerdict::File) return found;
    }
    if (!std::filesystem::is_regular_file(found.file, ec)) return {PathVerdict::NotFound, {}};
    return found;
}

} // namespace gw::studio
