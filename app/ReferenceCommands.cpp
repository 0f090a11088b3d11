// Writing the component reference and the console's `fields` command.
#include "app/ReferenceCommands.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "platform/core/ComponentReference.h"
#include "platform/core/NearestName.h"
#include "platform/core/ObjectFields.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

#include <fstream>
#include <map>

namespace gw {

// Answers questions about component types from the TypeRegistry, as a whole document for the
// command line or as one type's lines for the console. Problems found while the reference is built
// do not hold it back: the text is still written, and only the exit status tells. The `fields`
// command tries component types, then records, then the names notAType can explain, and last a
// similar name.
int writeComponentReference(const std::string& file, std::ostream& out, std::ostream& err) {
    std::vector<std::string> problems;
    const std::string text = componentReference(TypeRegistry::instance(), problems);
    for (const std::string& p : problems) err << "error: component reference: " << p << "\n";
    if (file.empty()) {
        out << text;
        // Flushed before the stream is tested, so a write that fails only when the buffer empties
        // still gives status 1.
        out.flush();
        return problems.empty() && out ? 0 : 1;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    // One test covers opening, writing and closing: each failure leaves the stream in a failed
    // state, and close() writes out what is still buffered.
    if (!f) {
        err << "groundwork: cannot write the component reference to " << file << "\n";
        return 1;
    }
    return problems.empty() ? 0 : 1;
}

// "A, B and C": the built-in fields of `typeName` ("GameObject.name, ...").
std::string objectFieldList(const std::string& typeName) {
    // The dot is part of the prefix, so a longer type name that merely begins with `typeName` does
    // not match.
    std::vector<std::string> names;
    for (const std::string& n : objectFieldNames(false))
        if (n.rfind(typeName + ".", 0) == 0) names.push_back(n);
    std::string list;
    // The first name goes in bare, so a single name stays alone; two give "A and B", and no match
    // gives an empty list.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

// Why `name`, which names no type, was likely given: a name every object
// answers, or a template; empty otherwise.
std::string notAType(AppHost& host, const std::string& name) {
    if (name == "GameObject") {
        std::string ops;
        for (const std::string& op : objectOperationNames())
            ops += (ops.empty() ? "GameObject." : ", GameObject.") + op;
        return "GameObject is no component type: every object answers " + objectFieldList(name) +
               " (get and set) and " + ops + " (call, with true or false)";
    }
    if (name == "Transform")
        return "Transform is no component type: every object answers " + objectFieldList(name) + " (get and set)";
    const std::vector<std::string> templates = host.ctx().get<SceneManager>().reader().templateNames();
    if (std::find(templates.begin(), templates.end(), name) != templates.end())
        return "\"" + name + "\" is a template, not a component type: an object uses it with \"template\": \"" + name +
               "\" (`parts " + name + "` lists its parts)";
    return {};
}

// The command keeps references to both arguments, so the host must live as long as the console can
// run it.
void addFieldsCommand(Console& console, AppHost& host) {
    console.describe("fields", "fields TYPE", "the fields and operations of a component or record type");
    console.addCommand("fields",
                       [&console, &host](const std::vector<std::string>& words, const std::string&, std::string& why) {
                           // The comma operator sets `why` first and then returns false, which
                           // fits the message and the failure in one statement.
                           if (words.size() != 1) return why = "usage: fields TYPE", false;
                           const std::string& name = words[0];
                           const TypeRegistry& registry = TypeRegistry::instance();
                           const TypeInfo* type = registry.byName(name);
                           // A registered type with no `create` is not accepted as a component
                           // here; the name is looked up among the records instead.
                           if (!type || !type->create) type = findRecord(registry, name);
                           if (!type) {
                               // Asked before the spelling guess, so that a template's name gets
                               // its explanation and not a similar component name.
                               if (std::string plain = notAType(host, name); !plain.empty()) return why = plain, false;
                               const std::string near = didYouMean(name, registry.componentNames());
                               why = "no component type \"" + name + "\"" +
                                     (near.empty() ? std::string("; `types` lists every type") : near);
                               return false;
                           }
                           for (const std::string& line : fieldLines(*type)) console.out() << line << "\n";
                           return true;
                       });
}

} // namespace gw
