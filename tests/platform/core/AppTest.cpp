// App services: which addresses may be opened.
#include "platform/core/App.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

TEST(AppTest, OnlyHttpAndHttpsAddressesAreOpened) {
    Log log;
    App app(AppSettings{}, log); // headless: records, launches nothing
    const char* accepted[] = {"https://play.google.com/store/apps/details?id=x", "HTTP://example.org/a b"};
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
    auto opened = app.takeOpenedUrls();
    ASSERT_EQ(opened.size(), 1u) << "an address with a space is refused too";
    EXPECT_EQ(opened[0], accepted[0]);
    EXPECT_EQ(log.take().size(), std::size(refused) + 1) << "one error line per refused address";
    EXPECT_TRUE(app.takeOpenedUrls().empty());
}

} // namespace
} // namespace gw
