// `shot FILE.png`: writes the current frame as a person would see it;
// `debugdraw on|off`: wire boxes over it.
#include "app/ConsoleRender.h"

#include "app/Console.h"
#include "app/GameView.h"

namespace gw {

// Adds `shot` and `debugdraw`, which both act on the GameView captured here; it may be null and
// must otherwise outlive the commands. Without a view `shot` fails, since no picture can be
// written, but `debugdraw` only leaves a note and succeeds, so a script that switches the boxes on
// also runs headless. The words are checked before the view, so a wrong call gives the same
// message in both kinds of run.
void addRenderCommands(Console& console, AppHost& host, GameView* view) {
    console.describe("shot", "shot FILE.png", "write the current frame as a PNG picture (--offscreen runs)");
    console.addCommand("shot",
                       [&host, view](const std::vector<std::string>& words, const std::string&, std::string& why) {
                           if (words.size() != 1) return why = "shot needs one file name (FILE.png)", false;
                           const std::string& path = words[0];
                           // The length test must come first, as compare would throw on a name
                           // shorter than four characters. It also refuses a bare ".png"; "a.png"
                           // is the shortest name accepted, and ".PNG" is not.
                           if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
                               return why = "shot writes PNG files: the name must end in .png", false;
                           if (!view)
                               return why = "shot: there is no renderer in a --headless run (use --offscreen)", false;
                           return view->shot(host.ctx(), path, why);
                       });
    console.describe("debugdraw", "debugdraw on|off",
                     "wire boxes over the model: triggers, colliders, the capsule, markers, the camera's target");
    console.addCommand(
        "debugdraw", [&console, view](const std::vector<std::string>& words, const std::string&, std::string& why) {
            if (words.size() != 1 || (words[0] != "on" && words[0] != "off"))
                return why = "usage: debugdraw on|off", false;
            if (view)
                view->setDebugDraw(words[0] == "on");
            else
                console.note("nothing is drawn in a --headless run (use --offscreen to see the boxes in a shot)");
            return true;
        });
}

} // namespace gw
