// The component reference: every component type that scene files can name,
// with its fields (kind and default), operations, the moments it reacts to
// and its notes, written as Markdown from the reflection; and the same fields
// and operations as the console's `fields` lines.
#pragma once

#include "platform/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace gw {

// "int", "object<Image>", "list<vec3>", "events", ... ("value" when unnamed).
std::string kindOf(const FieldInfo& field);
// The kind of an operation's argument, or empty when it takes none.
std::string argKindOf(const OpInfo& op);
// A value as the console prints it: references as @Path or none, the rest as JSON.
std::string valueText(const Json& value, bool isReference);

// One line per field, `field: NAME KIND = DEFAULT`, then one per operation,
// `op: NAME [ARGKIND]`, in declaration order. Defaults are those of a freshly
// made component (for a record type: of a fresh record).
std::vector<std::string> fieldLines(const TypeInfo& type);

// A described record that some component's field holds (directly, in a list
// or inside another record), by its name; null when there is none.
const TypeInfo* findRecord(const TypeRegistry& registry, const std::string& name);

// The whole reference, deterministic (sorted, no addresses, shortest floats).
// `problems` gets a line for each description the code contradicts: a contact
// moment described for a type that does not listen to it.
std::string componentReference(const TypeRegistry& registry, std::vector<std::string>& problems);

} // namespace gw
