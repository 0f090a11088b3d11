// Naming JSON values in error lines.
#include "platform/core/ValueText.h"

#include "platform/core/Log.h"

namespace gw {

// Puts a JSON value into words for an error line by its stored type: flags, texts and numbers show
// their content, an array its length, an object just its kind.
std::string valueText(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("the flag ") + (value.get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::string: return "the text " + quotedForLog(value.get_ref<const std::string&>(), 40);
    case nlohmann::json::value_t::array:
        if (value.empty()) return "an empty array";
        return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " value" : " values");
    case nlohmann::json::value_t::object: return "an object";
    // Signed, unsigned and floating numbers all land here, written as JSON: 2.5 gives "the number
    // 2.5".
    default: return "the number " + value.dump();
    }
}

} // namespace gw
