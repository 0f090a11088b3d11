// Command-line parsing, strict: an unknown flag or a bad value is an error.
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace gw {

// Fills an Options value in one pass over the arguments, left to right, starting from the struct's
// defaults, so a later --dt or --window replaces an earlier one. The first bad argument ends the
// pass with an error text and no options; main prints that text above the usage text and exits
// with status 2. The flags under "app settings" in the usage text have no branch in the parser:
// main runs applySettingsFlags over the arguments first. The folder functions give main and the
// live reload the paths to read and watch.
const char* usageText() {
    return "usage: groundwork [--headless | --offscreen] [--script FILE] [--prefs PATH] [--fresh] [--dt SECONDS]\n"
           "                  [--scene NAME] [--content DIR] [--window WxH] [--fullscreen] [--vsync on|off]\n"
           "                  [--msaa N] [--render-scale S|auto] [--debug-draw] [--watch] [--exit-after-first-frame]\n"
           "       groundwork --reference [FILE]\n"
           "       groundwork check [--strict] [--content DIR] [FILE|DIR ...]\n"
           "  --headless      run without a window, driven by console commands\n"
           "  --offscreen     render without a display (SDL's offscreen driver), driven by console commands\n"
           "  --window WxH    window size in pixels (default 1280x720)\n"
           "  --fullscreen    full screen at the desktop's resolution\n"
           "  --watch         a saved scene or template file reloads the current scene (level and place kept)\n"
           "  --debug-draw    wire boxes over the model: triggers, colliders, the capsule, markers, the camera's "
           "target\n"
           "  --vsync on|off  wait for the display's refresh (default on)\n"
           "  --msaa 0|2|4|8  multisampling of the 3D view (default 4)\n"
           "  --render-scale S|auto  internal resolution of the 3D view, 0.25 to 1, or auto: lowered\n"
           "                  while frames miss the display's refresh (default: auto in a window, 1 offscreen)\n"
           "  --script FILE   read commands from FILE (\"-\" or none: standard input)\n"
           "  --prefs PATH    preferences file (default: under the user's data directory)\n"
           "  --fresh         start with empty preferences\n"
           "  --dt SECONDS    frame step (default 1/60)\n"
           "  --scene NAME    first scene (default: the first in build order; a name outside\n"
           "                  it opens content/scenes/NAME.json)\n"
           "  --content DIR   content folder (scenes, templates, settings)\n"
           "  --autoplay      the bot plays level after level (then the script, if --script is given)\n"
           "  --exit-after-first-frame  end once the first frame is shown, printing how long the start took\n"
           "  --reference [FILE]  write the component reference (Markdown) to FILE or standard output, and end\n"
           "  check ...       load scenes and templates as the game would and list every slip (exit 1 on an error)\n"
           "app settings (override content/settings.json):\n"
           "  --ads sim|manual            simulated ad networks, or manual ones driven by the console\n"
           "  --studio-url URL            the studio web server's base URL\n"
           "  --json-address URL          ad-sequence document address (\"\": no download)\n"
           "  --bundle-id ID              the application identifier\n"
           "  --platform android|ios|other\n"
           "  --development | --release   the development-build flag\n"
           "  --store google|amazon       the store the build is made for\n";
}

// Nothing here checks that the folder exists. Callers append "/settings.json" or "/scenes" to the
// result.
std::string contentDirOf(const Options& options) {
    return options.contentDir.empty() ? std::string(GW_CONTENT_DIR) : options.contentDir;
}

// The result is the same whatever --content says: that flag moves the main content folder only.
std::vector<std::string> contentPathOf(const Options&) { return {GW_SDK_CONTENT_DIR}; }

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop does not read it
        // again as a flag. Only the end of the list fails; an empty argument counts as a value.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--debug-draw") {
            o.debugDraw = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--vsync") {
            if (!value(v)) return std::nullopt;
            if (v != "on" && v != "off") {
                error = "--vsync needs on or off, not \"" + v + "\"";
                return std::nullopt;
            }
            o.vsync = v == "on";
        } else if (a == "--msaa") {
            if (!value(v)) return std::nullopt;
            if (v != "0" && v != "2" && v != "4" && v != "8") {
                error = "--msaa needs 0, 2, 4 or 8 samples, not \"" + v + "\"";
                return std::nullopt;
            }
            // The check above leaves a single digit, so subtracting '0' gives its number: "8"
            // becomes 8.
            o.msaa = v[0] - '0';
        } else if (a == "--render-scale") {
            if (!value(v)) return std::nullopt;
            // Auto is already the default, so without this mark an explicit `--render-scale auto`
            // would look the same as no flag at all.
            o.renderScaleGiven = true;
            if (v == "auto") {
                o.renderScaleAuto = true;
            } else {
                char* end = nullptr;
                double scale = std::strtod(v.c_str(), &end);
                // The whole text must be a number: "abc" leaves `end` at the start and "0.5x"
                // leaves it on the x. The range is tested as a negation so that NaN, which fails
                // every comparison, is refused too.
                if (end == v.c_str() || *end != '\0' || !(scale >= 0.25 && scale <= 1)) {
                    error = "--render-scale needs auto or a number from 0.25 to 1, not \"" + v + "\"";
                    return std::nullopt;
                }
                o.renderScale = float(scale);
                // Auto starts out true, so a fixed scale has to turn it off.
                o.renderScaleAuto = false;
            }
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            const char* end = v.data() + v.size();
            // For "1280x720" the first read stops on the x with w = 1280, and the second starts
            // after it and must use up the rest. "1280" alone stops at `end`, which is tested
            // before the pointer is read. A number too large for an int comes back as an error.
            auto first = std::from_chars(v.data(), end, w);
            bool ok = first.ec == std::errc() && first.ptr != end && (*first.ptr == 'x' || *first.ptr == 'X');
            if (ok) {
                auto second = std::from_chars(first.ptr + 1, end, h);
                ok = second.ec == std::errc() && second.ptr == end;
            }
            // The lower bound also refuses negative sizes, which from_chars accepts.
            if (!ok || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), not \"" + v + "\"";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--exit-after-first-frame") {
            o.exitAfterFirstFrame = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument elsewhere still gives an error instead
            // of the help.
            o.help = true;
        } else if (a == "--script") {
            // "--script" with no file after it reads standard input, as "-" does.
            bool fileFollows = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
            // Another flag is left for the next turn of the loop: `--script --fresh` reads
            // standard input and still sets fresh. A lone "-" has one dash, so it is taken as the
            // value.
            o.script = fileFollows ? args[++i] : "-";
            // `script` is "-" both by default and when asked for, so this tells the two apart:
            // after --autoplay, main goes on to the commands only when it is set.
            o.scriptGiven = true;
        } else if (a == "--reference") {
            // The same rule as for --script, but with no file the name stays empty, which sends
            // the reference to standard output.
            bool fileFollows = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
            o.reference = true;
            o.referenceFile = fileFollows ? args[++i] : "";
        } else if (a == "--prefs") {
            // The value goes straight into `o`; a failure drops the whole of `o`, so no
            // half-filled options get out.
            if (!value(o.prefsPath)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double dt = std::strtod(v.c_str(), &end);
            // NaN is neither <= 0 nor > 1, so the isfinite test is what refuses it. A step of
            // exactly 1 passes, 0 does not.
            if (end == v.c_str() || *end != '\0' || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                error = "--dt needs a number of seconds above 0 and at most 1, not \"" + v + "\"";
                return std::nullopt;
            }
            o.dt = dt;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Tested after the loop because the two flags may come in either order.
    if (o.headless && o.offscreen) {
        error = "--headless and --offscreen exclude each other (--offscreen renders every frame)";
        return std::nullopt;
    }
    return o;
}

} // namespace gw
