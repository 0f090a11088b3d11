// Console lines for commands that name a thing slightly wrong or do nothing:
// the nearest object or command, why a button cannot be pressed, and a note
// when no component of the object hears the contact played on it.
#include "HeadlessApp.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "app/ConsoleCharacter.h"
#include "app/ReferenceCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace gw {
namespace {

// Plays a list of console lines against one headless app that has loaded the skeleton level, and
// compares what each writes to standard error. The cases share that app and run in the order
// written, so an earlier one can prepare a later one: retagging Level1/Special as "ground" is what
// makes the following contact stay answer with a note, and the last case puts "Ground" back. A
// closing check outside the list covers a walk that writes two messages.
TEST(ConsoleHints, SlipsOfAScriptGetTheMeantNameOrANote) {
    const std::filesystem::path prefs = test::testPrefsFile("console-hints");
    Options options = test::headlessOptions(prefs.string());
    options.fresh = true;
    AppHost host(options, test::offlineSettings());
    host.start();
    std::ostringstream out, err;
    Console console(host, out, err);
    addCharacterCommands(console, host);
    addFieldsCommand(console, host);
    console.runLine("scene " GW_SOURCE_DIR "/tests/scenarios/levels/skeleton.json", 1);
    console.runLine("frames 1", 2);
    // Stops the test if loading the level or its first frame reported something. The cases name
    // objects of that level, so without it each of them could fail for a reason that has nothing
    // to do with its hint.
    ASSERT_EQ(err.str(), "");
    // The text is compared for equality, with its final line break, so a changed word or an
    // additional message fails the case. An empty text demands silence, as for the contact exit
    // that DigGround does hear.
    struct Case {
        const char* line;
        std::string says; // what the line writes to standard error, "" for nothing
    } cases[] = {
        {"contact enter Level1/Player Level1/Special",
         "console note: line 3: no component of Level1/Player hears a contact enter (DigGround hears stay and exit); "
         "nothing happened\n"},
        {"contact stay Level1/Special Level1/Player",
         "console note: line 3: no component of Level1/Special hears a contact stay; Level1/Player has what hears "
         "it: contact stay Level1/Player Level1/Special\n"},
        {"contact enter Level1/Special Level1/Player",
         "console note: line 3: no component of Level1/Special hears a contact enter; on Level1/Player: DigGround "
         "hears stay and exit\n"},
        {"contact exit Level1/Player Level1/Special", ""},
        {"contact stay Level1/Player Level1/Truck",
         "console note: line 3: Level1/Truck is inactive, so there is no contact\n"},
        {"walkto Level1/Spcial", "console error: line 3: no object Level1/Spcial (did you mean \"Level1/Special\"?)\n"},
        {"walkto Level1/Progress",
         "console error: line 3: no object Level1/Progress: \"Level1\" has no child \"Progress\" (did you mean "
         "\"Level1/HUD/Progress\"?)\n"},
        {"set Level1/Counter GenericCounter.FillImage \"@Level1/Progress\"",
         "console error: line 3: reference \"@Level1/Progress\" does not resolve: \"Level1\" has no child \"Progress\" "
         "(did you mean \"@Level1/HUD/Progress\"?)\n"},
        {"fields DigSpot", "console error: line 3: \"DigSpot\" is a template, not a component type: an object uses it "
                           "with \"template\": \"DigSpot\" (`parts DigSpot` lists its parts)\n"},
        {"fields GameObject",
         "console error: line 3: GameObject is no component type: every object answers GameObject.name, "
         "GameObject.tag and GameObject.activeSelf (get and set) and GameObject.SetActive (call, with true or "
         "false)\n"},
        {"fields Transform", "console error: line 3: Transform is no component type: every object answers "
                             "Transform.localPosition, Transform.localEulerAngles, Transform.localScale and "
                             "Transform.position (get and set)\n"},
        {"press Level1/HUD/btnDig", "console error: line 3: Level1/HUD/btnDig cannot be pressed: it is inactive\n"},
        {"contac stay Level1/Player Level1/Special", "console error: line 3: unknown command \"contac\" (did you mean "
                                                     "\"contact\"?)\n"},
        {"set Level1/Special GameObject.tag \"ground\"", ""},
        {"contact stay Level1/Player Level1/Special",
         "console note: line 3: DigGround.Tag is \"Ground\", and Level1/Special is tagged \"ground\"; it answers only "
         "objects tagged \"Ground\"\n"},
        {"set Level1/Special GameObject.tag \"Ground\"", ""},
    };
    for (const Case& c : cases) {
        // Emptied before each line, since the stream keeps all that was written to it; otherwise a
        // case would also see the messages of the cases before it.
        err.str("");
        console.runLine(c.line, 3);
        EXPECT_EQ(err.str(), c.says) << c.line;
    }
    // A walk to an object the player is not shown is a note, also when the walk then fails.
    err.str("");
    console.runLine("walkto Level1/Truck 0.2", 4);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: it gives 0 when the output begins with the note and then the error, and npos
    // otherwise. Whatever follows "0.2 s" is left open.
    EXPECT_EQ(err.str().rfind("console note: line 4: Level1/Truck is inactive: the walk goes to a place the player is "
                              "not shown\nconsole error: line 4: walkto Level1/Truck: not there after 0.2 s",
                              0),
              0u)
        << err.str();
    std::filesystem::remove(prefs);
}

} // namespace
} // namespace gw
