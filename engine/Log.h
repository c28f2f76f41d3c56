#pragma once
// The engine's log and error log: plain text lines kept in memory (numbered, for the driver and for
// tests), echoed to a console stream and appended to a file in the data folder. Safe to call from any
// thread; the ad stand-in logs from its own.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    std::uint64_t n = 0;  // 0-based running number, never reused in a run
    LogLevel level = LogLevel::Info;
    std::string category;  // empty for the game's own messages
    std::string text;
};

class Log {
public:
    // A line under construction; written when it goes out of scope.
    class Stream {
    public:
        Stream(LogLevel level, std::string_view category) : level_(level), category_(category) {}
        Stream(const Stream&) = delete;
        ~Stream() { Log::Write(level_, category_, out_.str()); }
        template <typename T>
        Stream& operator<<(const T& v) {
            out_ << v;
            return *this;
        }

    private:
        LogLevel level_;
        std::string category_;
        std::ostringstream out_;
    };

    static Stream Info(std::string_view category = {}) { return Stream(LogLevel::Info, category); }
    static Stream Warn(std::string_view category = {}) { return Stream(LogLevel::Warning, category); }
    static Stream Error(std::string_view category = {}) { return Stream(LogLevel::Error, category); }

    static void Write(LogLevel level, std::string_view category, std::string_view text);

    // Where lines go besides memory. Console: stdout, stderr or nullptr (the driver owns stdout).
    static void SetConsole(std::FILE* info, std::FILE* errors);
    // Appends to path (empty: no file). Once the file reaches maxBytes it becomes "<path>.old", replacing
    // the one before, and a new file starts: one old log is kept.
    static constexpr std::uintmax_t kDefaultMaxFileBytes = 1u << 20;
    static void SetFile(const std::string& path, std::uintmax_t maxBytes = kDefaultMaxFileBytes);
    static void SetMemoryLimit(std::size_t lines);

    static std::vector<LogLine> Since(std::uint64_t n);
    static std::uint64_t Next();
    static std::size_t Count(LogLevel level);                   // since the last Clear
    static bool Contains(std::string_view text);                // any line holds text
    static std::size_t CountContaining(std::string_view text);  // lines holding text
    static void Clear();                                        // memory only; numbers go on
};

// Formatting the way the game's messages show values.
std::string FormatBool(bool v);     // "True" / "False"
std::string FormatFloat(double v);  // shortest text that reads back to the same float
std::string FormatFloat(float v);

}  // namespace engine
