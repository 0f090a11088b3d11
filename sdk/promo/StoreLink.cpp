// Store addresses of promoted games: recognised, checked, and rewritten for
// the store app or the store's web site.
#include "sdk/promo/StoreLink.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "sdk/settings/TovikSettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace gw {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// `prefix` has to be written in lower case, since only the front of `s` is lowered before the two
// are compared.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// A package name as the stores use it: letters, digits, '_' and '.'.
bool isPackageName(std::string_view id) {
    // The empty test is needed because std::all_of is true for an empty range.
    return !id.empty() && id.size() <= 255 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// `most` limits the number of digits, not the value, so no conversion that could overflow is
// needed and leading zeros are kept.
bool isDigits(std::string_view s, std::size_t most) {
    return !s.empty() && s.size() <= most &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

StoreLinkTarget refused(std::string why) { return {StoreLinkTarget::Kind::Refused, "", std::move(why)}; }

// The query of a store link, split into its parameters ("k=v", or "k" alone)
// with empty ones ("a&&b") left out. Everything from the '?' on is query: a
// '#' there is data of the last value, not a fragment.
std::vector<std::string_view> queryParts(std::string_view query) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= query.size()) {
        std::size_t amp = query.find('&', at);
        if (amp == std::string_view::npos) amp = query.size();
        if (amp > at) parts.push_back(query.substr(at, amp - at));
        at = amp + 1;
    }
    return parts;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A key or value made safe for the query of the opened address: letters,
// digits, "-._~+" and well-formed %XX escapes stay; every other byte ('&',
// '=', '#', '/', '?', spaces, controls, non-ASCII) is percent-encoded, so a
// parameter can only ever be a parameter.
std::string encodedQueryText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+') {
            out += static_cast<char>(c);
        } else if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += text.substr(i, 3);
            i += 2;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The key of a parameter as a store reads it: escapes decoded, no case.
std::string decodedKey(std::string_view part) {
    std::string_view key = part.substr(0, part.find('='));
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 2 < key.size() && isHex(key[i + 1]) && isHex(key[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(key.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += key[i];
        }
    }
    return lower(out);
}

// A store link's app id and the parameters that go with it.
struct StoreQuery {
    std::string idKey; // the key that named the app ("id", "p", "asin")
    std::string id;
    std::string rest; // the other parameters, encoded, each preceded by '&' ("" when none)
};

// The query of a Google Play or Amazon link: exactly one parameter with one of
// `idKeys` whose value passes `valid`, and any others, which are passed on
// encoded. A second app id (or an id key anywhere else) could change the app
// that opens, so it is refused.
bool storeQuery(std::string_view query, std::initializer_list<std::string_view> idKeys,
                bool (*valid)(std::string_view key, std::string_view id), StoreQuery& out) {
    bool found = false;
    for (std::string_view part : queryParts(query)) {
        const std::string key = decodedKey(part);
        if (std::find(idKeys.begin(), idKeys.end(), key) != idKeys.end()) {
            const std::size_t eq = part.find('=');
            if (found || eq == std::string_view::npos || part.substr(0, eq) != key || !valid(key, part.substr(eq + 1)))
                return false;
            found = true;
            out.idKey = key;
            out.id = std::string(part.substr(eq + 1));
            continue;
        }
        const std::size_t eq = part.find('=');
        out.rest += '&';
        out.rest += encodedQueryText(part.substr(0, eq));
        if (eq != std::string_view::npos) out.rest += "=" + encodedQueryText(part.substr(eq + 1));
    }
    return found;
}

bool isPackageId(std::string_view, std::string_view id) { return isPackageName(id); }

// Amazon names an app by its package (p=) or by its ASIN (asin=: ten letters
// or digits).
bool isAmazonId(std::string_view key, std::string_view id) {
    if (key == "p") return isPackageName(id);
    return id.size() == 10 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The query of `link` after `prefix` ("market://details?", compared without
// case), or false when the link does not start so.
bool queryAfter(std::string_view link, std::string_view prefix, std::string_view& query) {
    if (!startsWithNoCase(link, prefix)) return false;
    query = link.substr(prefix.size());
    return true;
}

// The numeric App Store id of itms-apps://HOST[/cc]/app[/name]/idDIGITS[?query]
// with HOST apps.apple.com or itunes.apple.com; the query's parameters are
// passed on encoded.
bool appStoreId(std::string_view link, std::string& id, std::string& query) {
    std::string_view rest = link.substr(std::string_view("itms-apps://").size());
    const std::size_t mark = rest.find('?');
    if (mark != std::string_view::npos) {
        for (std::string_view part : queryParts(rest.substr(mark + 1))) {
            const std::size_t eq = part.find('=');
            query += query.empty() ? '?' : '&';
            query += encodedQueryText(part.substr(0, eq));
            if (eq != std::string_view::npos) query += "=" + encodedQueryText(part.substr(eq + 1));
        }
        rest = rest.substr(0, mark);
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string host = lower(rest.substr(0, slash));
    if (host != "apps.apple.com" && host != "itunes.apple.com") return false;
    std::string_view path = rest.substr(slash);
    if (!std::all_of(path.begin(), path.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '_' || c == '.' || c == '-'; }))
        return false;
    const std::size_t last = path.rfind('/');
    std::string_view tail = path.substr(last + 1);
    if (path.find("/app/") == std::string_view::npos || tail.size() < 3 || tail.substr(0, 2) != "id" ||
        !isDigits(tail.substr(2), 12))
        return false;
    id = std::string(tail.substr(2));
    return true;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // For "  ab " the first kept index is 2 and the last is 3, so the length is 3 + 1 - 2 = 2.
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
}

} // namespace

StoreLinkTarget resolveStoreLink(const std::string& given, RuntimePlatform platform, const StoreWebBases& bases) {
    using Kind = StoreLinkTarget::Kind;
    const std::string link = trimmed(given);
    std::string_view query;
    StoreQuery q;
    if (startsWithNoCase(link, "market://")) {
        if (!queryAfter(link, "market://details?", query) || !storeQuery(query, {"id"}, isPackageId, q))
            return refused("a Google Play link is market://details?id= and a package name "
                           "(letters, digits, '_' and '.'), once, with any other parameters after it");
        const std::string tail = "details?id=" + q.id + q.rest;
        if (platform == RuntimePlatform::Android) return {Kind::StoreApp, "market://" + tail, ""};
        return {Kind::WebPage, bases.googlePlay + "/store/apps/" + tail, ""};
    }
    if (startsWithNoCase(link, "amzn://")) {
        if (!queryAfter(link, "amzn://apps/android?", query) || !storeQuery(query, {"p", "asin"}, isAmazonId, q))
            return refused("an Amazon Appstore link is amzn://apps/android?p= and a package name (letters, digits, "
                           "'_' and '.') or ?asin= and the app's ten-character ASIN, once, with any other "
                           "parameters after it");
        const std::string tail = "android?" + q.idKey + "=" + q.id + q.rest;
        if (platform == RuntimePlatform::Android) return {Kind::StoreApp, "amzn://apps/" + tail, ""};
        return {Kind::WebPage, bases.amazon + "/gp/mas/dl/" + tail, ""};
    }
    if (startsWithNoCase(link, "itms-apps://")) {
        std::string id, appQuery;
        if (!appStoreId(link, id, appQuery))
            return refused("an App Store link is itms-apps://apps.apple.com/app/id and the app's number");
        if (platform == RuntimePlatform::IPhonePlayer)
            return {Kind::StoreApp, "itms-apps://apps.apple.com/app/id" + id + appQuery, ""};
        return {Kind::WebPage, bases.appStore + "/app/id" + id + appQuery, ""};
    }
    return {Kind::AsGiven, given, ""};
}

void openStoreLink(App& app, Log& log, const StoreWebBases& bases, const std::string& link) {
    StoreLinkTarget target = resolveStoreLink(link, app.platform(), bases);
    if (target.kind == StoreLinkTarget::Kind::Refused) {
        log.error("refused to open " + quotedForLog(trimmed(link), 200) + ": " + target.why);
        // Nothing may be opened after a refusal: `url` is empty then.
        return;
    }
    app.OpenURL(target.url);
}

void openPromoLink(Context& ctx, const std::string& link) {
    const TovikSettings& s = tovikSettings(ctx);
    // The bases are filled by position, so their order must follow the fields of StoreWebBases; as
    // all three are strings, a swap would still compile.
    openStoreLink(ctx.app(), ctx.log(), {s.googlePlayWebBase, s.amazonWebBase, s.appStoreWebBase}, link);
}

} // namespace gw
