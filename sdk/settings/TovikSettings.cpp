// Reading the settings file, applying command-line flags, and handing the
// settings to a run.
#include "sdk/settings/TovikSettings.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/JsonFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace gw {

namespace {

using Json = nlohmann::json;

bool isWebUrl(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || url.size() <= colon + 3) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return (scheme == "http" || scheme == "https") &&
           std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// A base URL is written without the trailing slash the paths bring.
std::string trimBase(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Looser than a store's package name: whatever is not a space or control character passes, up to
// 256 bytes.
bool isIdentifier(const std::string& id) {
    return !id.empty() && id.size() <= 256 &&
           std::none_of(id.begin(), id.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// `out` is written only for a known word, in exactly this lower-case spelling. applySettingsFlags
// relies on that when it passes the live setting straight in. parseStore and parseAds keep the
// same rule.
bool parsePlatform(const std::string& v, RuntimePlatform& out) {
    if (v == "android") return out = RuntimePlatform::Android, true;
    if (v == "ios") return out = RuntimePlatform::IPhonePlayer, true;
    if (v == "other") return out = RuntimePlatform::Other, true;
    return false;
}

bool parseStore(const std::string& v, AndroidStore& out) {
    if (v == "google") return out = AndroidStore::Google, true;
    if (v == "amazon") return out = AndroidStore::Amazon, true;
    return false;
}

bool parseAds(const std::string& v, AdsMode& out) {
    if (v == "sim") return out = AdsMode::Sim, true;
    if (v == "manual") return out = AdsMode::Manual, true;
    return false;
}

// One key of the file; a value that does not fit is reported and skipped.
class Reader {
public:
    // The log is held by reference and must outlive the reader; the file name is copied.
    Reader(const std::string& file, Log& log) : file_(file), log_(log) {}

    // Returns nothing, so the void methods below can report and leave in one `return bad(...)`.
    void bad(const std::string& key, const std::string& why) { log_.error(file_ + ": " + key + ": " + why); }

    void url(const Json& v, const char* key, std::string& out) {
        // The type is tested first because get<std::string>() throws on a JSON value of another
        // type.
        if (!v.is_string() || !isWebUrl(v.get<std::string>()))
            return bad(key, "expects an http or https address; keeping " + out);
        out = trimBase(v.get<std::string>());
    }
    void text(const Json& v, const char* key, std::string& out, bool secret = false) {
        if (!v.is_string()) return bad(key, "expects a text");
        // A secret skips the identifier check, so it may be empty or contain spaces. Neither
        // message quotes the value, which keeps a secret out of the log.
        if (!secret && !isIdentifier(v.get<std::string>())) return bad(key, "expects an identifier without spaces");
        out = v.get<std::string>();
    }
    void flag(const Json& v, const char* key, bool& out) {
        if (!v.is_boolean()) return bad(key, "expects true or false");
        out = v.get<bool>();
    }
    // Reads a setting that is one of a few words. The parser works on a local value, so `out`
    // changes only on success, and `choices` supplies the end of the error text.
    template <class T>
    void word(const Json& v, const char* key, T& out, bool (*parse)(const std::string&, T&), const char* choices) {
        T parsed{};
        if (!v.is_string() || !parse(v.get<std::string>(), parsed)) return bad(key, std::string("expects ") + choices);
        out = parsed;
    }
    void number(const Json& v, const std::string& key, double& out, double lo, double hi) {
        // Both limits are allowed values. The finite test is separate because a NaN is neither
        // below `lo` nor above `hi` and would pass the comparisons.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
            std::ostringstream range;
            range << "expects a number from " << lo << " to " << hi;
            return bad(key, range.str());
        }
        out = v.get<double>();
    }

private:
    std::string file_;
    Log& log_;
};

// Keys are applied one at a time, so a bad or absent one leaves its own default and does not
// disturb the others.
void readSimAds(Reader& r, const Json& v, SimAdSettings& sim) {
    if (!v.is_object()) return r.bad("simAds", "expects an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string key = "simAds." + it.key();
        if (it.key() == "fillRate")
            r.number(*it, key, sim.fillRate, 0, 1);
        else if (it.key() == "loadLatency")
            r.number(*it, key, sim.loadLatency, 0, 3600);
        else if (it.key() == "showSeconds")
            r.number(*it, key, sim.showSeconds, 0, 3600);
        else if (it.key() == "seed") {
            // The range is checked on 64 bits before the cast; 4294967296 would otherwise wrap to
            // 0 where unsigned has 32 bits. Negative numbers and fractions already fail
            // is_number_unsigned.
            if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu)
                r.bad(key, "expects a whole number from 0 to 4294967295");
            else
                sim.seed = static_cast<unsigned>(it->get<std::uint64_t>());
        } else if (it.key() == "kinoraSupported")
            r.flag(*it, key.c_str(), sim.kinoraSupported);
        else
            r.bad(key, "unknown setting");
    }
}

} // namespace

// Starts from the defaults and overwrites a field only when its value has passed its check, so the
// result is complete even after errors. The log tells the caller that something was wrong; the
// return value does not.
TovikSettings loadSettings(const std::string& path, Log& log) {
    TovikSettings s;
    Json root;
    std::string why;
    if (!readJsonFile(path, root, why)) {
        log.error("settings: " + path + " " + why + "; using the defaults");
        return s;
    }
    if (!root.is_object()) {
        log.error("settings: " + path + " is not a JSON object; using the defaults");
        return s;
    }
    Reader r(path, log);
    // nlohmann::json keeps object keys sorted, so errors appear in key order, not in the order of
    // the file.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = *it;
        if (k == "studioUrl")
            r.url(v, "studioUrl", s.studioUrl);
        else if (k == "googlePlayWebBase")
            r.url(v, "googlePlayWebBase", s.googlePlayWebBase);
        else if (k == "amazonWebBase")
            r.url(v, "amazonWebBase", s.amazonWebBase);
        else if (k == "appStoreWebBase")
            r.url(v, "appStoreWebBase", s.appStoreWebBase);
        else if (k == "bundleId")
            r.text(v, "bundleId", s.bundleId);
        else if (k == "platform")
            r.word(v, "platform", s.platform, parsePlatform, "android, ios or other");
        else if (k == "development")
            r.flag(v, "development", s.development);
        else if (k == "store")
            r.word(v, "store", s.store, parseStore, "google or amazon");
        else if (k == "mobvistaApiKey")
            r.text(v, "mobvistaApiKey", s.mobvistaApiKey, /*secret=*/true);
        else if (k == "ads")
            r.word(v, "ads", s.ads, parseAds, "sim or manual");
        else if (k == "jsonAddress") {
            // Three outcomes differ here: null leaves the scene's own address in force, ""
            // replaces it with no download, and an address replaces it. The empty text is tested
            // apart because isWebUrl refuses it. The address is stored whole, without trimBase, as
            // it is not a base for paths.
            if (v.is_null())
                s.jsonAddress.reset();
            else if (v.is_string() && (v.get<std::string>().empty() || isWebUrl(v.get<std::string>())))
                s.jsonAddress = v.get<std::string>();
            else
                r.bad(k, "expects null, \"\" or an http or https address");
        } else if (k == "simAds")
            readSimAds(r, v, s.simAds);
        else if (!k.empty() && k[0] == '_')
            continue; // comments
        else
            r.bad(k, "unknown setting");
    }
    return s;
}

// On false `args` is unchanged, because the remaining arguments are moved into it only at the end,
// but flags handled before the bad one have already altered `s`. When a flag is repeated, the last
// one wins.
bool applySettingsFlags(TovikSettings& s, std::vector<std::string>& args, std::string& why) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Takes the value after '=' if there is one, otherwise the next argument. `i` is captured
        // by reference, so ++i also makes the loop skip that argument: for "--ads manual" at index
        // 2, the loop goes on at 4. The next argument is taken even if it looks like a flag.
        auto value = [&](std::string& out) {
            if (inlineValue) return out = *inlineValue, true;
            if (i + 1 >= args.size()) return why = flag + " needs a value", false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--ads") {
            if (!value(v)) return false;
            if (!parseAds(v, s.ads)) return why = "--ads expects sim or manual", false;
        } else if (flag == "--studio-url") {
            if (!value(v)) return false;
            if (!isWebUrl(v)) return why = "--studio-url expects an http or https address", false;
            s.studioUrl = trimBase(v);
        } else if (flag == "--json-address") {
            if (!value(v)) return false;
            // An empty value is valid here and means no download; it can be given as
            // "--json-address=".
            if (!v.empty() && !isWebUrl(v))
                return why = "--json-address expects \"\" or an http or https address", false;
            s.jsonAddress = v;
        } else if (flag == "--bundle-id") {
            if (!value(v)) return false;
            if (!isIdentifier(v)) return why = "--bundle-id expects an identifier without spaces", false;
            s.bundleId = v;
        } else if (flag == "--platform") {
            if (!value(v)) return false;
            if (!parsePlatform(v, s.platform)) return why = "--platform expects android, ios or other", false;
        } else if (flag == "--store") {
            if (!value(v)) return false;
            if (!parseStore(v, s.store)) return why = "--store expects google or amazon", false;
        } else if (flag == "--development" && !inlineValue) {
            // This flag and --release take no value: with an '=' they do not match and stay in
            // `args`.
            s.development = true;
        } else if (flag == "--release" && !inlineValue) {
            s.development = false;
        } else {
            // The argument is kept as it was given, since `flag` may have lost its "=value" part.
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    return true;
}

// Writes these three facts only; whatever else `app` holds stays as the caller set it.
void fillAppSettings(const TovikSettings& s, AppSettings& app) {
    app.platform = s.platform;
    app.applicationIdentifier = s.bundleId;
    app.isDevelopmentBuild = s.development;
}

// The ad settings are stored twice, in the run's TovikSettings and in AdsSetup. Both are copies,
// so changing `s` afterwards has no effect on the run.
void installSettings(Context& ctx, const TovikSettings& s) {
    ctx.get<TovikSettings>() = s;
    AdsSetup& setup = ctx.get<AdsSetup>();
    setup.mode = s.ads;
    setup.sim = s.simAds;
}

// Hands out the context's own object, not a copy, so the reference must not be used after the
// context is gone.
const TovikSettings& tovikSettings(Context& ctx) { return ctx.get<TovikSettings>(); }

} // namespace gw
