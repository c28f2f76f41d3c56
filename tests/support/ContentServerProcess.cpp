/*
 * Launches the content server as a child process and learns its port from the first line it
 * prints. Start forks, runs the program with port 0 and reads the pipe; the port parsed from that
 * line is what Url builds on. pid_ is set straight after the fork, so Stop, called directly or by
 * the destructor, can end and reap the child.
 */
#include "tests/support/ContentServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace hr_test {

std::string ContentServerProcess::ProgramPath() {
    return std::string(HR_BINARY_DIR) + "/tools/hr_content_server";
}

std::string ContentServerProcess::DefaultFolder() {
    return std::string(HR_SOURCE_DIR) + "/assets/server";
}

std::unique_ptr<ContentServerProcess> ContentServerProcess::Start(std::vector<std::string> extraArgs,
                                                                  std::string folder, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    int out[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy dup2 makes in the child
    // lacks that flag, so standard output stays connected.
    if (::pipe2(out, O_CLOEXEC) != 0) return fail("pipe failed");
    std::vector<std::string> args = {ProgramPath(), "--port", "0", "--folder", folder};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, so args must not change before execv.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) return fail("fork failed");
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::unique_ptr<ContentServerProcess> process(new ContentServerProcess);
    process->pid_ = pid;

    // Read the one start-up line.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // Zero means the write end is closed, as when execv failed and the child left with 127;
        // the prefix check then fails without waiting out the deadline.
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return fail("no start-up line from " + args[0] + ", got: " + line);
    process->port_ = std::stoi(line.substr(prefix.size()));
    return process;
}

ContentServerProcess::~ContentServerProcess() {
    Stop();
}

std::string ContentServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int ContentServerProcess::Stop() {
    // pid_ is -1 after an earlier Stop, so a second call sends no signal.
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // Raw wait status: exit code 1 reads as 256 here.
    return status;
}

}  // namespace hr_test
