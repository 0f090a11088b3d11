// Streaming the elements of a long list of a JSON document one at a time
// (a scene's objects): a quick reader of plain JSON first, the full parser
// with the nesting bound when it gives up.
#include "platform/scene/JsonFile.h"

#include "platform/scene/JsonBound.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace gw {

namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;
using json_bound::Bound;

// Streams the elements of one array of a top-level object (see streamJsonList).
struct ListStream {
    // Its depth counts the open containers and steers every decision below: 1 is the top-level
    // object, 2 the streamed list, 3 an element that is itself an object or array.
    Bound bound;
    const std::string& listKey;
    const std::function<void(Json&)>& onElement;
    JsonListShape& shape;
    bool atListKey = false; // the next value at depth 1 is the list
    int listDepth = 0;      // depth of the streamed array while inside it (2), else 0
    // The builder in `dom` writes through a reference to this member, so it must stay in place
    // until `dom` is reset.
    Json element;
    std::optional<DomBuilder> dom; // builds the element being read

    ListStream(const std::string& key, const std::function<void(Json&)>& visit, JsonListShape& s)
        : listKey(key), onElement(visit), shape(s) {}

    // Takes a value that is no container, in one of three places: inside an element being built,
    // directly in the list, or elsewhere, where it is dropped. `build` replays the event on
    // whichever builder applies.
    template <class F>
    bool scalar(F&& build) {
        if (dom) return build(*dom), finishIfDone();
        // A plain value standing directly in the list, such as the 7 in [7, {}], is a whole
        // element by itself. It gets its own short-lived builder and goes out at once.
        if (listDepth && bound.depth == listDepth) {
            Json value;
            DomBuilder one(value, false);
            build(one);
            onElement(value);
            return true;
        }
        // With a repeated list key the flag follows the later value here: after "objects": [] and
        // then "objects": 5 it is false again.
        if (bound.depth == 1 && atListKey) atListKey = false, shape.listIsArray = false;
        return true;
    }
    bool finishIfDone() {
        // The element is complete when the depth is back at the list's. For {"a": [1]} the inner
        // array closes from 4 to 3 and nothing happens; the outer brace closes from 3 to 2 and the
        // element goes out.
        if (dom && bound.depth == listDepth) {
            // The builder goes first because it refers into `element`, which the callback may
            // change or move from. Clearing `element` afterwards frees its memory before the next
            // one is read.
            dom.reset();
            onElement(element);
            element = Json();
        }
        return true;
    }
    bool open(bool object, std::size_t n) {
        // Returning false stops the parse, and streamJsonList then takes the failure text from
        // `bound`.
        if (!bound.open()) return false;
        const int depth = bound.depth; // depth of the container now opened
        if (dom) return object ? dom->start_object(n) : dom->start_array(n);
        if (depth == 1) {
            shape.topIsObject = object;
            return true;
        }
        // The value of the list key is a container. Only an array becomes the streamed list; an
        // object there is skipped like any other value.
        if (depth == 2 && atListKey) {
            atListKey = false;
            if (!object && shape.topIsObject) {
                shape.listIsArray = true;
                listDepth = 2;
            }
            return true;
        }
        // An object or array directly in the list, at depth 3, starts an element. The builder also
        // needs this opening event, since it builds the element as a document of its own.
        if (listDepth && depth == listDepth + 1) {
            dom.emplace(element, false);
            return object ? dom->start_object(n) : dom->start_array(n);
        }
        return true;
    }
    bool close(bool object) {
        // The order matters: the builder sees the end first, then the depth drops, and
        // finishIfDone compares the lowered depth with the list's.
        if (dom) {
            object ? dom->end_object() : dom->end_array();
            bound.close();
            return finishIfDone();
        }
        // This must be tested before the depth drops, while the closing bracket is still at the
        // list's depth. Without the reset, values in a later container at depth 2 would be taken
        // for elements.
        if (listDepth && bound.depth == listDepth) listDepth = 0;
        bound.close();
        return true;
    }

    bool null() {
        return scalar([](DomBuilder& d) { d.null(); });
    }
    bool boolean(bool v) {
        return scalar([&](DomBuilder& d) { d.boolean(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return scalar([&](DomBuilder& d) { d.number_integer(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return scalar([&](DomBuilder& d) { d.number_unsigned(v); });
    }
    bool number_float(Json::number_float_t v, const std::string& s) {
        return scalar([&](DomBuilder& d) { d.number_float(v, s); });
    }
    bool string(std::string& v) {
        return scalar([&](DomBuilder& d) { d.string(v); });
    }
    bool binary(Json::binary_t& v) {
        return scalar([&](DomBuilder& d) { d.binary(v); });
    }
    bool start_object(std::size_t n) { return open(true, n); }
    bool start_array(std::size_t n) { return open(false, n); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }
    bool key(std::string& k) {
        if (dom) return dom->key(k);
        // Keys deeper down belong to skipped values, so in {"other": {"objects": []}} the inner
        // key does not start the list.
        if (bound.depth != 1) return true;
        if (k == listKey) {
            ++shape.listCount;
            atListKey = true;
        } else {
            shape.otherKeys.insert(k);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) { return bound.failed(e); }
};

// The quick read of a streamed list: a plain reader of the common form of
// JSON (ASCII text, the simple escapes) that builds each element as the full
// parser would, values of the same kinds (unsigned, signed and floating
// numbers as that parser tells them apart, the last of repeated keys). On
// anything else, faults included, it gives up, and the full parser reads the
// text again, so every failure text stays that parser's.
class QuickList {
public:
    QuickList(const std::string& text, const std::string& listKey, const std::function<void(Json&)>& onElement,
              JsonListShape& shape)
        : p_(text.data()), end_(text.data() + text.size()), listKey_(listKey), onElement_(onElement), shape_(shape) {}

    // False when it gave up; elements may have been handed over before.
    bool read() {
        space();
        if (p_ == end_ || *p_ != '{') return false; // other documents: the full parser tells
        shape_.topIsObject = true;
        ++p_;
        space();
        if (peek('}')) return ++p_, finish();
        // A comma leads back to reading a key, so a trailing comma as in {"a": 1,} fails in
        // string() and the full parser decides.
        for (;;) {
            std::string key;
            if (!string(key)) return false;
            space();
            if (!peek(':')) return false;
            ++p_;
            space();
            if (key == listKey_) {
                ++shape_.listCount;
                if (peek('[')) {
                    shape_.listIsArray = true;
                    if (!list()) return false;
                } else {
                    shape_.listIsArray = false;
                    // Other values are built and dropped, which checks their syntax. The 1 counts
                    // the top-level object open around them.
                    Json skipped;
                    if (!value(skipped, 1)) return false;
                }
            } else {
                shape_.otherKeys.insert(key);
                Json skipped;
                if (!value(skipped, 1)) return false;
            }
            space();
            if (peek(',')) {
                ++p_;
                space();
                continue;
            }
            if (peek('}')) return ++p_, finish();
            return false;
        }
    }

private:
    // Only white space may follow the closing brace. Anything else makes the quick read give up
    // even though the whole list has been handed over by then.
    bool finish() {
        space();
        return p_ == end_;
    }
    bool peek(char c) const { return p_ != end_ && *p_ == c; }
    // Comments are not skipped here, so a document that has them between its tokens falls to the
    // full parser, which is told to ignore them.
    void space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool list() {
        ++p_; // '['
        space();
        if (peek(']')) return ++p_, true;
        for (;;) {
            Json element;
            // Two containers are open around an element, the top-level object and the list, so it
            // counts its nesting as ListStream does.
            if (!value(element, 2)) return false;
            onElement_(element);
            space();
            if (peek(',')) {
                ++p_;
                space();
                continue;
            }
            if (peek(']')) return ++p_, true;
            return false;
        }
    }

    // A value at nesting `depth` (containers open around it).
    bool value(Json& out, int depth) {
        // Expects white space to be skipped already and leaves p_ just behind the value. After
        // false, `out` may be half built and p_ anywhere, so callers must give up too.
        if (p_ == end_) return false;
        switch (*p_) {
        case '{': {
            // `depth` counts the containers around this one: with 511 it is the 512th and still
            // allowed, with 512 it is refused. This also bounds the recursion.
            if (depth + 1 > maxJsonNesting) return false;
            ++p_;
            out = Json::object();
            space();
            if (peek('}')) return ++p_, true;
            for (;;) {
                std::string key;
                if (!string(key)) return false;
                space();
                if (!peek(':')) return false;
                ++p_;
                space();
                Json& slot = out[key]; // a repeated key: the last value stays
                slot = Json();
                if (!value(slot, depth + 1)) return false;
                space();
                if (peek(',')) {
                    ++p_;
                    space();
                    continue;
                }
                if (peek('}')) return ++p_, true;
                return false;
            }
        }
        case '[': {
            if (depth + 1 > maxJsonNesting) return false;
            ++p_;
            out = Json::array();
            space();
            if (peek(']')) return ++p_, true;
            for (;;) {
                Json item;
                if (!value(item, depth + 1)) return false;
                out.push_back(std::move(item));
                space();
                if (peek(',')) {
                    ++p_;
                    space();
                    continue;
                }
                if (peek(']')) return ++p_, true;
                return false;
            }
        }
        case '"': {
            std::string text;
            if (!string(text)) return false;
            out = std::move(text);
            return true;
        }
        case 't': return word("true") && (out = true, true);
        // The comma expression reports that the word was read, whatever was stored; the stored
        // false must not become the result.
        case 'f': return word("false") && (out = false, true);
        case 'n': return word("null") && (out = nullptr, true);
        default: return number(out);
        }
    }

    // What follows the word is left to the caller: in "truex" the word matches, then the x is
    // neither a comma nor a closing bracket and the read gives up.
    bool word(const char* w) {
        const std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
        p_ += n;
        return true;
    }

    // ASCII text with the simple escapes; anything else is left to the full parser.
    bool string(std::string& out) {
        // Appends to `out`, so callers pass an empty string. Plain runs are copied whole: for a\nb
        // the run "a" is appended, then the line break, then `start` moves behind the escape and
        // the closing quote appends "b".
        if (!peek('"')) return false;
        const char* start = ++p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(start, p_);
                ++p_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(start, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false; // \u and faults
            }
            start = ++p_;
        }
        return false;
    }

    // The number grammar of JSON; integers that fit are unsigned (no sign)
    // or signed, the rest are floating numbers, as the full parser reads them.
    bool number(Json& out) {
        // A leading zero ends the integer part, so in 01 the 1 is left over and the caller gives
        // up on it.
        const char* start = p_;
        bool integral = true;
        if (peek('-')) ++p_;
        if (peek('0')) {
            ++p_;
        } else if (p_ != end_ && *p_ >= '1' && *p_ <= '9') {
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        } else {
            return false;
        }
        if (peek('.')) {
            integral = false;
            ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_))) return false;
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (peek('e') || peek('E')) {
            integral = false;
            ++p_;
            if (peek('+') || peek('-')) ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_))) return false;
            while (p_ != end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        // 5 becomes unsigned and -5 signed. 18446744073709551615 still fits unsigned;
        // 18446744073709551616 does not and falls through to the floating read below.
        if (integral) {
            if (*start == '-') {
                std::int64_t v = 0;
                if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) return out = v, true;
            } else {
                std::uint64_t v = 0;
                if (auto r = std::from_chars(start, p_, v); r.ec == std::errc() && r.ptr == p_) return out = v, true;
            }
        }
        double d = 0;
        auto r = std::from_chars(start, p_, d);
        // A number beyond the range of double, such as 1e999, is not rounded to infinity but left
        // to the full parser.
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
        out = d;
        return true;
    }

    const char* p_;
    const char* end_;
    const std::string& listKey_;
    const std::function<void(Json&)>& onElement_;
    JsonListShape& shape_;
};

} // namespace

bool streamJsonList(const std::string& text, const std::string& listKey, const std::function<void(Json&)>& onElement,
                    const std::function<void()>& onRestart, JsonListShape& shape, std::string& why) {
    shape = JsonListShape{};
    bool handedOver = false;
    auto counted = [&](Json& element) {
        handedOver = true;
        onElement(element);
    };
    // The std::function made from `counted` is a temporary that QuickList keeps by reference. It
    // lives to the end of this expression, so the reader must be built and run in one statement.
    if (QuickList(text, listKey, counted, shape).read()) return true;
    if (handedOver) onRestart();
    // The quick read may have counted keys already; without a fresh shape the list key would be
    // counted twice.
    shape = JsonListShape{};
    try {
        ListStream stream(listKey, onElement, shape);
        if (!Json::sax_parse(text, &stream, nlohmann::detail::input_format_t::json, true, true)) {
            why = stream.bound.why();
            return false;
        }
        // True means valid JSON within the bounds, not the expected form: for the document [1] it
        // is true with topIsObject false, so the caller has to look at `shape`.
        return true;
    } catch (const std::exception& e) {
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

} // namespace gw
