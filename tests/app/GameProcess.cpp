/*
 * Runs the game as a child process and drives it over two pipes: a line of JSON goes to its stdin,
 * and one answer line comes back on its stdout. Both constructors settle the data folder and then
 * launch, which reads the child's first line before any request is sent. Requests and answers pair
 * up only by order, so each request must be read to its answer before the next goes out. The page
 * checks and the button press are built from such requests. Destruction checks the log, ends the
 * child and removes a folder made here.
 */
#include <gtest/gtest.h>

#include "GameProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

GameProcess::GameProcess(std::vector<std::string> extraArgs, std::string assetsDir) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char tmpl[] = "/tmp/hr_game_XXXXXX";
    dataDir_ = mkdtemp(tmpl);
    Launch(std::move(extraArgs), std::move(assetsDir));
}

GameProcess::GameProcess(std::vector<std::string> extraArgs, std::string assetsDir, std::string dataDir)
    : dataDir_(std::move(dataDir)), ownsDataDir_(false) {
    Launch(std::move(extraArgs), std::move(assetsDir));
}

void GameProcess::Launch(std::vector<std::string> extraArgs, std::string assetsDir) {
    if (assetsDir.empty()) assetsDir = std::string(HR_SOURCE_DIR) + "/assets";
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    std::string exe = std::string(HR_BINARY_DIR) + "/app/herorider";
    std::vector<std::string> args = {exe, "--drive", "--data-dir", dataDir_, "--assets", assetsDir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // Otherwise the child would hold a write end of its own stdin and never see end of file
        // when the parent closes its end.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(toChild[0]);
    // With this copy left open, read would not report end of file after the child ends, and
    // ReadLine would sit out its timeout.
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // Writing to an ended child then fails with an error, which SendLine turns into "", instead of
    // killing the whole test process.
    signal(SIGPIPE, SIG_IGN);
    std::string first = ReadLine();
    ready_ = first.empty() ? nlohmann::json() : nlohmann::json::parse(first, nullptr, false);
}

GameProcess::~GameProcess() {
    // Every scenario through the program fails on a text the translation table lacks.
    if (in_ >= 0 && pid_ > 0) {
        nlohmann::json log = nlohmann::json::parse(SendLine(R"({"cmd":"log"})"), nullptr, false);
        if (log.is_object() && log.contains("lines")) {  // else the program has ended already
            for (const nlohmann::json& line : log["lines"]) {
                EXPECT_EQ(line.value("text", "").find("missing key"), std::string::npos) << line.dump();
            }
        }
    }
    if (in_ >= 0) close(in_);
    if (pid_ > 0) {
        int status = 0;
        // 50 tries 20 ms apart give the child about a second to end after its stdin closes; then
        // it is killed and reaped.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (out_ >= 0) close(out_);
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_);
}

// Bytes after the newline stay in buffer_ for the next call: a chunk "a\nb" returns "a" and keeps
// "b". The 30 s limit applies to each wait for data, not to the whole line.
std::string GameProcess::ReadLine() {
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) return "";  // a hung program fails the test instead of hanging it
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return "";
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string GameProcess::SendLine(const std::string& line) {
    std::string l = line + "\n";
    if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return "";
    return ReadLine();
}

// dump() without an indent gives a single line, as the protocol needs. No answer gives null, and
// an unparsable one a discarded value, not an exception.
nlohmann::json GameProcess::Send(const nlohmann::json& request) {
    std::string answer = SendLine(request.dump());
    return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer, nullptr, false);
}

void GameProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Closes stdin first, then blocks with no time limit. A child ended by a signal gives -1.
int GameProcess::Wait() {
    if (in_ >= 0) close(in_), in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json GameProcess::Press(const std::string& path, double seconds) {
    using nlohmann::json;
    constexpr int kFramesPerLook = 3;  // at the default 1/60 s
    json where;
    // Looks before it steps, so 0.1 s means looks at 0, 0.05 and 0.1.
    for (double waited = 0; waited <= seconds; waited += kFramesPerLook / 60.0) {
        where = Send({{"cmd", "where"}, {"path", path}});
        if (where.value("pressable", false)) return Send({{"cmd", "click"}, {"path", path}});
        Send({{"cmd", "step"}, {"frames", kFramesPerLook}});
    }
    return {{"ok", false}, {"error", "never pressable: " + where.value("reason", where.dump())}};
}

std::vector<std::string> GameProcess::UnpressableButtons(const std::string& page, const std::string& scrolled,
                                                         int* checked) {
    using nlohmann::json;
    std::vector<std::string> faults;
    int looked = 0;
    const json found = Send({{"cmd", "find"}, {"component", "Selectable"}})["objects"];
    for (const json& o : found) {
        const std::string path = o["path"];
        // The added slash keeps a page "/UI/A" from matching "/UI/AB/x", and leaves out the page
        // object itself.
        if (!o["activeInHierarchy"].get<bool>() || path.rfind(page + "/", 0) != 0) continue;
        if (!scrolled.empty() && path.rfind(scrolled + "/", 0) == 0) continue;
        const json interactable =
            Send({{"cmd", "get"}, {"path", path}, {"component", "Selectable"}, {"field", "interactable"}});
        if (interactable.value("value", true) == false) continue;
        const json w = Send({{"cmd", "where"}, {"path", path}});
        const std::string why = w.value("reason", std::string());
        // Counted after the skips but before the verdict, so zero tells a caller that an empty
        // fault list proves nothing.
        ++looked;
        if (!w.value("pressable", false)) {
            faults.push_back(why);
            continue;
        }
        const json r = w["rect"];
        const double x = r[0], y = r[1], width = r[2], height = r[3];
        // Touching the edge is allowed: x 1200 with width 80 ends at 1280 and passes, width 81 is
        // a fault.
        if (x < 0 || y < 0 || x + width > 1280 || y + height > 720)
            faults.push_back(path + " reaches outside the 1280x720 window: " + r.dump());
    }
    if (checked) *checked = looked;
    return faults;
}

std::vector<std::string> GameProcess::OverflowingLabels(const std::string& page, int* checked) {
    using nlohmann::json;
    std::vector<std::string> faults;
    int looked = 0;
    const json found = Send({{"cmd", "find"}, {"component", "Text"}})["objects"];
    for (const json& o : found) {
        const std::string path = o["path"];
        if (!o["activeInHierarchy"].get<bool>() || path.rfind(page + "/", 0) != 0) continue;
        const json w = Send({{"cmd", "where"}, {"path", path}});
        if (!w.value("visible", false) || !w.contains("text")) continue;
        const json label = Send({{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}});
        if (label.value("value", std::string()).empty()) continue;
        ++looked;
        // An answer without "fits" counts as fitting.
        if (!w["text"].value("fits", true))
            faults.push_back(path + " \"" + label["value"].get<std::string>() + "\": its text " +
                             w["text"]["rect"].dump() + " at " + w["text"]["size"].dump() +
                             " px runs outside " + w["rect"].dump());
    }
    if (checked) *checked = looked;
    return faults;
}
