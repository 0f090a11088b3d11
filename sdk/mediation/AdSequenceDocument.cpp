// Writing and reading the ad-sequence document.
#include "sdk/mediation/AdSequenceDocument.h"

#include "platform/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace gw {

// Converts the sequence configuration to JSON text and back. The writer copies the records out
// without checking them. The reader first measures nesting on the raw text, then parses, then
// checks each value while filling a fresh record, and hands that record over only when the whole
// text has passed. Sources travel as plain integers in both directions, so a number without a name
// survives a round trip; an empty rotation does not, since it comes back as one EMPTY entry.
std::string writeAdSequenceDocument(const AllGamesData& data) {
    using OJson = nlohmann::ordered_json;
    // ordered_json writes keys in the order they are first assigned, so the order of the
    // assignments below is the order in the text.
    OJson root = OJson::object();
    OJson sequences = OJson::array();
    for (const auto& s : data.Adsequence) {
        OJson seq = OJson::object();
        OJson rotation = OJson::array();
        for (AdNetwork n : s.adSequence) rotation.push_back(static_cast<std::int32_t>(n));
        seq["adSequence"] = std::move(rotation);
        seq["failOver"] = static_cast<std::int32_t>(s.failOver);
        seq["failOver2"] = static_cast<std::int32_t>(s.failOver2);
        seq["skipFirst"] = s.skipFirst;
        sequences.push_back(std::move(seq));
    }
    root["Adsequence"] = std::move(sequences);
    root["AllBundleIds"] = data.AllBundleIds;
    // Texts that are not UTF-8 are written with replacement characters rather than failing.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

using Json = nlohmann::json;

// Nesting depth of the text, outside strings: checked before parsing so that a
// document of a million brackets costs one pass and nothing more.
bool nestingWithin(const std::string& text, int maxDepth) {
    // Counts open brackets only, without matching their kinds, because the parser rejects
    // mismatched ones later. With a limit of 32 the 33rd nested bracket fails; a document of the
    // expected shape reaches 4 (root, Adsequence, one sequence, its rotation).
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool readInt32(const Json& v, std::int32_t& out) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this test has to come first. Read as signed, 18446744073709551615 would become
    // -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(n);
        return true;
    }
    if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(n);
        return true;
    }
    // Fractions, texts, booleans and null end here; 1.0 is refused too, because it is stored as a
    // floating-point number.
    return false;
}

// Accepts any 32-bit value, named or not: 42 is kept as source 42, which set-up later passes over.
// On failure `out` is unchanged and `why` names the place, for example "Adsequence[0].failOver".
bool readNetwork(const Json& v, AdNetwork& out, const std::string& where, std::string& why) {
    std::int32_t n = 0;
    if (!readInt32(v, n)) {
        why = where + ": expects a 32-bit integer, found " + std::string(v.type_name());
        return false;
    }
    out = static_cast<AdNetwork>(n);
    return true;
}

// Fills one default-constructed sequence. A missing key leaves its default in place, while a key
// that is present with the wrong type, null included, fails the whole document. The failing
// returns use the comma operator: the reason is stored first, then false is returned.
bool readSequence(const Json& v, std::size_t index, AdSequence& seq, const AdSequenceLimits& limits,
                  AdSequenceReadResult& result) {
    std::string where = "Adsequence[" + std::to_string(index) + "]";
    if (!v.is_object()) return result.why = where + ": expects an object", false;
    if (auto it = v.find("adSequence"); it != v.end()) {
        if (!it->is_array()) return result.why = where + ".adSequence: expects an array", false;
        // Checked before the reserve below, so an oversized rotation costs no further memory.
        if (it->size() > limits.maxRotation)
            return result.why = where + ".adSequence: more than " + std::to_string(limits.maxRotation) + " entries",
                   false;
        seq.adSequence.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            AdNetwork n{};
            if (!readNetwork((*it)[i], n, where + ".adSequence[" + std::to_string(i) + "]", result.why)) return false;
            seq.adSequence.push_back(n);
        }
    }
    if (auto it = v.find("failOver"); it != v.end())
        if (!readNetwork(*it, seq.failOver, where + ".failOver", result.why)) return false;
    if (auto it = v.find("failOver2"); it != v.end())
        if (!readNetwork(*it, seq.failOver2, where + ".failOver2", result.why)) return false;
    if (auto it = v.find("skipFirst"); it != v.end()) {
        if (!it->is_boolean()) return result.why = where + ".skipFirst: expects true or false", false;
        seq.skipFirst = it->get<bool>();
    }
    // The playback indexes the rotation directly; an empty one plays ad-free turns.
    if (seq.adSequence.empty()) {
        seq.adSequence.push_back(AdNetwork::EMPTY);
        result.notes.push_back(where + " has no rotation entries: it plays no ad");
    }
    return true;
}

} // namespace

// On refusal `ok` stays false, `why` holds the first problem found and `out` is left as it was.
// `notes` may already hold entries from sequences read before the problem, so callers should look
// at `ok` first.
AdSequenceReadResult readAdSequenceDocument(const std::string& text, AllGamesData& out,
                                            const AdSequenceLimits& limits) {
    AdSequenceReadResult result;
    if (!nestingWithin(text, limits.maxDepth)) {
        result.why = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return result;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // turns into a refusal.
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        result.why = "not a JSON text";
        return result;
    }
    if (!root.is_object()) {
        result.why = std::string("the root is ") + root.type_name() + ", not an object";
        return result;
    }

    // Everything is collected here rather than in `out`, so a problem in the last bundle id cannot
    // leave the caller with half a document.
    AllGamesData fresh;
    auto seqs = root.find("Adsequence");
    if (seqs == root.end()) return result.why = "no Adsequence", result;
    if (!seqs->is_array()) return result.why = "Adsequence: expects an array", result;
    if (seqs->size() > limits.maxSequences)
        return result.why = "Adsequence: more than " + std::to_string(limits.maxSequences) + " sequences", result;
    fresh.Adsequence.resize(seqs->size());
    std::size_t entries = 0;
    for (std::size_t i = 0; i < seqs->size(); ++i) {
        if (!readSequence((*seqs)[i], i, fresh.Adsequence[i], limits, result)) return result;
        // Counted after the sequence is read, so the EMPTY entry put into an empty rotation counts
        // as one. With the default limits four rotations of 1024 entries make 4096 and pass; a
        // fifth sequence, however short, is refused.
        entries += fresh.Adsequence[i].adSequence.size();
        if (entries > limits.maxTotalRotation)
            return result.why =
                       "Adsequence: more than " + std::to_string(limits.maxTotalRotation) + " rotation entries in all",
                   result;
    }

    auto ids = root.find("AllBundleIds");
    if (ids == root.end()) return result.why = "no AllBundleIds", result;
    if (!ids->is_array()) return result.why = "AllBundleIds: expects an array", result;
    if (ids->size() > limits.maxBundleIds)
        return result.why = "AllBundleIds: more than " + std::to_string(limits.maxBundleIds) + " entries", result;
    for (std::size_t i = 0; i < ids->size(); ++i) {
        const Json& id = (*ids)[i];
        if (!id.is_string()) return result.why = "AllBundleIds[" + std::to_string(i) + "]: expects a text", result;
        fresh.AllBundleIds.push_back(id.get<std::string>());
    }

    out = std::move(fresh);
    result.ok = true;
    return result;
}

} // namespace gw
