// The console's `get` prints any field's value as one valid line, also a text
// that holds bytes that are not UTF-8 (they print as U+FFFD) or line breaks.
#include "HeadlessApp.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gw {
namespace {

TEST(ConsoleValueLine, ATextThatIsNotUtf8PrintsAsOneValidLine) {
    const std::filesystem::path prefs = test::testPrefsFile("console-value");
    Options options = test::headlessOptions(prefs.string());
    options.fresh = true;
    options.scene = "Gameplay";
    AppHost host(options, test::offlineSettings());
    host.start();
    std::ostringstream out, err;
    Console console(host, out, err);
    console.runLine("frames 1", 1);
    Text* text = host.ctx().findByPath("Canvas/pnBriefing/txtMission")->getComponent<Text>();
    ASSERT_NE(text, nullptr);
    text->text = "a\xED\xA0\x80"
                 "b\nc\xFF";
    console.runLine("get Canvas/pnBriefing/txtMission Text.text", 2);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "Text.text = \"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                         "b\\nc\xEF\xBF\xBD\"\n");
    std::filesystem::remove(prefs);
}

} // namespace
} // namespace gw
