// The two commands of groundwork-adseq.
#include "tools/adseq/AdseqTool.h"

#include "platform/core/RefReader.h"
#include "platform/core/Reflection.h"
#include "platform/net/Net.h"
#include "sdk/mediation/AdSequenceDocument.h"
#include "tools/common/ToolInput.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace gw::adseq {

// Converts an authoring configuration into the ad-sequence document, or tells what the app would
// do with a given document. run chooses the command from args[0] and passes the whole list on, so
// both commands parse from index 1. generate goes from JSON through FieldCodec into AllGamesData
// and on to writeAdSequenceDocument; check reads a document back into the same type, looks up the
// bundle id and plays the first turns of each sequence. Bad use and unreadable input go to err
// with status 1, while check's verdicts go to out, with status 2 for an ignored document.
const char* const usage = "usage: groundwork-adseq generate CONFIG [--output FILE]\n"
                          "       groundwork-adseq check DOCUMENT --bundle-id ID\n"
                          "CONFIG: {\"Adsequence\": [{\"adSequence\": [\"ADMOBINTERSTITIAL\", 3], \"failOver\": "
                          "\"MobvistaINTERSTITIAL\",\n"
                          "          \"failOver2\": \"EMPTY\", \"skipFirst\": true}], \"AllBundleIds\": [\"com.x\"]}\n"
                          "        (sources by name or number). A FILE of \"-\" is standard input or output.\n";

namespace {

bool readInput(const std::string& path, std::string& text, std::ostream& err) {
    return tools::readToolInput("groundwork-adseq", path, text, err);
}

std::string networkText(AdNetwork n) {
    std::string name = adNetworkName(n);
    auto v = static_cast<std::int32_t>(n);
    // The cast brings out numbers that the enumeration does not name: 0 to 8 print the name alone,
    // while 9 or -1 also gets the remark.
    if (v < 0 || v > 8) name += " (not a source: shows nothing, counts as shown)";
    return name;
}

// Whether a source can answer "not ready": EMPTY, the cross-promotion and
// values outside the enumeration always count as shown.
bool canFail(AdNetwork n) {
    auto v = static_cast<std::int32_t>(n);
    return v >= 1 && v <= 8 && n != AdNetwork::TOVIKINTERSTITIAL;
}

int generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string config, output = "-";
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--output" && i + 1 < args.size())
            output = args[++i];
        else if (config.empty())
            config = args[i];
        else
            return err << usage, 1;
    }
    if (config.empty()) return err << usage, 1;
    std::string text;
    if (!readInput(config, text, err)) return 1;
    // With exceptions turned off by the last argument, bad JSON comes back as a discarded value,
    // which the next line turns into status 1.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return err << "groundwork-adseq: " << config << " is not JSON\n", 1;

    // The same reading as a JsonGenerator's GamesList in a scene file.
    AllGamesData data;
    std::string why;
    // Both callbacks are stubs: the first answers nullptr to whatever it is asked, the second
    // drops its string.
    RefReader refs([](const std::string&) { return nullptr; }, [](const std::string&) {}, false);
    if (!FieldCodec<AllGamesData>::read(data, json, refs, why))
        return err << "groundwork-adseq: " << config << ": " << why << "\n", 1;
    if (data.AllBundleIds.empty() || data.Adsequence.empty())
        return err << "groundwork-adseq: NO Data in the configuration (it needs a sequence and a bundle id)\n", 1;
    // An empty rotation only earns a warning; the document is still written and the status stays
    // 0. The index counts from 0, as in check's listing.
    for (std::size_t i = 0; i < data.Adsequence.size(); ++i)
        if (data.Adsequence[i].adSequence.empty())
            err << "groundwork-adseq: warning: sequence " << i << " has no rotation entries; it will play no ad\n";

    const std::string document = writeAdSequenceDocument(data);
    // Only standard output gets a closing newline. A file holds exactly the document's characters,
    // and binary mode keeps line ends from being translated.
    if (output == "-") {
        out << document << "\n";
    } else {
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        // A failed open leaves the stream in a failed state where the write does nothing, so this
        // test catches an unwritable path too.
        if (!(file << document)) return err << "groundwork-adseq: cannot write " << output << "\n", 1;
    }
    return 0;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string document, bundleId;
    // Kept apart from bundleId so that an identifier given as an empty string still counts as
    // given and is compared like any other.
    bool haveId = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--bundle-id" && i + 1 < args.size())
            bundleId = args[++i], haveId = true;
        else if (document.empty())
            document = args[i];
        else
            return err << usage, 1;
    }
    if (document.empty() || !haveId) return err << usage, 1;
    std::string text;
    if (!readInput(document, text, err)) return 1;

    // The app's download ends in an error for a document above the transfer bound.
    const std::size_t maxDocument = NetLimits{}.maxTextBytes;
    // This comes before the parse because a document over the bound never reaches the app's
    // reader. A size equal to the bound passes.
    if (text.size() > maxDocument) {
        out << "ignored: " << text.size() << " bytes, more than the " << maxDocument
            << " an app downloads; the download ends in an error\n"
            << "the app logs the error and plays its built-in sequences\n";
        return 2;
    }
    AllGamesData data;
    AdSequenceReadResult read = readAdSequenceDocument(text, data);
    if (!read.ok) {
        out << "ignored: " << read.why << "\n"
            << "the app logs the problem and plays its built-in sequences\n";
        return 2;
    }
    // The list's size stands for "not found", since no valid index can equal it. With duplicate
    // ids the first index is reported.
    std::size_t match = data.AllBundleIds.size();
    for (std::size_t i = 0; i < data.AllBundleIds.size(); ++i)
        if (data.AllBundleIds[i] == bundleId) {
            match = i;
            break;
        }
    if (match == data.AllBundleIds.size()) {
        out << "ignored: no entry of AllBundleIds is \"" << bundleId << "\" (exact, case-sensitive)\n"
            << "the app plays its built-in sequences and logs nothing\n";
        return 2;
    }
    out << "override: AllBundleIds[" << match << "] is \"" << bundleId << "\"; the document's "
        << data.Adsequence.size() << " sequence(s) replace the built-in ones\n";
    for (const auto& note : read.notes) out << "note: " << note << "\n";
    for (std::size_t s = 0; s < data.Adsequence.size(); ++s) {
        // A copy, because playing the turns below moves the sequence's count; data stays as it was
        // read.
        AdSequence seq = data.Adsequence[s];
        out << "sequence " << s << ": rotation [";
        for (std::size_t i = 0; i < seq.adSequence.size(); ++i)
            out << (i ? ", " : "") << adNetworkName(seq.adSequence[i]);
        out << "], failOver " << adNetworkName(seq.failOver) << ", failOver2 " << adNetworkName(seq.failOver2)
            << ", skipFirst " << (seq.skipFirst ? "true" : "false") << "\n";
        // The first turns of a run, as ShowSequence plays them.
        const std::size_t turns = seq.adSequence.size() + (seq.skipFirst ? 1 : 0);
        // One full pass through the rotation, plus one turn when the first is skipped: three
        // entries give turns 1 to 3, or 1 to 4 with skipFirst. An empty rotation without skipFirst
        // gives no turns, so the index and the modulo below are not reached.
        for (std::size_t t = 1; t <= turns; ++t) {
            out << "  turn " << t << ": ";
            if (seq.skipFirst && seq.IsFirst()) {
                out << "nothing (the first turn of a run is skipped)\n";
                continue;
            }
            AdNetwork n = seq.adSequence[seq.Count()];
            // The count moves on before any fall-back is considered, so a source that is not ready
            // still uses up its place. With three entries, count 2 becomes (2 + 1) % 3 = 0 and the
            // rotation starts over.
            seq.setCount((seq.Count() + 1) % static_cast<int>(seq.adSequence.size()));
            out << networkText(n);
            // A fall-back equal to the source just tried is left out: when failOver is the turn's
            // own source, no chain is printed, and when failOver2 equals failOver, only the first
            // is named.
            if (canFail(n) && seq.failOver != n) {
                out << "; if not ready: " << adNetworkName(seq.failOver);
                // A fall-back that always counts as shown ends the chain.
                if (canFail(seq.failOver) && seq.failOver2 != seq.failOver)
                    out << ", then " << adNetworkName(seq.failOver2);
            }
            out << "\n";
        }
    }
    return 0;
}

} // namespace

// The comma operator prints and then yields the status on the right. Requested help goes to out
// with 0; a missing or unknown command prints the same text to err with 1.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return err << usage, 1;
    if (args[0] == "generate") return generate(args, out, err);
    if (args[0] == "check") return check(args, out, err);
    if (args[0] == "--help" || args[0] == "-h") return out << usage, 0;
    err << usage;
    return 1;
}

} // namespace gw::adseq
