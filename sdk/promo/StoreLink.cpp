// Store addresses of promoted games: recognised, checked, and rewritten for
// the store app or the store's web site.
#include "sdk/promo/StoreLink.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "sdk/settings/TovikSettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

// The package name after `prefix` ("market://details?id=", compared without
// case), or false.
bool packageAfter(std::string_view link, std::string_view prefix, std::string& id) {
    // The id keeps the letter case it has in the link; only the prefix is compared without case.
    // `id` is written even when its check then fails, so a caller may use it only after true.
    if (!startsWithNoCase(link, prefix)) return false;
    id = std::string(link.substr(prefix.size()));
    return isPackageName(id);
}

// The numeric App Store id of itms-apps://HOST[/cc]/app[/name]/idDIGITS[?query]
// with HOST apps.apple.com or itunes.apple.com.
bool appStoreId(std::string_view link, std::string& id) {
    // The caller must have matched the scheme already, as resolveStoreLink does: it is cut off by
    // length alone, and substr throws when the link is shorter than that.
    std::string_view rest = link.substr(std::string_view("itms-apps://").size());
    const std::size_t query = rest.find('?');
    // The query is checked, then dropped before the path is split, so the id can come only from
    // the path.
    if (query != std::string_view::npos) {
        std::string_view q = rest.substr(query + 1);
        if (!std::all_of(q.begin(), q.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '=' || c == '&' || c == '_' || c == '.' || c == '-';
            }))
            return false;
        rest = rest.substr(0, query);
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string host = lower(rest.substr(0, slash));
    if (host != "apps.apple.com" && host != "itunes.apple.com") return false;
    // The path keeps its leading slash, so "/app/" is found in "/app/id42" as well as in
    // "/us/app/name/id42", and the rfind below finds at least that slash.
    std::string_view path = rest.substr(slash);
    if (!std::all_of(path.begin(), path.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '_' || c == '.' || c == '-'; }))
        return false;
    const std::size_t last = path.rfind('/');
    std::string_view tail = path.substr(last + 1);
    // Three characters are the least an id can have: "id" and one digit. For "/us/app/name/id42"
    // the tail is "id42" and the id becomes "42".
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
    // The trimmed copy serves the scheme tests and the parsing; an address of no known store is
    // returned below from `given`, white space included.
    const std::string link = trimmed(given);
    std::string id;
    if (startsWithNoCase(link, "market://")) {
        if (!packageAfter(link, "market://details?id=", id))
            return refused("a Google Play link is market://details?id= and a package name "
                           "(letters, digits, '_' and '.')");
        if (platform == RuntimePlatform::Android) return {Kind::StoreApp, "market://details?id=" + id, ""};
        return {Kind::WebPage, bases.googlePlay + "/store/apps/details?id=" + id, ""};
    }
    if (startsWithNoCase(link, "amzn://")) {
        if (!packageAfter(link, "amzn://apps/android?p=", id))
            return refused("an Amazon Appstore link is amzn://apps/android?p= and a package name "
                           "(letters, digits, '_' and '.')");
        if (platform == RuntimePlatform::Android) return {Kind::StoreApp, "amzn://apps/android?p=" + id, ""};
        return {Kind::WebPage, bases.amazon + "/gp/mas/dl/android?p=" + id, ""};
    }
    if (startsWithNoCase(link, "itms-apps://")) {
        if (!appStoreId(link, id))
            return refused("an App Store link is itms-apps://apps.apple.com/app/id and the app's number");
        if (platform == RuntimePlatform::IPhonePlayer)
            return {Kind::StoreApp, "itms-apps://apps.apple.com/app/id" + id, ""};
        return {Kind::WebPage, bases.appStore + "/app/id" + id, ""};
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
