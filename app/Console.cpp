// What the console's commands share: object designators, and the values of
// fields as commands read and write them.
#include "app/Console.h"

#include "app/ConsoleWords.h"
#include "platform/core/NearestName.h"
#include "platform/core/ObjectFields.h"
#include "platform/core/PathHint.h"
#include "platform/core/Reflection.h"

namespace gw {

using nlohmann::json;

namespace {

std::string fieldSuggestion(const TypeInfo& type, const std::string& field) {
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f.name);
    return didYouMeanOrList(field, names);
}

std::string trim(const std::string& s) { return trimConsoleBlanks(s); }
long parseCount(const std::string& what, const std::string& text) { return parseConsoleCount(what, text); }

} // namespace

// ------------------------------------------------------------ designators

GameObject* Console::resolve(const std::string& d) {
    // Returns null when nothing answers to the designator, and throws when the designator itself
    // is wrong, such as an unknown field or a missing bracket. Callers that need an object use
    // resolveOrFail.
    if (d.empty()) return nullptr;
    if (d[0] != '%') return ctx().findByPath(d);
    // After the % come a type, then optionally a field, then optionally an index: %Type is the
    // object carrying the component, %Type.field the object its field refers to, %Type.field[2]
    // the third entry of a list.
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
    // -1 stands for no brackets. parseCount refuses negative numbers, so a written index cannot be
    // mistaken for it.
    long index = -1;
    if (auto open = fieldPart.find('['); open != std::string::npos) {
        auto close = fieldPart.find(']', open);
        if (close == std::string::npos) fail("\"" + d + "\": missing ]");
        // For "spots[2]" open is 5 and close is 7, so one character from position 6 is read, "2",
        // and the field name is cut to "spots".
        index = parseCount("an index", fieldPart.substr(open + 1, close - open - 1));
        fieldPart = fieldPart.substr(0, open);
    }
    Component* c = carrier->getComponent(typeName);
    const FieldInfo* f = c->type().field(fieldPart);
    if (!f) fail(typeName + " has no field " + fieldPart + fieldSuggestion(c->type(), fieldPart));
    json v = f->get(c);
    if (index >= 0) {
        if (!v.is_array()) fail(typeName + "." + fieldPart + " is not a list");
        // An index past the end means no object, not an error, so `exists` can answer false for
        // it. Indexing a field that is not a list does fail.
        if (index >= static_cast<long>(v.size())) return nullptr;
        v = v[index];
    }
    // A reference reads as a text that starts with @, followed by the object's path. A null
    // reference or a plain value, such as a number, leads to no object.
    if (!v.is_string() || v.get<std::string>().rfind("@", 0) != 0) return nullptr;
    return ctx().findByPath(v.get<std::string>().substr(1));
}

// The kept scene is not reached through scenes(), so its roots are added separately. The pointers
// are borrowed from the scenes and are meant for immediate use in hints and reference lookups.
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
        // Both the scene and its failure text must match what was told before. The folded Failure
        // still marks the script as failed, but runLine prints no line for it.
        if (toldEmpty_ == active && toldFailure_ == active->failure) throw Failure{"", true};
        toldEmpty_ = active;
        toldFailure_ = active->failure;
        fail("no object " + d + ": the scene \"" + active->name + "\" is empty because its file did not load (" +
             active->failure + "); later commands on its missing objects fail without a line of their own");
    }
    std::string hint;
    if (d[0] == '%') {
        // Takes the type between the % and the first dot: in "%Worker.tasks" the dot is at 7, so 6
        // characters from position 1 give "Worker". Without a dot the rest of the text is the
        // type.
        const std::string typeName =
            d.substr(1, d.find('.') == std::string::npos ? std::string::npos : d.find('.') - 1);
        // A type the registry knows is spelt correctly and merely yielded no object, so only an
        // unknown one gets a suggestion.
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
    // No text means no argument at all, while "none" and "@none" below pass an argument that is a
    // null object.
    if (text.empty()) return Arg::none();
    if (text[0] == '@') {
        if (text == "@none") return Arg::ofObject(nullptr);
        return Arg::ofObject(resolveOrFail(text.substr(1)));
    }
    if (text == "none") return Arg::ofObject(nullptr);
    // The last parameter turns exceptions off: text that is not JSON comes back as a discarded
    // value, so it ends in the same message as JSON of the wrong kind, such as a list or null.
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

std::pair<Component*, const FieldInfo*> Console::locateField(GameObject& o, const std::string& typeField) {
    std::size_t dot = typeField.find('.');
    if (dot == std::string::npos) fail("\"" + typeField + "\" is not Type.field");
    std::string typeName = typeField.substr(0, dot), field = typeField.substr(dot + 1);
    if (isObjectTypeName(typeName))
        fail(typeName + " has no field " + field + didYouMean(typeField, objectFieldNames(false)));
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
    if (const ObjectField* own = objectField(typeField)) return own->get(o);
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
    std::string why;
    RefReader refs([this](const std::string& p) { return ctx().findByPath(p); },
                   [&why](const std::string& m) { why = m; }, false);
    refs.base = &o;
    refs.roots = [this] { return rootObjects(); };
    if (const ObjectField* own = objectField(typeField)) {
        if (own->set(o, v, refs, why)) return;
        using Kind = ObjectField::Kind;
        fail(typeField + (own->kind == Kind::Text   ? std::string(" expects a text")
                          : own->kind == Kind::Flag ? std::string(" expects true or false")
                                                    : " " + why));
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

} // namespace gw
