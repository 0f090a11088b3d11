// The run's named materials, read from <content>/materials.json:
//   { "Cement": { "color": [0.62, 0.62, 0.6] }, "Brick": { "color": [0.7, 0.3, 0.2, 1], "texture": "brick.png" } }
// A bad file or entry is reported in an error line and skipped; the rest is kept.
#pragma once

#include "platform/core/ServiceTier.h"
#include "platform/render/Material.h"

#include <map>
#include <string>
#include <vector>

namespace gw {

class Context;
class Log;

class MaterialLibrary {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    // The file is read with the first question asked of the library (a run
    // that draws no material reads none).
    explicit MaterialLibrary(Context& ctx); // the run's content folder
    MaterialLibrary(std::string file, Log& log);

    // The material of that name, or null.
    MaterialRef find(const std::string& name) const;
    // Adds or replaces a material (code-made materials, tests).
    MaterialRef add(Material material);
    std::vector<std::string> names() const;
    const std::string& file() const { return file_; }

private:
    // The materials, the file read first if it was not yet.
    std::map<std::string, MaterialRef>& materials() const;

    std::string file_;
    Log* log_;
    mutable bool read_ = false;
    mutable std::map<std::string, MaterialRef> materials_;
};

} // namespace gw
