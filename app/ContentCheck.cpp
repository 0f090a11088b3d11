// The content checker's runs: which files are scenes and templates, each
// scene loaded as the game loads it (its error lines are the errors), and the
// command line.
#include "app/ContentCheck.h"

#include "app/ContentReview.h"
#include "app/RunServices.h"
#include "platform/core/Context.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneReader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace gw {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class FileKind { Scene, Template, Other };

bool under(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(file, ec), b = fs::weakly_canonical(dir, ec);
    auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

// One check run: scenes load once, however many files ask for them.
class Checker {
public:
    Checker(std::string contentDir, std::vector<std::string> contentPath)
        : contentDir_(std::move(contentDir)), contentPath_(std::move(contentPath)) {}

    std::vector<CheckLine> check(const std::string& file) {
        json doc;
        std::string why;
        if (!readJsonFile(file, doc, why)) return {{true, file + ": " + why}};
        switch (kindOf(file, doc)) {
        case FileKind::Scene: return loadScene(file);
        case FileKind::Template: return checkTemplate(file, doc);
        case FileKind::Other: return {};
        }
        return {};
    }

private:
    FileKind kindOf(const std::string& file, const json& doc) const {
        if (isContent(file, "scenes")) return FileKind::Scene;
        if (isContent(file, "templates")) return FileKind::Template;
        if (isContent(file, "")) return FileKind::Other; // build order, settings, materials, web site
        if (doc.is_object() && doc.contains("objects")) return FileKind::Scene;
        if (doc.is_object() && doc.contains("name")) return FileKind::Template;
        return FileKind::Other;
    }

    // A scene, loaded as the game loads it, in a run of its own.
    const std::vector<CheckLine>& loadScene(const std::string& file) {
        const std::string key = fs::weakly_canonical(file).string();
        if (auto it = scenes_.find(key); it != scenes_.end()) return it->second;
        Log log;
        Context ctx(config(), log);
        SceneReader& reader = ctx.get<SceneManager>().reader();
        Scene& scene = ctx.addScene(fs::path(file).stem().string(), -1);
        scene.file = file;
        reader.loadScene(scene, file);
        std::vector<CheckLine> lines;
        for (const LogLine& l : log.take())
            if (l.error) lines.push_back({true, l.text});
        if (scene.failure.empty()) {
            std::set<std::string> templates;
            for (CheckLine& l : reviewScene(ctx, scene, file, templates)) lines.push_back(std::move(l));
            for (const std::string& t : templates) usedBy_[t].insert(key);
        }
        return scenes_[key] = std::move(lines);
    }

    // A template a scene of the content folder uses is checked where it is
    // used (its references name the scene's objects); one that no scene uses
    // is instantiated alone.
    std::vector<CheckLine> checkTemplate(const std::string& file, const json& doc) {
        const std::string templates = templatesOf(file);
        if (templates.empty()) {
            // A template file outside the content folder: loaded as a scene of one root.
            Log log;
            Context ctx(config(), log);
            Scene& scene = ctx.addScene("template", -1);
            ctx.get<SceneManager>().reader().loadSceneDocument(scene, json{{"objects", json::array({doc})}}, file);
            std::vector<CheckLine> lines;
            for (const LogLine& l : log.take())
                if (l.error) lines.push_back({true, l.text});
            return lines;
        }
        std::error_code ec;
        const std::string name = fs::weakly_canonical(file, ec)
                                     .lexically_relative(fs::weakly_canonical(templates, ec))
                                     .replace_extension()
                                     .generic_string();
        loadContentScenes();
        std::vector<CheckLine> lines;
        if (auto it = usedBy_.find(name); it != usedBy_.end()) {
            Log log;
            Context ctx(config(), log);
            const std::string own = ctx.get<SceneManager>().reader().templateFile(name);
            for (const std::string& scene : it->second)
                for (const CheckLine& l : scenes_[scene])
                    if (l.text.find(own + ":") != std::string::npos) lines.push_back(l);
            return lines;
        }
        if (name.rfind("Levels/", 0) == 0)
            lines.push_back({false, file + ": no scene uses this level template: the level manager lists no level "
                                           "made from it"});
        Log log;
        Context ctx(config(), log);
        Scene& scene = ctx.addScene("template", -1);
        ctx.get<SceneManager>().reader().instantiate(name, nullptr, &scene);
        for (const LogLine& l : log.take())
            if (l.error) lines.push_back({true, l.text});
        return lines;
    }

    void loadContentScenes() {
        if (scannedScenes_) return;
        scannedScenes_ = true;
        std::vector<std::string> folders{contentDir_};
        folders.insert(folders.end(), contentPath_.begin(), contentPath_.end());
        for (const std::string& dir : folders) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(fs::path(dir) / "scenes", ec), end; !ec && it != end;
                 it.increment(ec))
                if (it->path().extension() == ".json" && it->is_regular_file(ec)) loadScene(it->path().string());
        }
    }

    RunConfig config() const {
        RunConfig config;
        config.contentDir = contentDir_;
        config.contentPath = contentPath_;
        config.services = runServices();
        // A check looks at content: the player's progress is neither read nor written.
        config.prefs = RunConfig::Prefs::InMemory;
        return config;
    }
    // The templates folder holding `file`, or empty.
    std::string templatesOf(const std::string& file) const {
        if (under(file, fs::path(contentDir_) / "templates")) return (fs::path(contentDir_) / "templates").string();
        for (const std::string& dir : contentPath_)
            if (under(file, fs::path(dir) / "templates")) return (fs::path(dir) / "templates").string();
        return {};
    }
    // Whether `file` lies in `folder` ("" for the whole folder) of the content or of the content path.
    bool isContent(const std::string& file, const std::string& folder) const {
        auto in = [&](const std::string& dir) {
            return under(file, folder.empty() ? fs::path(dir) : fs::path(dir) / folder);
        };
        if (in(contentDir_)) return true;
        for (const std::string& dir : contentPath_)
            if (in(dir)) return true;
        return false;
    }

    std::string contentDir_;
    std::vector<std::string> contentPath_;
    std::map<std::string, std::vector<CheckLine>> scenes_; // scene file -> its lines
    std::map<std::string, std::set<std::string>> usedBy_;  // template -> scene files using it
    bool scannedScenes_ = false;
};

// The files a path names: a file, or every .json file under a folder, sorted.
std::vector<std::string> filesOf(const std::string& path, std::string& why) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return {path};
    if (!fs::is_directory(path, ec)) {
        why = path + ": no such file or folder";
        return {};
    }
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Paths under the working folder are told relative to it, as a designer types them.
std::string shortened(std::string text, const std::string& here) {
    if (here.size() <= 1) return text;
    for (std::size_t at = text.find(here); at != std::string::npos; at = text.find(here, at))
        text.erase(at, here.size());
    return text;
}

} // namespace

std::vector<CheckLine> checkContentFile(const std::string& contentDir, const std::string& file,
                                        const std::vector<std::string>& contentPath) {
    return Checker(contentDir, contentPath).check(file);
}

int runContentCheck(const std::vector<std::string>& args, const std::string& defaultContentDir,
                    const std::vector<std::string>& contentPath, std::ostream& out, std::ostream& err) {
    bool strict = false;
    std::string contentDir = defaultContentDir;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--strict") {
            strict = true;
        } else if (args[i] == "--content") {
            if (i + 1 >= args.size()) return err << "groundwork check: --content needs a folder\n", 2;
            contentDir = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            err << "groundwork check: unknown option \"" << args[i]
                << "\"\nusage: groundwork check [--strict] [--content DIR] [FILE|DIR ...]\n";
            return 2;
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.empty()) paths.push_back(contentDir);
    Checker checker(contentDir, contentPath);
    std::error_code ec;
    const std::string here = fs::current_path(ec).generic_string() + "/";
    std::set<std::string> told; // a line two files share (a template's, through its scene) is told once
    std::size_t files = 0, errors = 0, warnings = 0;
    for (const std::string& path : paths) {
        std::string why;
        const std::vector<std::string> list = filesOf(path, why);
        if (!why.empty()) {
            out << "error: " << why << "\n";
            ++errors;
        }
        for (const std::string& file : list) {
            ++files;
            for (const CheckLine& line : checker.check(file)) {
                if (!told.insert(line.text).second) continue;
                const bool error = line.error || strict;
                (error ? errors : warnings)++;
                out << (line.error ? "error: " : "warning: ") << shortened(line.text, here) << "\n";
            }
        }
    }
    out << "check: " << files << " file" << (files == 1 ? "" : "s") << ", " << errors << " error"
        << (errors == 1 ? "" : "s") << ", " << warnings << " warning" << (warnings == 1 ? "" : "s") << "\n";
    out.flush();
    return errors ? 1 : 0;
}

} // namespace gw
