// The process-wide catalogue of described types. It holds code, not state:
// it is filled by static registration and never changes during a run.
#include "platform/core/TypeRegistry.h"

namespace gw {

const FieldInfo* TypeInfo::field(const std::string& fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& opName) const {
    for (auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
}

const TypeInfo* TypeRegistry::byName(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::byType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::componentNames() const {
    std::vector<std::string> names;
    for (auto& [name, info] : byName_)
        if (info->create) names.push_back(name);
    return names;
}

} // namespace gw
