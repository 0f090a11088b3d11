// The command line of the groundwork program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gw {

struct Options {
    bool headless = false;
    std::string script = "-"; // "-": standard input
    std::string prefsPath;    // empty: the default under the user's data directory
    bool fresh = false;       // start with empty preferences
    double dt = 1.0 / 60;     // frame step in seconds
    std::string scene;        // first scene; empty: the first in build order
    std::string contentDir;   // empty: the content folder of the source tree
    bool autoplay = false;    // the bot plays level after level (an attract mode in a window)
    bool scriptGiven = false; // --script was on the command line
    bool help = false;
    // --reference [FILE]: write the component reference (Markdown) to FILE, or
    // standard output without one, and end.
    bool reference = false;
    std::string referenceFile;
    // The windowed run (the default without --headless).
    int windowWidth = 1280, windowHeight = 720; // --window WxH
    bool fullscreen = false;
    bool vsync = true;
    int msaa = 4;                // --msaa 0|2|4|8: multisampling of the 3D view
    float renderScale = 1;       // --render-scale S: internal resolution of the 3D view
    bool renderScaleAuto = true; // --render-scale auto (a window's default; offscreen runs draw as given)
    bool renderScaleGiven = false;
    bool watch = false;     // reload the scene when its files change (--watch)
    bool debugDraw = false; // wire boxes over the model (--debug-draw)
    bool offscreen = false; // SDL's offscreen driver; the console drives the frames, every one is rendered
    // End once the first frame has been shown, with one line saying how long
    // the start took (--exit-after-first-frame; what bench_start measures).
    bool exitAfterFirstFrame = false;
};

// Parses argv; on failure returns nothing and fills `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usageText();
// The content folder the options name (default: the source tree's content/).
std::string contentDirOf(const Options& options);
// The folders searched after it for templates, loose scenes and sprites (the SDK's content).
std::vector<std::string> contentPathOf(const Options& options);

} // namespace gw
