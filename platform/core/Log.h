// Log lines, plain and error. Everything the game reports goes through here;
// the sink decides where lines end up (standard error, a test's capture, both).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

struct LogLine {
    bool error = false;
    std::string text;
};

// A log that outlives any single run of the app, so a console `restart`
// keeps the lines a script has not read yet.
class Log {
public:
    void info(const std::string& text) { write(false, text); }
    void error(const std::string& text) { write(true, text); }

    // Lines written since the last call; the buffer is emptied.
    std::vector<LogLine> take();
    // Lines written so far, without emptying the buffer.
    std::vector<LogLine> lines() const;
    // The last `count` lines written (at most recentCapacity), oldest first,
    // whatever take() has emptied: what a view of the log's tail shows.
    static constexpr std::size_t recentCapacity = 256;
    std::vector<LogLine> recent(std::size_t count) const;
    // How many lines have been written so far: a view redraws when it moves.
    std::uint64_t written() const;
    // Also echo every line to standard error as "log: TEXT" / "error: TEXT".
    void setEcho(bool echo) { echo_ = echo; }
    // Called for every line as it is written (tests use it to watch live).
    void setListener(std::function<void(const LogLine&)> listener) { listener_ = std::move(listener); }

private:
    void write(bool error, const std::string& text);

    mutable std::mutex mutex_; // ad clients may log from their own threads
    std::vector<LogLine> lines_;
    std::deque<LogLine> recent_;
    std::uint64_t written_ = 0;
    bool echo_ = false;
    std::function<void(const LogLine&)> listener_;
};

// A value from outside as a log line quotes it: in double quotes, control characters escaped (\x0a)
// so that it cannot start a line of its own, and cut after `limit` bytes (never inside a UTF-8
// character, "..." marks the cut) so that a long one cannot flood the log.
std::string quotedForLog(std::string_view value, std::size_t limit);

} // namespace gw
