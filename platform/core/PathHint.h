// What a path that leads to no object was most likely meant to be, for error
// lines such as `reference "@Canvas/pnGameplay" does not resolve (did you
// mean "@Canvas/pnGamePlay"?)`.
#pragma once

#include <string>
#include <vector>

namespace gw {

class GameObject;

// The text to add after "PATH does not resolve", or empty when the path
// resolves as it is or nothing near it exists. The first part is looked up
// among `level`, each later one among the children of the one before:
//   ` (did you mean "PREFIX+MEANT"?)` when each mistyped part has a near name;
//   `: "A" has no child "Bx" (did you mean "B"?)` when a part further on is
//   missing after all, naming the first mistyped part;
//   `: "A/B" has no child "C"` when a part is missing with nothing near it,
//   followed by ` (did you mean "PREFIX+A/B/X/C"?)` when an object of that
//   name lies deeper, under another parent, and the rest of the path leads on
//   from it.
std::string pathHint(const std::vector<const GameObject*>& level, const std::string& path, const std::string& prefix);

} // namespace gw
