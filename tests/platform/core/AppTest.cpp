// App services: which addresses may be opened.
#include "platform/core/App.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

TEST(AppTest, OnlyHttpAndHttpsAddressesAreOpened) {
    Log log;
    App app(AppSettings{}, log); // headless: records, launches nothing
    const char* accepted[] = {"https://play.google.com/store/apps/details?id=x", "HTTP://example.org/a b",
                              "\n    https://example.org/indented\n  "};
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
    EXPECT_EQ(lines.size(), std::size(refused) + 1) << "one error line per refused address";
    for (const auto& line : lines)
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a refused address starts no line";
    EXPECT_TRUE(app.takeOpenedUrls().empty());
}

} // namespace
} // namespace gw
