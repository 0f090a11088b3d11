// Shared pieces of the field codecs: floats, vectors, references, event lists.
#include "platform/core/Reflection.h"

#include "platform/core/Context.h"

#include <charconv>

namespace gw {

Json floatJson(float value) {
    if (!std::isfinite(value)) return Json();
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return Json(static_cast<double>(value));
    std::string text(buffer, end);
    // Whole numbers stay integers in JSON ("2", not "2.0").
    if (text.find_first_of(".eE") == std::string::npos && text.size() < 10) return Json(std::stoll(text));
    return Json(std::strtod(text.c_str(), nullptr));
}

std::string objectRefText(const GameObject* object) { return object ? "@" + object->path() : "none"; }

bool readFloats(const Json& v, float* out, int n, std::string& why) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        why = "expects an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            why = "expects an array of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

Json FieldCodec<EventList>::write(const EventList& list) {
    Json out = Json::array();
    for (const auto& e : list.entries) {
        Json entry = {{"target", e.target ? Json(objectRefText(e.target.get())) : Json()}, {"call", e.call}};
        if (e.arg.isObject)
            entry["arg"] = e.arg.object ? Json(objectRefText(e.arg.object.get())) : Json("none");
        else if (!e.arg.value.is_null())
            entry["arg"] = e.arg.value;
        out.push_back(entry);
    }
    return out;
}

bool FieldCodec<EventList>::read(EventList& f, const Json& v, RefReader& refs, std::string& why) {
    if (!v.is_array()) return why = "expects an array of calls", false;
    f.entries.assign(v.size(), EventEntry{});
    f.context = refs.base ? &refs.base->context() : nullptr;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        EventEntry& entry = f.entries[i];
        std::string at = "call " + std::to_string(i) + ": ";
        if (!e.is_object()) return why = at + "expects {\"target\", \"call\", \"arg\"}", false;
        if (!e.contains("call") || !e["call"].is_string() ||
            e["call"].get<std::string>().find('.') == std::string::npos)
            return why = at + "\"call\" must be \"Type.operation\"", false;
        entry.call = e["call"].get<std::string>();
        if (!e.contains("target") || !e["target"].is_string())
            return why = at + "\"target\" must be a reference", false;
        refs.reference(e["target"].get<std::string>(), [&entry](GameObject* o) { entry.target = o; });
        if (e.contains("arg")) {
            const Json& a = e["arg"];
            if (a.is_string() && !a.get<std::string>().empty() && a.get<std::string>()[0] == '@') {
                // A reference argument; the text stays too, for operations that take a text.
                entry.arg.value = a;
                entry.arg.isObject = true;
                refs.reference(a.get<std::string>(), [&entry](GameObject* o) { entry.arg.object = o; });
            } else if (a == "none") {
                entry.arg.value = a;
                entry.arg.isObject = true;
            } else if (a.is_boolean() || a.is_number() || a.is_string()) {
                entry.arg.value = a;
            } else {
                return why = at + "\"arg\" must be a flag, a number, a text or a reference", false;
            }
        }
    }
    return true;
}

} // namespace gw
