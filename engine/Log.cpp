/*
 * Keeps one process-wide log state behind a mutex and sends each written line to the console, the
 * file and memory in turn. Write does all three under one lock, so lines from several threads come
 * out whole and in number order. The readers copy or count under the same lock and never hand out
 * references into the deque. Helpers that format values sit at the end and use no shared state.
 */
#include "engine/Log.h"

#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    std::size_t limit = 20000;
    std::uint64_t next = 0;
    std::size_t counts[3] = {0, 0, 0};
    std::FILE* info = stdout;
    std::FILE* errors = stderr;
    std::ofstream file;
    std::string path;
    std::uintmax_t maxFileBytes = Log::kDefaultMaxFileBytes;
    std::uintmax_t fileBytes = 0;
};

// The full file moves to "<path>.old" (replacing the older one) and a new one starts, so the log
// never holds more than twice the limit on disk. Called with the state locked.
void OpenFile(LogState& s) {
    std::error_code ec;
    s.fileBytes = std::filesystem::file_size(s.path, ec);
    // A file that does not exist yet gives an error here and counts as empty.
    if (ec) s.fileBytes = 0;
    if (s.fileBytes >= s.maxFileBytes) {
        // The rename has to come before the open below, or the stream would go on writing to the
        // renamed file.
        std::filesystem::rename(s.path, s.path + ".old", ec);
        s.fileBytes = 0;
    }
    s.file.open(s.path, std::ios::app);
}

LogState& State() {
    static LogState* s = new LogState();  // never destroyed: threads may log during shutdown
    return *s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view category, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    LogLine line{s.next++, level, std::string(category), std::string(text)};
    std::string shown = category.empty() ? line.text : "[" + line.category + "] " + line.text;
    std::FILE* console = level == LogLevel::Info ? s.info : s.errors;
    if (console) {
        std::fprintf(console, "%s\n", shown.c_str());
        // Warnings and errors are flushed at once, so they are not left in the buffer if the
        // process dies.
        if (level != LogLevel::Info) std::fflush(console);
    }
    if (s.file.is_open()) {
        const char* name = LogLevelName(level);
        s.file << name << '\t' << shown << '\n';
        s.file.flush();
        // Counted by hand to avoid asking the file system for each line; the 2 is the tab and the
        // newline. An "error" line showing 10 characters adds 5 + 10 + 2 = 17.
        s.fileBytes += std::char_traits<char>::length(name) + shown.size() + 2;
        if (s.fileBytes >= s.maxFileBytes) {
            s.file.close();
            OpenFile(s);
        }
    }
    ++s.counts[static_cast<int>(level)];
    s.lines.push_back(std::move(line));
    while (s.lines.size() > s.limit) s.lines.pop_front();
}

void Log::SetConsole(std::FILE* info, std::FILE* errors) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.info = info;
    s.errors = errors;
}

void Log::SetFile(const std::string& path, std::uintmax_t maxBytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.path = path;
    // With a limit of 0 even an empty file would count as full, so 1 is the smallest.
    s.maxFileBytes = maxBytes == 0 ? 1 : maxBytes;
    if (!path.empty()) OpenFile(s);
}

void Log::SetMemoryLimit(std::size_t lines) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // At least one line is kept; a lower limit trims the list at the next Write, not here.
    s.limit = lines == 0 ? 1 : lines;
}

// Lines already trimmed or cleared are simply absent, so the first result may have a number above
// n.
std::vector<LogLine> Log::Since(std::uint64_t n) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<LogLine> out;
    for (const LogLine& l : s.lines)
        if (l.n >= n) out.push_back(l);
    return out;
}

std::uint64_t Log::Next() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.next;
}

// Counts are kept apart from the lines, so they still include lines trimmed from memory.
std::size_t Log::Count(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(level)];
}

bool Log::Contains(std::string_view text) {
    return CountContaining(text) > 0;
}

std::size_t Log::CountContaining(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t n = 0;
    // Searches the text alone, not the category, and only lines still in memory.
    for (const LogLine& l : s.lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.counts[0] = s.counts[1] = s.counts[2] = 0;
}

std::string FormatBool(bool v) {
    return v ? "True" : "False";
}

std::string FormatFloat(double v) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back exactly and ignores
    // the locale; 64 bytes is ample for that.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatFloat(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace engine
