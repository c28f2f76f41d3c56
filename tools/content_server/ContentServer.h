#pragma once
// The local content server: serves a folder of server documents (configuration, promotion pictures
// and video, more-games pictures and icons) and answers the date-time and install-count endpoints,
// on loopback only. Used by the run script through hr_content_server, and in-process by tests.
#include <httplib.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/content_server/Faults.h"

namespace tools {

struct ContentServerOptions {
    int port = 0;  // 0: any free port
    std::filesystem::path folder = "assets/server";
    int latencyMs = 0;  // added before every answer
    std::string timePath = "/time.php";
    std::string installCountPath = "/gamedownload/installcount.php";
    std::string fixedTime;     // answer of the time endpoint instead of the clock, when not empty
    bool logRequests = false;  // one line per request on stderr
};

// The time endpoint's form: day-month-year "#" hour:minute:second, e.g. 5-11-2023#14:07:09 (day, month
// and year without padding, the time of day with two digits each), in the server's local time.
std::string FormatServerTime(std::time_t when);

// The file a request path names below `folder`, or nothing when the path leaves the folder (".."
// segments, empty segments, a symbolic link pointing outside) or names no regular file.
std::optional<std::filesystem::path> ResolveServedFile(const std::filesystem::path& folder,
                                                       const std::string& requestPath);

class ContentServer {
public:
    explicit ContentServer(ContentServerOptions options);
    ~ContentServer();

    // Binds 127.0.0.1 and serves on a thread of its own. Returns the bound port, or 0 on failure.
    int Start();
    // Releases hanging answers and stops serving; idempotent.
    void Stop();
    int Port() const { return port_; }

    FaultTable& Faults() { return faults_; }
    int InstallCount(const std::string& gamesId) const;

private:
    void ServeFile(const httplib::Request& req, httplib::Response& res);
    // /graph/<path>: the social network's Graph answers, graph/<path>.json, for a request that carries
    // a bearer token in its Authorization header.
    void ServeGraph(const httplib::Request& req, httplib::Response& res);

    ContentServerOptions options_;
    httplib::Server server_;
    FaultTable faults_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex countsMutex_;
    std::map<std::string, int> installCounts_;
};

}  // namespace tools
