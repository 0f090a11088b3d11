// Nearest-name search: a weighted edit distance with a length-relative cut-off.
#include "platform/core/NearestName.h"

#include <algorithm>
#include <cctype>

namespace gw {
namespace {

// Costs in quarters: a change of case only is 1, any other edit 4; swapping
// two neighbouring letters counts as one edit.
int distance(std::string_view a, std::string_view b) {
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the cheapest way to turn the first i characters of a into the first j of b, so
    // row 0 and column 0 are pure insertions or deletions.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i) * 4;
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j) * 4;
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            int sub = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 4;
            int best = std::min({d[i - 1][j] + 4, d[i][j - 1] + 4, d[i - 1][j - 1] + sub});
            // The swap test ignores case, so "Ab" to "ba" costs 4 in all. The i > 1 and j > 1
            // guards keep the index i - 2 or j - 2 from wrapping below zero.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                best = std::min(best, d[i - 2][j - 2] + 4);
            d[i][j] = best;
        }
    }
    return d[n][m];
}

} // namespace

std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
    // Without this, an empty word would get a limit of 7 and match a one-letter candidate at cost
    // 4.
    if (word.empty()) return {};
    // Up to one edit for short names, about one in three letters for long ones;
    // any number of case changes.
    const int limit = 4 * std::max<int>(1, static_cast<int>(word.size()) / 3) + 3;
    std::string best;
    // Starting just above the limit means best is set only by a candidate within it; the strict
    // comparison below keeps the earliest of equals.
    int bestCost = limit + 1;
    for (const std::string& c : candidates) {
        if (c == word) return c;
        int cost = distance(word, c);
        if (cost < bestCost) bestCost = cost, best = c;
    }
    return bestCost <= limit ? best : std::string();
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    std::string near = nearestName(word, candidates);
    return near.empty() ? std::string() : " (did you mean \"" + near + "\"?)";
}

std::string didYouMeanInFolders(std::string_view word, const std::vector<std::string>& candidates) {
    if (std::string near = didYouMean(word, candidates); !near.empty()) return near;
    std::vector<std::string> lastParts;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    for (const std::string& c : candidates) lastParts.push_back(c.substr(c.rfind('/') + 1));
    const std::string part(word.substr(word.rfind('/') + 1));
    const std::string near = nearestName(part, lastParts);
    if (near.empty()) return {};
    // lastParts runs parallel to candidates, so the index leads back to the full name; if two
    // folders share a last part, the first is suggested.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (lastParts[i] == near && candidates[i] != word) return " (did you mean \"" + candidates[i] + "\"?)";
    return {};
}

std::string didYouMeanOrList(std::string_view word, const std::vector<std::string>& candidates, std::size_t most) {
    std::string near = didYouMean(word, candidates);
    if (!near.empty() || candidates.empty() || candidates.size() > most) return near;
    std::string list;
    for (const std::string& c : candidates) list += (list.empty() ? "\"" : ", \"") + c + "\"";
    return " (one of " + list + ")";
}

} // namespace gw
