// The log's tail as a text: the last lines as the console lists them, kept
// whatever reads the log, cut to width and safe from markup; bad settings and
// a missing text are one error line each.
#include "platform/ui/LogTail.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <functional>

namespace gw {
namespace {

struct LogTailTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);

    // An object with a Text (unless `withText` is false) and a LogTail that
    // `configure` sets up before the object is created.
    LogTail* tail(const std::function<void(LogTail&)>& configure = {}, bool withText = true) {
        auto o = ctx.newObject("Tail");
        o->SetActive(false);
        GameObject* obj = ctx.attach(std::move(o), nullptr, &scene);
        if (withText) obj->addComponent<Text>();
        auto* t = obj->addComponent<LogTail>();
        if (configure) configure(*t);
        obj->SetActive(true);
        return t;
    }
    std::string shown(LogTail* t) { return t->gameObject().getComponent<Text>()->text; }
};

TEST_F(LogTailTest, ShowsTheLastLinesAsTheConsoleListsThemWhateverReadsTheLog) {
    LogTail* t = tail([](LogTail& l) {
        l.lines = 3;
        l.errorColor = {1, 0, 0, 1};
    });
    log.info("one");
    log.info("two");
    log.error("three");
    log.info("four");
    log.take(); // the console's `log` empties the buffer; the tail keeps its lines
    ctx.frame(0.1);
    EXPECT_EQ(shown(t), "log: two\n<color=#ff0000ff>error: three</color>\nlog: four");
    log.info("five");
    ctx.frame(0.1);
    EXPECT_EQ(shown(t), "<color=#ff0000ff>error: three</color>\nlog: four\nlog: five");
}

TEST_F(LogTailTest, LinesAreCutToWidthAndNeverReadAsMarkup) {
    LogTail* t = tail([](LogTail& l) {
        l.lines = 1;
        l.columns = 10;
    });
    struct Case {
        std::string line, shown;
    };
    for (const Case& c :
         {Case{"0123456789", "log: 0123456789"}, Case{"0123456789A", "log: 0123456789..."},
          Case{"<b>not bold</b>", "log: \xe2\x80\xb9"
                                  "b>not bol..."},
          Case{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
               "log: \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9..."},
          Case{"a\nb\tc", "log: a b c"}}) {
        log.info(c.line);
        ctx.frame(0.1);
        EXPECT_EQ(shown(t), c.shown) << c.line;
    }
}

TEST_F(LogTailTest, BadSettingsAndAMissingTextAreOneLineEach) {
    LogTail* t = tail([](LogTail& l) {
        l.lines = 0;
        l.columns = 2;
    });
    EXPECT_EQ(t->lines, 1);
    EXPECT_EQ(t->columns, 8);
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "LogTail on Tail: lines 0 is outside 1..256; 1 show");
    EXPECT_EQ(lines[1].text, "LogTail on Tail: columns 2 is below 8; 8 show");

    tail({}, false);
    for (int i = 0; i < 3; ++i) log.info("line"), ctx.frame(0.1);
    std::vector<std::string> errors;
    for (const LogLine& l : log.take())
        if (l.error) errors.push_back(l.text);
    EXPECT_EQ(errors, std::vector<std::string>{"LogTail on Tail: its object has no Text; the log shows nowhere"})
        << "said once, not every frame";
}

} // namespace
} // namespace gw
