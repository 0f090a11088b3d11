// Finding the valid name a mistyped one was most likely meant to be, for error
// lines that say `did you mean "FillImage"?`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gw {

// The candidate closest to `word`, or empty when none is close enough to be a
// plausible misspelling. Case differences cost less than other edits, so
// `fillImage` finds `FillImage` and `pnGameplay` finds `pnGamePlay`.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);

// ` (did you mean "X"?)` for the nearest candidate, or empty when none is close.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

// didYouMean for names in folders ("Site/Guide"): a word close to no whole
// name is matched against each name's last part, so `Guide` finds `Site/Guide`.
std::string didYouMeanInFolders(std::string_view word, const std::vector<std::string>& candidates);

// didYouMean, or when none is close and there are at most `most` candidates,
// all of them: ` (one of "Box", "Cylinder", "Sphere")`.
std::string didYouMeanOrList(std::string_view word, const std::vector<std::string>& candidates, std::size_t most = 16);

} // namespace gw
