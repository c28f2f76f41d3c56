#pragma once
// Runs the real hr_content_server program on a free loopback port for scenario tests, and stops it
// (SIGTERM, then SIGKILL after a grace period) when the object goes away.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace hr_test {

class ContentServerProcess {
public:
    // Extra arguments follow --port 0 --folder FOLDER. Null when the program does not start or prints
    // no "listening on" line within a few seconds; `error` then says why.
    static std::unique_ptr<ContentServerProcess> Start(std::vector<std::string> extraArgs = {},
                                                       std::string folder = DefaultFolder(),
                                                       std::string* error = nullptr);
    static std::string ProgramPath();
    static std::string DefaultFolder();  // the checked-in assets/server

    ~ContentServerProcess();
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Sends SIGTERM and waits; returns the exit status as waitpid reports it, or -1 on a timeout.
    int Stop();

private:
    ContentServerProcess() = default;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace hr_test
