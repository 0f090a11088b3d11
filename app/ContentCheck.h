// `groundwork check [FILE|DIR ...]`: loads scenes and templates as the game
// would and reports every slip a level designer is likely to make, one line
// each, before anyone plays.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gw {

struct CheckLine {
    bool error = false; // else a warning (an error under --strict)
    std::string text;   // "FILE: object PATH: field Type.field: WHY"
};

// Checks one file: a scene (a file of content/scenes, or any file holding
// {"objects": [...]}), a template (a file of content/templates, or one object
// {"name": ...}), or another content file (read as JSON). `contentDir` is
// where templates, materials and the build order come from.
// `contentPath`: further folders of templates and scenes (the SDK's content).
std::vector<CheckLine> checkContentFile(const std::string& contentDir, const std::string& file,
                                        const std::vector<std::string>& contentPath = {});

// The command line after `check`: [--strict] [--content DIR] [FILE|DIR ...]
// (none: the whole content folder). Prints `error: ...` and `warning: ...`
// lines and a summary on `out`; returns the exit status: 0 clean, 1 when an
// error (or, with --strict, a warning) was found, 2 for a bad command line.
int runContentCheck(const std::vector<std::string>& args, const std::string& defaultContentDir,
                    const std::vector<std::string>& contentPath, std::ostream& out, std::ostream& err);

} // namespace gw
