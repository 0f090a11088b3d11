// The log's tail as a text: the last lines, cut to width, error lines tinted.
#include "platform/ui/LogTail.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gw {

namespace {
// "#RRGGBBAA" for a colour tag.
std::string hexColor(Color c) {
    // Clamping first keeps every channel to two hex digits: the default error colour (1, 0.45,
    // 0.4, 1) gives #ff7366ff, since 0.45 * 255 = 114.75 rounds to 115, hex 73.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// One log line as the tail shows it: at most `columns` characters (UTF-8
// characters, never cut inside one), control characters as spaces, and '<'
// as a look-alike, since a text reads '<' as the start of a markup tag.
std::string shownLine(const std::string& text, std::size_t columns) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes look like 10xxxxxx and are not counted, so the cut below can
        // fall only where a new character begins.
        const bool starts = (c & 0xc0) != 0x80;
        // Tested before counting, so a line of exactly `columns` characters ends without the dots;
        // they appear only when one more character follows.
        if (starts && count == columns) return out + "...";
        if (starts) ++count;
        if (c == '<')
            out += "\xe2\x80\xb9"; // U+2039
        else if (c < 0x20 || c == 0x7f)
            out += ' ';
        else
            out += static_cast<char>(c);
    }
    return out;
}
} // namespace

void LogTail::awake() {
    const int most = static_cast<int>(Log::recentCapacity);
    if (lines < 1 || lines > most) {
        ctx().log().error("LogTail on " + gameObject().path() + ": lines " + std::to_string(lines) + " is outside 1.." +
                          std::to_string(most) + "; " + std::to_string(std::clamp(lines, 1, most)) + " show");
        lines = std::clamp(lines, 1, most);
    }
    if (columns < 8) {
        ctx().log().error("LogTail on " + gameObject().path() + ": columns " + std::to_string(columns) +
                          " is below 8; 8 show");
        columns = 8;
    }
}

Text* LogTail::target() {
    Text* text = gameObject().getComponent<Text>();
    // `update` comes here every frame while the Text is missing; the flag keeps the error from
    // being logged each time.
    if (!text && !reported_) {
        reported_ = true;
        ctx().log().error("LogTail on " + gameObject().path() + ": its object has no Text; the log shows nowhere");
    }
    return text;
}

std::string LogTail::render() const {
    std::string out;
    // The limits are applied again because both fields are public and may change after `awake`; a
    // negative count would turn into a huge one in the cast.
    for (const LogLine& line : ctx().log().recent(static_cast<std::size_t>(std::max(lines, 1)))) {
        if (!out.empty()) out += '\n';
        // The cut is made before the colour tag and the prefix are added, so neither uses up
        // columns and no tag is ever cut in half.
        const std::string shown = shownLine(line.text, static_cast<std::size_t>(std::max(columns, 8)));
        if (line.error)
            out += "<color=" + hexColor(errorColor) + ">error: " + shown + "</color>";
        else
            out += "log: " + shown;
    }
    return out;
}

void LogTail::update() {
    const std::uint64_t written = ctx().log().written();
    // `shown_` starts at the largest 64-bit value, which no real count reaches, so the first
    // update writes the Text even when the log is empty.
    if (written == shown_) return;
    Text* text = target();
    if (!text) return;
    // Stored only once a Text is found: one added to the object later still receives the lines
    // logged before it came.
    shown_ = written;
    text->text = render();
}

void LogTail::describe(Describe<LogTail>& d) {
    d.purpose("A text that shows the run's last `lines` log lines, newest at the bottom, each cut to `columns` "
              "characters; error lines in `errorColor`. For developer scenes such as the SDK test bench.")
        .reacts(Moment::EveryFrame, "rewrites the Text on its object when new lines have been logged.")
        .note("Needs a Text on the same object.");
    d.field("lines", &LogTail::lines).field("columns", &LogTail::columns).field("errorColor", &LogTail::errorColor);
}

GW_COMPONENT(LogTail)

} // namespace gw
