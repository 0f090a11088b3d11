// Console commands: parsing, object designators, values and output.
#include "app/Console.h"

#include "game/flow/Preferences.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/NearestName.h"
#include "platform/core/PathHint.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace gw {

using nlohmann::json;

namespace {

// White space and control characters alike separate words and are trimmed:
// a line of a lone vertical tab, form feed or escape is a blank line.
bool isBlank(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

struct Token {
    std::string text;
    std::size_t start;
};

// Words separated by blanks; a double-quoted text (JSON escapes) is one word.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, line.size());
        } else {
            while (i < line.size() && !isBlank(line[i])) ++i;
        }
        tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

// Drops a comment: a '#' at the start of a word, outside quotes.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted && (i == 0 || isBlank(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string fieldSuggestion(const TypeInfo& type, const std::string& field) {
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f.name);
    return didYouMeanOrList(field, names);
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// A count of frames or an index; a count that does not fit a 32-bit integer
// is refused rather than running (nearly) forever.
long parseCount(const std::string& what, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || errno == ERANGE || n > INT32_MAX)
        throw std::invalid_argument(what + " expects a count, not \"" + text + "\"");
    return n;
}

} // namespace

Console::Console(AppHost& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {}

void Console::addCommand(const std::string& name, Command command) { extra_[name] = std::move(command); }

int Console::run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        runLine(line, number);
        if (ctx().app().quitRequested()) break;
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

void Console::advance(long frames) {
    for (long i = 0; i < frames; ++i) host_.frame();
}

// ------------------------------------------------------------ designators

GameObject* Console::resolve(const std::string& d) {
    if (d.empty()) return nullptr;
    if (d[0] != '%') return ctx().findByPath(d);
    std::string spec = d.substr(1);
    std::size_t dot = spec.find('.');
    std::string typeName = spec.substr(0, dot);
    // The object carrying the first component of the type, in scene order, active or not.
    GameObject* carrier = nullptr;
    ctx().forEachObject([&](GameObject& o) {
        if (!o.getComponent(typeName)) return true;
        carrier = &o;
        return false;
    });
    if (!carrier || dot == std::string::npos) return carrier;

    std::string fieldPart = spec.substr(dot + 1);
    long index = -1;
    if (auto open = fieldPart.find('['); open != std::string::npos) {
        auto close = fieldPart.find(']', open);
        if (close == std::string::npos) fail("\"" + d + "\": missing ]");
        index = parseCount("an index", fieldPart.substr(open + 1, close - open - 1));
        fieldPart = fieldPart.substr(0, open);
    }
    Component* c = carrier->getComponent(typeName);
    const FieldInfo* f = c->type().field(fieldPart);
    if (!f) fail(typeName + " has no field " + fieldPart + fieldSuggestion(c->type(), fieldPart));
    json v = f->get(c);
    if (index >= 0) {
        if (!v.is_array()) fail(typeName + "." + fieldPart + " is not a list");
        if (index >= static_cast<long>(v.size())) return nullptr;
        v = v[index];
    }
    if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0) return nullptr;
    return ctx().findByPath(v.get<std::string>().substr(1));
}

std::vector<const GameObject*> Console::rootObjects() {
    std::vector<const GameObject*> roots;
    for (const auto& scene : ctx().scenes())
        for (const auto& r : scene->roots()) roots.push_back(r.get());
    for (const auto& r : ctx().keptScene().roots()) roots.push_back(r.get());
    return roots;
}

GameObject* Console::resolveOrFail(const std::string& d) {
    GameObject* o = resolve(d);
    if (o) return o;
    // A scene whose file did not load is empty: every object a script names
    // is missing for that one reason, which is told once.
    const Scene* active = ctx().activeScene();
    if (active && !active->failure.empty()) {
        if (toldEmpty_ == active && toldFailure_ == active->failure) throw Failure{"", true};
        toldEmpty_ = active;
        toldFailure_ = active->failure;
        fail("no object " + d + ": the scene \"" + active->name + "\" is empty because its file did not load (" +
             active->failure + "); later commands on its missing objects fail without a line of their own");
    }
    std::string hint;
    if (d[0] == '%') {
        const std::string typeName =
            d.substr(1, d.find('.') == std::string::npos ? std::string::npos : d.find('.') - 1);
        if (!TypeRegistry::instance().byName(typeName))
            hint = didYouMean(typeName, TypeRegistry::instance().componentNames());
    } else {
        hint = pathHint(rootObjects(), d, "");
    }
    fail("no object " + d + hint);
}

// ------------------------------------------------------------------ values

Arg Console::parseArg(const std::string& raw) {
    std::string text = trim(raw);
    if (text.empty()) return Arg::none();
    if (text[0] == '@') {
        if (text == "@none") return Arg::ofObject(nullptr);
        return Arg::ofObject(resolveOrFail(text.substr(1)));
    }
    if (text == "none") return Arg::ofObject(nullptr);
    json v = json::parse(text, nullptr, false);
    if (v.is_discarded() || !(v.is_boolean() || v.is_number() || v.is_string()))
        fail("argument " + text + " is not true, false, a number, \"text\" or @OBJ");
    return Arg::of(v);
}

std::string Console::formatValue(const json& v, bool isReference) {
    if (isReference && v.is_null()) return "none";
    if (isReference && v.is_string()) return v.get<std::string>();
    // A text may hold bytes that are not UTF-8: they print as U+FFFD, so the
    // value stays one valid line.
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {
json vec3(const Vec3& v) { return FieldCodec<Vec3>::write(v); }
} // namespace

std::pair<Component*, const FieldInfo*> Console::locateField(GameObject& o, const std::string& typeField) {
    std::size_t dot = typeField.find('.');
    if (dot == std::string::npos) fail("\"" + typeField + "\" is not Type.field");
    std::string typeName = typeField.substr(0, dot), field = typeField.substr(dot + 1);
    if (typeName == "GameObject" || typeName == "Transform") {
        const std::vector<std::string> own = {"GameObject.name",
                                              "GameObject.tag",
                                              "GameObject.activeSelf",
                                              "Transform.localPosition",
                                              "Transform.localEulerAngles",
                                              "Transform.localScale",
                                              "Transform.position"};
        fail(typeName + " has no field " + field + didYouMean(typeField, own));
    }
    Component* c = o.getComponent(typeName);
    if (!c) {
        // A misspelt type is matched against what the object carries; a type
        // the game has is named as it is.
        std::vector<std::string> types = {"GameObject", "Transform"};
        for (const auto& k : o.components()) types.push_back(k->type().name);
        const bool known = TypeRegistry::instance().byName(typeName) != nullptr;
        fail(o.path() + " has no " + typeName + (known ? "" : didYouMean(typeName, types)));
    }
    const FieldInfo* f = c->type().field(field);
    if (!f) fail(typeName + " has no field " + field + fieldSuggestion(c->type(), field));
    return {c, f};
}

json Console::readField(GameObject& o, const std::string& typeField, bool& isReference) {
    isReference = false;
    Transform& t = o.transform();
    if (typeField == "GameObject.name") return o.name;
    if (typeField == "GameObject.tag") return o.tag;
    if (typeField == "GameObject.activeSelf") return o.activeSelf();
    if (typeField == "Transform.localPosition") return vec3(t.localPosition);
    if (typeField == "Transform.localEulerAngles") return vec3(t.localEulerAngles);
    if (typeField == "Transform.localScale") return vec3(t.localScale);
    if (typeField == "Transform.position") return vec3(t.position());
    auto [c, f] = locateField(o, typeField);
    isReference = f->isReference;
    return f->get(c);
}

void Console::writeField(GameObject& o, const std::string& typeField, const std::string& valueText) {
    json v = json::parse(valueText, nullptr, false);
    if (v.is_discarded()) {
        // References and none may be written bare: @Path, none.
        std::string t = trim(valueText);
        if (!t.empty() && (t[0] == '@' || t == "none"))
            v = t;
        else
            fail("value " + valueText + " is not JSON");
    }
    Transform& t = o.transform();
    std::string why;
    RefReader refs([this](const std::string& p) { return ctx().findByPath(p); },
                   [&why](const std::string& m) { why = m; }, false);
    refs.base = &o;
    refs.roots = [this] { return rootObjects(); };
    auto setVec = [&](Vec3& target) {
        Vec3 value;
        if (!FieldCodec<Vec3>::read(value, v, refs, why)) fail(typeField + " " + why);
        target = value;
    };
    if (typeField == "GameObject.name") {
        if (!v.is_string()) fail("GameObject.name expects a text");
        o.name = v.get<std::string>();
    } else if (typeField == "GameObject.tag") {
        if (!v.is_string()) fail("GameObject.tag expects a text");
        o.tag = v.get<std::string>();
    } else if (typeField == "GameObject.activeSelf") {
        if (!v.is_boolean()) fail("GameObject.activeSelf expects true or false");
        o.SetActive(v.get<bool>());
    } else if (typeField == "Transform.localPosition") {
        setVec(t.localPosition);
    } else if (typeField == "Transform.localEulerAngles") {
        setVec(t.localEulerAngles);
    } else if (typeField == "Transform.localScale") {
        setVec(t.localScale);
    } else if (typeField == "Transform.position") {
        Vec3 p;
        setVec(p);
        t.setPosition(p);
    } else {
        auto [c, f] = locateField(o, typeField);
        // A write that fails leaves the field as it was. Plain values are
        // checked before they are stored; a field holding references is
        // filled entry by entry (an entry that does not resolve becomes none),
        // so it is put back from what it read before, which for references is
        // exactly what a scene file would give.
        json before = f->get(c);
        std::string setWhy;
        bool ok = f->set(c, v, refs, setWhy);
        if (ok && why.empty()) return;
        if (!f->isReference) fail(ok ? why : typeField + " " + setWhy);
        std::string ignored;
        RefReader restore([this](const std::string& p) { return ctx().findByPath(p); }, [](const std::string&) {},
                          false);
        restore.base = &o;
        f->set(c, before, restore, ignored);
        fail(ok ? why : typeField + " " + setWhy);
    }
}

// ---------------------------------------------------------------- commands

void Console::cmdScene(const std::string& name) {
    SceneManager& scenes = ctx().get<SceneManager>();
    toldEmpty_ = nullptr; // a scene loaded again tells again why it is empty
    scenes.LoadScene(name);
    // A plain load replaces the scene at the end of the frame.
    for (int i = 0; i < 3; ++i) {
        advance(1);
        if (!scenes.isLoading()) break;
    }
    Scene* active = ctx().activeScene();
    if (!active || !scenes.isScene(*active, name)) {
        std::vector<std::string> build;
        for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) build.push_back(scenes.sceneNameAt(i));
        const bool file = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
        fail("scene " + name + " did not load" + (file ? "" : didYouMean(name, build)));
    }
}

void Console::cmdCall(const std::vector<std::string>& w, const std::string& rest) {
    if (w.size() < 3) fail("usage: call OBJ Type.op [ARG]");
    GameObject* o = resolveOrFail(w[1]);
    Arg arg = parseArg(rest);
    std::size_t dot = w[2].find('.');
    Component* c = dot == std::string::npos ? nullptr : o->getComponent(w[2].substr(0, dot));
    const OpInfo* op = c ? c->type().op(w[2].substr(dot + 1)) : nullptr;
    // An argument the operation would silently drop is a mistake in the script.
    if (op && !op->takesArg && !trim(rest).empty()) fail(w[2] + " takes no argument");
    json result;
    std::string why;
    if (!callOperation(*o, w[2], arg, result, why)) fail(why);
    if (op && op->hasResult) out_ << w[2] << " = " << formatValue(result, false) << "\n";
}

// Waits on the world outside the frame loop (a web server): frames advance,
// with a short real pause between them, until a new log line holds the text.
void Console::cmdWaitLog(const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3) fail("usage: waitlog \"TEXT\" [SECONDS]");
    json text = json::parse(w[1], nullptr, false);
    if (!text.is_string()) fail("waitlog expects a \"text\"");
    double limit = 10;
    if (w.size() == 3) {
        char* end = nullptr;
        limit = std::strtod(w[2].c_str(), &end);
        if (*end != '\0' || !std::isfinite(limit) || limit <= 0) fail("waitlog expects a number of seconds");
    }
    const std::string wanted = text.get<std::string>();
    std::size_t seen = host_.log().lines().size();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (std::chrono::steady_clock::now() < deadline) {
        advance(1);
        auto lines = host_.log().lines();
        for (std::size_t i = std::min(seen, lines.size()); i < lines.size(); ++i)
            if (lines[i].text.find(wanted) != std::string::npos) return;
        seen = lines.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fail("no log line with \"" + wanted + "\" within " + floatJson(static_cast<float>(limit)).dump() + " s");
}

void Console::cmdContact(const std::vector<std::string>& w) {
    if (w.size() != 4) fail("usage: contact enter|stay|exit OBJ OTHER");
    ContactKind kind;
    if (w[1] == "enter")
        kind = ContactKind::Enter;
    else if (w[1] == "stay")
        kind = ContactKind::Stay;
    else if (w[1] == "exit")
        kind = ContactKind::Exit;
    else
        fail("contact kind must be enter, stay or exit, not " + w[1]);
    GameObject& object = *resolveOrFail(w[2]);
    GameObject& other = *resolveOrFail(w[3]);
    ctx().contact(kind, object, other);
    note_ = contactNote(kind, object, other);
}

namespace {

// Why a player could not press `button` on `object` now.
std::string whyNotPressable(const GameObject& object, const Button& button) {
    if (!object.activeSelf()) return "it is inactive";
    if (!object.activeInHierarchy()) {
        const GameObject* off = object.parent();
        while (off && off->activeSelf()) off = off->parent();
        return "it is under " + (off ? off->path() : std::string("an object")) + ", which is inactive";
    }
    if (!button.enabled()) return "its Button is disabled";
    return "it is not interactable";
}

constexpr Moment contactMoment(ContactKind kind) {
    return kind == ContactKind::Enter  ? Moment::ContactEnter
           : kind == ContactKind::Stay ? Moment::ContactStay
                                       : Moment::ContactExit;
}

// "DigGround hears stay and exit" for each component of `object` that hears
// some contact moment, or empty.
std::string contactHearers(const GameObject& object) {
    std::string out;
    for (const auto& c : object.components()) {
        std::vector<std::string> heard;
        for (ContactKind k : {ContactKind::Enter, ContactKind::Stay, ContactKind::Exit})
            if (c->type().contactMoments & momentBit(contactMoment(k)))
                heard.push_back(k == ContactKind::Enter ? "enter" : k == ContactKind::Stay ? "stay" : "exit");
        if (heard.empty()) continue;
        std::string list;
        for (std::size_t i = 0; i < heard.size(); ++i)
            list += (i == 0 ? "" : i + 1 == heard.size() ? " and " : ", ") + heard[i];
        out += (out.empty() ? "" : "; ") + c->type().name + " hears " + list;
    }
    return out;
}

bool hears(const GameObject& object, ContactKind kind) {
    for (const auto& c : object.components())
        if (c->type().contactMoments & momentBit(contactMoment(kind))) return true;
    return false;
}

} // namespace

// A contact with an inactive object, or one that no component of OBJ hears,
// does nothing at all; the likely slips are a level not started yet, the
// wrong moment (a dig spot is offered on stay, not on enter) or the two sides
// swapped (the task sits on the worker, not on the spot).
std::string Console::contactNote(ContactKind kind, const GameObject& object, const GameObject& other) {
    for (const GameObject* side : {&object, &other}) {
        if (side->activeInHierarchy()) continue;
        const GameObject* off = side;
        while (off->parent() && off->activeSelf()) off = off->parent();
        return side->path() + (off == side ? " is inactive" : " is under " + off->path() + ", which is inactive") +
               ", so there is no contact" +
               (off->parent() ? std::string()
                              : std::string(" (a level's root comes on when the level manager starts it, in the "
                                            "first frame: `frames 1` first)"));
    }
    if (hears(object, kind)) return {};
    const char* moment = kind == ContactKind::Enter ? "enter" : kind == ContactKind::Stay ? "stay" : "exit";
    const std::string own = contactHearers(object), theirs = contactHearers(other);
    std::string note = "no component of " + object.path() + " hears a contact " + moment;
    if (!own.empty()) return note + " (" + own + "); nothing happened";
    if (hears(other, kind))
        return note + "; " + other.path() + " has what hears it: contact " + moment + " " + other.path() + " " +
               object.path();
    if (!theirs.empty()) return note + "; on " + other.path() + ": " + theirs;
    return {};
}

void Console::runLine(const std::string& rawLine, int lineNumber) {
    note_.clear();
    std::string line = trim(stripComment(rawLine));
    if (line.empty()) return;
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return;
    std::vector<std::string> w;
    for (auto& t : tokens) w.push_back(t.text);
    auto restAfter = [&](std::size_t n) { return n < tokens.size() ? line.substr(tokens[n].start) : std::string(); };
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n, const char* usage) {
        if (w.size() != n) fail(std::string("usage: ") + usage);
    };
    try {
        if (cmd == "scene") {
            need(2, "scene NAME");
            cmdScene(w[1]);
        } else if (cmd == "frames") {
            need(2, "frames N");
            advance(parseCount("frames", w[1]));
        } else if (cmd == "seconds") {
            need(2, "seconds S");
            char* end = nullptr;
            double s = std::strtod(w[1].c_str(), &end);
            if (*end != '\0' || !std::isfinite(s) || s < 0 || s / host_.options().dt > INT32_MAX)
                fail("seconds expects a number of seconds");
            advance(static_cast<long>(std::ceil(s / host_.options().dt - 1e-9)));
        } else if (cmd == "call") {
            cmdCall(w, restAfter(3));
        } else if (cmd == "press") {
            need(2, "press OBJ");
            GameObject* o = resolveOrFail(w[1]);
            auto* button = o->getComponent<Button>();
            if (!button) fail(w[1] + " has no Button");
            if (!button->press()) fail(w[1] + " cannot be pressed: " + whyNotPressable(*o, *button));
        } else if (cmd == "contact") {
            cmdContact(w);
        } else if (cmd == "get") {
            need(3, "get OBJ Type.field");
            bool isRef = false;
            json v = readField(*resolveOrFail(w[1]), w[2], isRef);
            out_ << w[2] << " = " << formatValue(v, isRef) << "\n";
        } else if (cmd == "set") {
            if (w.size() < 4) fail("usage: set OBJ Type.field VALUE");
            writeField(*resolveOrFail(w[1]), w[2], restAfter(3));
        } else if (cmd == "active") {
            need(2, "active OBJ");
            // Resolved before anything is written: a failed command prints no half line.
            const bool isActive = resolveOrFail(w[1])->activeInHierarchy();
            out_ << "active " << w[1] << " = " << (isActive ? "true" : "false") << "\n";
        } else if (cmd == "exists") {
            need(2, "exists OBJ");
            out_ << "exists " << w[1] << " = " << (resolve(w[1]) ? "true" : "false") << "\n";
        } else if (cmd == "prefs") {
            need(1, "prefs");
            json all = json::object();
            for (auto& [k, v] : ctx().get<PlayerPrefs>().all()) all[k] = v;
            out_ << "prefs " << all.dump() << "\n";
        } else if (cmd == "setpref") {
            need(3, "setpref KEY INT");
            json v = json::parse(w[2], nullptr, false);
            if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
                fail("setpref expects a 32-bit integer");
            PlayerPrefs& prefs = ctx().get<PlayerPrefs>();
            prefs.SetInt(w[1], v.get<int>());
            prefs.Save();
            // The progress store mirrors its keys; let it see the new value.
            if (Preferences* store = ctx().find<Preferences>()) store->Load();
        } else if (cmd == "timescale") {
            need(1, "timescale");
            out_ << "timescale = " << floatJson(ctx().time().timeScale).dump() << "\n";
        } else if (cmd == "scenes") {
            need(1, "scenes");
            json names = json::array();
            for (auto& s : ctx().scenes()) names.push_back(s->name);
            out_ << "scenes = " << names.dump() << "\n";
        } else if (cmd == "log") {
            need(1, "log");
            for (auto& l : host_.log().take()) out_ << (l.error ? "error: " : "log: ") << l.text << "\n";
        } else if (cmd == "waitlog") {
            cmdWaitLog(w);
        } else if (cmd == "ad") {
            std::string why;
            if (!runAdCommand(ctx(), std::vector<std::string>(w.begin() + 1, w.end()), why)) fail(why);
        } else if (cmd == "adcalls") {
            need(1, "adcalls");
            for (auto& line : host_.takeAdCalls()) out_ << line << "\n";
        } else if (cmd == "urls") {
            need(1, "urls");
            for (auto& url : host_.takeOpenedUrls()) out_ << "url: " << url << "\n";
        } else if (cmd == "types") {
            need(1, "types");
            out_ << "types = " << json(TypeRegistry::instance().componentNames()).dump() << "\n";
        } else if (cmd == "restart") {
            need(1, "restart");
            host_.restart();
        } else if (auto it = extra_.find(cmd); it != extra_.end()) {
            std::string why;
            std::vector<std::string> args(w.begin() + 1, w.end());
            if (!it->second(args, restAfter(1), why)) fail(why);
        } else {
            std::vector<std::string> names = {"scene",     "frames", "seconds", "call",    "press", "contact",
                                              "get",       "set",    "active",  "exists",  "prefs", "setpref",
                                              "timescale", "scenes", "log",     "waitlog", "ad",    "adcalls",
                                              "urls",      "types",  "restart"};
            for (const auto& [name, command] : extra_) names.push_back(name);
            fail("unknown command \"" + cmd + "\"" + didYouMean(cmd, names));
        }
        if (!note_.empty()) err_ << "console note: line " << lineNumber << ": " << note_ << "\n";
    } catch (const Failure& f) {
        failed_ = true;
        if (!f.folded) err_ << "console error: line " << lineNumber << ": " << f.why << "\n";
    } catch (const std::exception& e) {
        failed_ = true;
        err_ << "console error: line " << lineNumber << ": " << e.what() << "\n";
    }
    out_.flush();
}

} // namespace gw
