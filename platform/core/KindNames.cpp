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

// From the last of the layers' folders in the path, so that where the tree
// is checked out never shows: ".../game/tasks/DigGround.cpp" -> "game/tasks".
std::string sourceFolder(const char* path) {
    std::string p = path ? path : "";
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::size_t end = p.rfind('/');
    if (end == std::string::npos) return "";
    p = "/" + p.substr(0, end);
    std::size_t start = std::string::npos;
    for (const char* layer : {"/platform/", "/game/", "/sdk/"}) {
        std::size_t at = (p + "/").rfind(layer);
        if (at != std::string::npos && (start == std::string::npos || at > start)) start = at;
    }
    if (start == std::string::npos) start = p.rfind('/'); // the folder itself
    return p.substr(start + 1);
}

} // namespace gw
