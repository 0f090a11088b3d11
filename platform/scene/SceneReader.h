// Turns scene files and template files (JSON) into scene objects: components
// by registered type name, fields through reflection, references by path.
// The format is told for level designers in docs/scene-format.md.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {

class Context;
class GameObject;
class Scene;

// How a load goes, in order:
//   1. every object of the file (templates expanded) is built detached from
//      any scene, so no moment runs while it is incomplete;
//   2. every field is set, then every reference is resolved: relative ones
//      ("@./Child", "@.") against the holding object, absolute ones ("@A/B")
//      against the objects of this load first, then the loaded scenes and the
//      kept objects;
//   3. every root joins the scene, then the moments run root by root in file
//      order: creation and enabling run with the whole scene in place and
//      every reference set; first frames follow on the next frame.
// Bad input never stops a load: each problem is one error line
// "FILE: object PATH: field Type.field: WHY" and the rest loads (unknown
// entries skipped, unresolved references none).
class SceneReader {
public:
    // Objects deeper than this (a root is level 1) are skipped with an error line.
    static constexpr int maxObjectDepth = 64;
    // Templates inside templates, at most this many at once.
    static constexpr int maxTemplateDepth = 32;

    explicit SceneReader(Context& ctx);

    // Where template NAME lives: <contentDir>/templates/NAME.json, else the
    // first folder of the content path that has it (a name the game's content
    // also has is the game's).
    std::string templateFile(const std::string& name) const;
    // Every template there is, by the name a scene uses ("DigSpot",
    // "Building/Door"), sorted: for the line about a template that is missing.
    std::vector<std::string> templateNames() const;

    // Reads a scene file {"objects": [OBJECT, ...]} into `scene`. A file that
    // cannot be read or parsed leaves the scene empty, after an error line
    // that the scene keeps as its `failure`.
    void loadScene(Scene& scene, const std::string& file);
    // The same for a scene given as text (`file` names it in error lines).
    void loadSceneText(Scene& scene, const std::string& text, const std::string& file);
    // The same for a document parsed already.
    void loadSceneDocument(Scene& scene, const nlohmann::json& document, const std::string& file);

    // Instantiates template `name` as a new child of `parent`, or as a root of
    // `scene` when `parent` is null (the active scene when both are null). Its
    // creation and enabling run inside this call when it lands active; its
    // first frame comes on the next frame. Null, after an error line, when the
    // template cannot be read.
    GameObject* instantiate(const std::string& name, GameObject* parent = nullptr, Scene* scene = nullptr);

    // How many error lines the loads of this reader have written so far: a
    // console run that loaded broken content fails as a failed command does.
    std::size_t errorLines() const { return errorLines_; }
    // Counts one more (the loads' error lines come out through a const reader).
    void countErrorLine() const { ++errorLines_; }

private:
    std::vector<std::string> templateFolders() const;
    Context& ctx_;
    mutable std::size_t errorLines_ = 0;
};

// True for a content name that stays inside its folder: "DigSpot" or
// "Props/Crate", never empty, absolute, with "." or ".." parts or backslashes.
bool isPlainContentName(const std::string& name);

} // namespace gw
