// Names for the component reference: described types by their registered or
// C++ name, and the source folder a component was registered from.
#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace gw {

std::string kindTypeName(std::type_index type) {
    if (const TypeInfo* info = TypeRegistry::instance().byType(type)) return info->name;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "gw::Dialogs" -> "Dialogs"; the namespace tells a designer nothing.
    const std::size_t colons = name.rfind("::", name.find('<'));
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string sourceFolder(const char* path) {
    std::string p = path ? path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    std::size_t end = p.rfind('/');
    if (end == std::string::npos) return "";
    std::size_t start = end;
    for (int folders = 0; folders < 2 && start != std::string::npos && start > 0; ++folders)
        start = p.rfind('/', start - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return p.substr(start, end - start);
}

} // namespace gw
