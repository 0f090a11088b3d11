// App services: which addresses may be opened, on which platform.
#include "platform/core/App.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

// Checks which addresses the app service lets through, using settings under which openings are
// recorded instead of launched. Each address leaves one of two traces: an opened one is found in
// takeOpenedUrls, a refused one as an error line in the log. Both are emptied by being taken,
// which lets the second test look at one address at a time.
TEST(AppTest, OnlyHttpAndHttpsAddressesAreOpened) {
    Log log;
    AppSettings settings;                       // headless: records, launches nothing
    settings.platform = RuntimePlatform::Other; // no store app of its own
    App app(settings, log);
    // The middle entry passes on its scheme, whose case does not matter, but is refused for the
    // space inside it. So two of these three are opened.
    const char* accepted[] = {"https://play.google.com/store/apps/details?id=x", "HTTP://example.org/a b",
                              "\n    https://example.org/indented\n  "};
    // Besides foreign schemes these hold a scheme with nothing after it, a line break inside the
    // address and an empty string.
    const char* refused[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "market://details?id=x",
                             "-h",
                             "https://",
                             "http://host/\nsecond line",
                             ""};
    app.OpenURL(accepted[0]);
    for (const char* url : refused) app.OpenURL(url);
    app.OpenURL(accepted[1]);
    app.OpenURL(accepted[2]);
    auto opened = app.takeOpenedUrls();
    ASSERT_EQ(opened.size(), 2u) << "an address with a space inside is refused";
    EXPECT_EQ(opened[0], accepted[0]);
    EXPECT_EQ(opened[1], "https://example.org/indented") << "white space around an address is not part of it";
    auto lines = log.take();
    // Seven from the refused list and the one with the inner space make eight; opening an address
    // logs nothing.
    EXPECT_EQ(lines.size(), std::size(refused) + 1) << "one error line per refused address";
    for (const auto& line : lines)
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a refused address starts no line";
    EXPECT_TRUE(app.takeOpenedUrls().empty());
}

TEST(AppTest, StoreLinksGoToTheStoreAppOfTheirPlatformOnly) {
    struct Case {
        const char* url;
        bool android, ios, other; // opened there
    };
    // A store scheme is opened only on its own platform, while a web link to a store page is
    // opened on all three. An intent address is refused even though it names the market scheme in
    // its tail.
    const Case cases[] = {
        {"market://details?id=com.x", true, false, false},
        {"MARKET://details?id=com.x", true, false, false},
        {"amzn://apps/android?p=com.x", true, false, false},
        {"itms-apps://apps.apple.com/app/id123", false, true, false},
        {"https://play.google.com/store/apps/details?id=com.x", true, true, true},
        {"market://details?id=a b", false, false, false},
        {"market://", false, false, false},
        {"intent://details#Intent;scheme=market;end", false, false, false},
        {"file:///etc/passwd", false, false, false},
    };
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer, RuntimePlatform::Other}) {
        Log log;
        AppSettings settings;
        settings.platform = platform;
        App app(settings, log);
        for (const Case& c : cases) {
            const bool expected = platform == RuntimePlatform::Android        ? c.android
                                  : platform == RuntimePlatform::IPhonePlayer ? c.ios
                                                                              : c.other;
            app.OpenURL(c.url);
            auto opened = app.takeOpenedUrls();
            auto lines = log.take();
            // The address is recorded as it was given: MARKET keeps its capitals.
            EXPECT_EQ(opened, expected ? std::vector<std::string>{c.url} : std::vector<std::string>{})
                << c.url << " on " << platformName(platform);
            // Has to stop the test on a mismatch, since lines[0] is read next.
            ASSERT_EQ(lines.size(), expected ? 0u : 1u) << c.url << " on " << platformName(platform);
            if (!expected) {
                EXPECT_EQ(lines[0].text.rfind("refused to open ", 0), 0u) << lines[0].text;
            }
        }
    }
}

} // namespace
} // namespace gw
