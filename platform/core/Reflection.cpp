// Shared pieces of the field codecs: floats, vectors, references, event lists.
#include "platform/core/Reflection.h"

#include "platform/core/Context.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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

bool readInt32(const Json& v, int& out, bool integralFloats) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(INT32_MAX)) return false;
        return out = static_cast<int>(n), true;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        return out = static_cast<int>(n), true;
    }
    if (integralFloats && v.is_number_float()) {
        const double d = v.get<double>();
        if (!(d >= INT32_MIN && d <= INT32_MAX) || std::floor(d) != d) return false;
        return out = static_cast<int>(d), true;
    }
    return false;
}

bool readFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    return out = static_cast<float>(d), true;
}

bool readFloats(const Json& v, float* out, int n, std::string& why) {
    const std::string expects = "expects an array of " + std::to_string(n) + " numbers";
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        why = expects + ", got " + valueText(v);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!readFloat(v[i], out[i])) {
            why = expects + ", got " + (v[i].is_number() ? "a number beyond a float" : valueText(v[i])) + " at entry " +
                  std::to_string(i);
            return false;
        }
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

namespace {
// Why an event-list entry cannot be used, or empty when it can.
std::string entryProblem(const Json& e) {
    if (!e.is_object()) return "expects {\"target\", \"call\", \"arg\"}";
    if (!e.contains("call") || !e["call"].is_string() || e["call"].get<std::string>().find('.') == std::string::npos)
        return "\"call\" must be \"Type.operation\"";
    if (!e.contains("target") || !e["target"].is_string()) return "\"target\" must be a reference";
    if (e.contains("arg")) {
        const Json& a = e["arg"];
        if (!(a.is_boolean() || a.is_number() || a.is_string()))
            return "\"arg\" must be a flag, a number, a text or a reference";
    }
    return "";
}
} // namespace

// A bad entry is reported and left out; the good ones are kept in order.
bool FieldCodec<EventList>::read(EventList& f, const Json& v, RefReader& refs, std::string& why) {
    if (!v.is_array()) return why = "expects an array of calls, got " + valueText(v), false;
    std::vector<const Json*> good;
    std::vector<std::size_t> numbers; // of the good calls, as the file counts them
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::string problem = entryProblem(v[i]);
        if (problem.empty())
            good.push_back(&v[i]), numbers.push_back(i);
        else if (why.empty())
            why = "call " + std::to_string(i) + ": " + problem + " (left out)";
    }
    // Sized once before any reference is registered: deferred references keep entry addresses.
    f.entries.assign(good.size(), EventEntry{});
    f.context = refs.base ? &refs.base->context() : nullptr;
    f.owner = refs.base;
    for (std::size_t i = 0; i < good.size(); ++i) {
        const Json& e = *good[i];
        EventEntry& entry = f.entries[i];
        entry.call = e["call"].get<std::string>();
        refs.reference(e["target"].get<std::string>(), [&entry](GameObject* o) { entry.target = o; });
        if (!e.contains("arg")) continue;
        const Json& a = e["arg"];
        entry.arg.value = a;
        if (a.is_string() && !a.get<std::string>().empty() && a.get<std::string>()[0] == '@') {
            // A reference argument; the text stays too, for operations that take a text.
            entry.arg.isObject = true;
            refs.reference(a.get<std::string>(), [&entry](GameObject* o) { entry.arg.object = o; });
        } else if (a == "none") {
            entry.arg.isObject = true;
        }
    }
    // Once the targets are known, each call is checked against its target, so
    // a misspelt operation shows when the scene loads rather than when the
    // list fires (where it is still refused). Calls are numbered as the file
    // has them; a list with none left out needs no table for that.
    auto problems = [&f](const std::vector<std::size_t>& numbers) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < f.entries.size(); ++i) {
            std::string problem = callProblem(f.entries[i]);
            if (problem.empty()) continue;
            const std::size_t number = numbers.empty() ? i : numbers[i];
            out.push_back("call " + std::to_string(number) + " (" + f.entries[i].call + "): " + problem);
        }
        return out;
    };
    if (good.size() == v.size())
        refs.check([problems] { return problems({}); });
    else
        refs.check([problems, numbers] { return problems(numbers); });
    return why.empty();
}

} // namespace gw
