// Writing the component reference and the console's field lines from the
// reflection: kinds and defaults as the codecs give them, grouped by folder.
#include "platform/core/ComponentReference.h"

#include "platform/core/Reflection.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

namespace gw {

namespace {

// The reference's sections, in the order a designer reaches for them; a folder
// not named here gets a section of its own after these, titled by its path.
struct Group {
    const char* folder;
    const char* title;
};
constexpr Group groups[] = {
    {"game/tasks", "Construction tasks"},
    {"game/flow", "Level flow"},
    {"game/menus", "Menus and scene flow"},
    {"platform/ui", "UI"},
    {"platform/physics", "Physics"},
    {"platform/character", "Character and camera"},
    {"platform/anim", "Animation"},
    {"platform/render", "Rendering"},
    {"platform/core", "Engine"},
    {"sdk/mediation", "SDK: ad mediation"},
    {"sdk/promo", "SDK: cross-promotion"},
    {"sdk/native", "SDK: native ads"},
    {"sdk/devtools", "SDK: developer tools"},
};

constexpr Moment contactMoments[] = {Moment::ContactEnter, Moment::ContactStay, Moment::ContactExit};

struct RecordEntry {
    const TypeInfo* info;
    Json (*defaults)();
};

void collectRecords(const TypeInfo& type, std::map<std::string, RecordEntry>& out) {
    for (const FieldInfo& f : type.fields) {
        const TypeInfo* record = f.record ? f.record() : nullptr;
        if (!record) continue;
        std::string name = kindTypeName(record->type);
        if (out.count(name)) continue;
        out[name] = {record, f.recordDefaults};
        collectRecords(*record, out);
    }
}

std::map<std::string, RecordEntry> allRecords(const TypeRegistry& registry) {
    std::map<std::string, RecordEntry> records;
    for (const std::string& name : registry.componentNames()) collectRecords(*registry.byName(name), records);
    return records;
}

// Every field's default by name: a fresh component's, or a fresh record's.
Json defaultsOf(const TypeInfo& type) {
    Json out = Json::object();
    if (type.create) {
        std::unique_ptr<Component> fresh = type.create();
        for (const FieldInfo& f : type.fields) out[f.name] = f.get(fresh.get());
        return out;
    }
    for (auto& [name, entry] : allRecords(TypeRegistry::instance()))
        if (entry.info == &type && entry.defaults) return entry.defaults();
    return out;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A table cell in code format: `|` escaped, as GitHub's tables need.
std::string codeCell(const std::string& text) {
    std::string out = "`";
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out + "`";
}

std::string anchor(const std::string& name) { return "#" + lower(name); }

void writeFieldTable(std::ostream& md, const TypeInfo& type, const Json& defaults, bool skipEnabled) {
    bool any = false;
    for (const FieldInfo& f : type.fields) {
        if (skipEnabled && f.name == "enabled") continue;
        if (!any) md << "| Field | Kind | Default |\n|---|---|---|\n";
        any = true;
        const Json value = defaults.contains(f.name) ? defaults[f.name] : Json();
        md << "| " << codeCell(f.name) << " | " << codeCell(kindOf(f)) << " | "
           << codeCell(valueText(value, f.isReference)) << " |\n";
    }
    if (!any) md << "No fields of its own.\n";
}

void writeOpTable(std::ostream& md, const TypeInfo& type) {
    if (type.ops.empty()) return;
    md << "\n| Operation | Argument | Result |\n|---|---|---|\n";
    for (const OpInfo& o : type.ops) {
        std::string arg = argKindOf(o), result = o.resultKind ? o.resultKind() : "";
        md << "| " << codeCell(o.name) << " | " << (arg.empty() ? "—" : codeCell(arg)) << " | "
           << (result.empty() ? "—" : codeCell(result)) << " |\n";
    }
}

void writeNamed(std::ostream& md, const char* title, const std::vector<TypeNotes::Named>& list) {
    if (list.empty()) return;
    md << "\n" << title << ":\n\n";
    for (auto& [name, meaning] : list) md << "- `\"" << name << "\"`: " << meaning << "\n";
}

void writeReactions(std::ostream& md, const TypeInfo& type) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (auto& r : type.notes.reactions) lines.emplace_back(momentName(r.moment), r.text);
    // A contact moment the type listens to but its description leaves out still shows.
    for (Moment m : contactMoments) {
        if (!(type.contactMoments & momentBit(m))) continue;
        bool told = std::any_of(type.notes.reactions.begin(), type.notes.reactions.end(),
                                [m](const TypeNotes::Reaction& r) { return r.moment == m; });
        if (!told) lines.emplace_back(momentName(m), "(no description)");
    }
    if (lines.empty()) return;
    md << "\nReacts to:\n\n";
    for (auto& [moment, text] : lines) md << "- **" << moment << "**: " << text << "\n";
    std::string kinds;
    for (Moment m : contactMoments)
        if (type.contactMoments & momentBit(m))
            kinds += (kinds.empty() ? "" : "|") + std::string(momentName(m)).substr(std::strlen("contact "));
    if (!kinds.empty())
        md << "\nIn a console script: `contact " << kinds << " OBJ OTHER`, OBJ being the object that carries "
           << type.name << ".\n";
}

void writeType(std::ostream& md, const TypeInfo& type) {
    md << "\n### " << type.name << "\n\n";
    md << (type.notes.purpose.empty() ? "(no description)" : type.notes.purpose) << "\n\n";
    writeFieldTable(md, type, defaultsOf(type), true);
    writeOpTable(md, type);
    writeReactions(md, type);
    writeNamed(md, "Special names", type.notes.specialNames);
    writeNamed(md, "Saved keys (preferences)", type.notes.savedKeys);
    if (!type.notes.notes.empty()) {
        md << "\nNotes:\n\n";
        for (auto& n : type.notes.notes) md << "- " << n << "\n";
    }
}

const char* header = R"(# Component reference

Every component type that scene files can name: its fields with their kind and default, its operations with
their argument, the moments it reacts to, and the names and saved keys it uses. Written by
`groundwork --reference` from the descriptions beside the components in the code; do not edit it by hand:
run `scripts/update-reference` after changing a component (the CTest `reference` fails while this file is
stale). `docs/scene-format.md` tells how scene files use them; the console's `fields TYPE` prints one type's
fields and operations in the same words.

## Reading an entry

| Kind | What a scene file gives |
|---|---|
| `bool` | `true` or `false` |
| `int` | a whole number (32 bits) |
| `float`, `double` | a number |
| `text` | a JSON string |
| `vec2`, `vec3` | `[x, y]`, `[x, y, z]` |
| `color` | `[r, g, b]` or `[r, g, b, a]`, each from 0 to 1 |
| `object` | a reference to any object: `"@Path/From/Root"`, `"@./Child"`, ... (see *References* in `docs/scene-format.md`), or `"none"` |
| `object<Image>` | a reference to an object that carries an `Image` |
| `list<K>` | a JSON array of K |
| `events` | an event list: `[{"target": "@Path", "call": "Type.operation", "arg": ...}]`; `arg` only for an operation that takes one |
| `enum(A\|B)` | one of the names, as a text |
| `material` | the name of a material of `content/materials.json` |
| a record's name | a JSON object with that record's fields (see *Records* at the end) |

- **Default**: the value a field keeps when the scene file leaves it out (or gives a value of the wrong kind).
  Every component also has the field `enabled` (`bool`, default `true`).
- **Operations** are what a button's `onClick`, an event list's `"call": "Type.operation"`, a delayed call
  and the console's `call` can invoke; the argument is the entry's `"arg"`. Every object also answers
  `GameObject.SetActive` with a `bool`, whatever components it carries.
- **Reacts to**: the moments at which the component acts by itself. A contact moment (enter, stay, exit) is
  heard by the components of both objects whose colliders touch, one of which must be a trigger: a component
  hears it on the object it sits on, and "the other" is the object it touched. In a console script,
  `contact stay OBJ OTHER` reaches the components on OBJ.
- **Special names** are object names or tags a component looks for; **saved keys** are the preference keys it
  reads or writes (they survive restarts).
)";

} // namespace

std::string kindOf(const FieldInfo& field) { return field.kind ? field.kind() : "value"; }

std::string argKindOf(const OpInfo& op) {
    if (!op.takesArg) return "";
    return op.argKind ? op.argKind() : "value";
}

std::string valueText(const Json& value, bool isReference) {
    if (isReference && value.is_null()) return "none";
    if (isReference && value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::vector<std::string> fieldLines(const TypeInfo& type) {
    std::vector<std::string> lines;
    const Json defaults = defaultsOf(type);
    for (const FieldInfo& f : type.fields) {
        const Json value = defaults.contains(f.name) ? defaults[f.name] : Json();
        lines.push_back("field: " + f.name + " " + kindOf(f) + " = " + valueText(value, f.isReference));
    }
    for (const OpInfo& o : type.ops) {
        std::string arg = argKindOf(o);
        lines.push_back("op: " + o.name + (arg.empty() ? "" : " " + arg));
    }
    return lines;
}

const TypeInfo* findRecord(const TypeRegistry& registry, const std::string& name) {
    auto records = allRecords(registry);
    auto it = records.find(name);
    return it == records.end() ? nullptr : it->second.info;
}

std::string componentReference(const TypeRegistry& registry, std::vector<std::string>& problems) {
    // Folder -> types of that folder, sorted by name without regard to case.
    std::map<std::string, std::vector<const TypeInfo*>> byFolder;
    for (const std::string& name : registry.componentNames()) {
        const TypeInfo* type = registry.byName(name);
        byFolder[type->folder].push_back(type);
        for (auto& r : type->notes.reactions) {
            bool contact =
                std::find(std::begin(contactMoments), std::end(contactMoments), r.moment) != std::end(contactMoments);
            if (contact && !(type->contactMoments & momentBit(r.moment)))
                problems.push_back(name + ": described as reacting to " + momentName(r.moment) +
                                   ", but it does not listen to that moment");
        }
    }
    for (auto& [folder, types] : byFolder)
        std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) {
            auto la = lower(a->name), lb = lower(b->name);
            return la != lb ? la < lb : a->name < b->name;
        });
    std::vector<std::pair<std::string, std::string>> sections; // folder, title
    for (const Group& g : groups)
        if (byFolder.count(g.folder)) sections.emplace_back(g.folder, g.title);
    for (auto& entry : byFolder) {
        const std::string& folder = entry.first;
        bool known =
            std::any_of(std::begin(groups), std::end(groups), [&](const Group& g) { return folder == g.folder; });
        if (!known) sections.emplace_back(folder, folder.empty() ? "Other" : folder);
    }
    const auto records = allRecords(registry);

    std::ostringstream md;
    md << header << "\n## Contents\n\n";
    for (auto& [folder, title] : sections) {
        md << "- " << title << ":";
        const char* separator = " ";
        for (const TypeInfo* t : byFolder[folder]) {
            md << separator << "[" << t->name << "](" << anchor(t->name) << ")";
            separator = ", ";
        }
        md << "\n";
    }
    if (!records.empty()) {
        md << "- Records:";
        const char* separator = " ";
        for (auto& [name, entry] : records) {
            md << separator << "[" << name << "](" << anchor(name) << ")";
            separator = ", ";
        }
        md << "\n";
    }
    for (auto& [folder, title] : sections) {
        md << "\n## " << title;
        if (!folder.empty() && title != folder) md << " (`" << folder << "`)";
        md << "\n";
        for (const TypeInfo* t : byFolder[folder]) writeType(md, *t);
    }
    if (!records.empty()) {
        md << "\n## Records\n\nThe values of fields that hold a record (a JSON object) or a list of them.\n";
        for (auto& [name, entry] : records) {
            md << "\n### " << name << "\n\n";
            writeFieldTable(md, *entry.info, entry.defaults ? entry.defaults() : Json::object(), false);
        }
    }
    return md.str();
}

} // namespace gw
