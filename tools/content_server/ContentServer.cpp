/*
 * Serves a local folder over HTTP, together with a clock, a counter of installs and canned JSON
 * answers under /graph/. Each request first passes the delay and the fault check; one that is not
 * taken there goes to the first route that matches, and the handlers send their answers through
 * faults_.Answer, so that a fault can still change them. Start binds the port and listens on a
 * thread of its own; Stop ends that thread and is also run by the destructor. Handlers run on the
 * server's threads, so the install counts are kept under a mutex.
 */
#include "tools/content_server/ContentServer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace tools {

// Day and month are written without leading zeros and the time with two digits each, as in
// 09:05:07. The clock is the machine's local time.
std::string FormatServerTime(std::time_t when) {
    std::tm t{};
    // localtime_r fills the caller's own struct, where localtime would share one buffer between
    // the handler threads. Months count from 0 and years from 1900, hence the additions below.
    localtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d#%02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

namespace {

// The extension is compared as written, in lower case; anything not listed is sent as plain bytes.
std::string ContentTypeFor(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// Route patterns are regular expressions; the endpoint paths are plain text.
std::string RegexEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // "/time.txt" becomes "/time\.txt"; without the backslash the dot would match any
        // character.
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// Turns a request path into a real file inside folder, or nothing. The text is checked first, then
// the path is resolved on disk, and the resolved path is compared with the resolved folder.
std::optional<std::filesystem::path> ResolveServedFile(const std::filesystem::path& folder,
                                                       const std::string& requestPath) {
    namespace fs = std::filesystem;
    if (requestPath.empty() || requestPath[0] != '/') return std::nullopt;
    // A zero byte would cut the path short in the system calls, and a backslash separates folders
    // on some platforms.
    if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos)
        return std::nullopt;
    // Every segment must be a plain name: an empty one ("//etc") would make the rest absolute once
    // joined, and "." or ".." would walk the folder.
    std::vector<std::string> segments;
    std::size_t start = 1;
    // The <= matters: for "/a/", start reaches 3, the length, and the last round sees an empty
    // segment and refuses the path. "/" alone is refused the same way.
    while (start <= requestPath.size()) {
        const std::size_t slash = std::min(requestPath.find('/', start), requestPath.size());
        std::string segment = requestPath.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        segments.push_back(std::move(segment));
        start = slash + 1;
    }
    std::error_code ec;
    // The folder is resolved as well, so that two real paths are compared below. A folder that
    // does not exist ends here.
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    fs::path candidate = root;
    for (const std::string& segment : segments) candidate /= segment;
    // Symbolic links inside the folder may point anywhere: what counts is where the file really is.
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, not characters: for the folder /srv/data, a file in
    // /srv/database shares the leading text but differs at the second component. The folder itself
    // is refused too, since nothing follows it.
    auto [rootEnd, realIt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end() || realIt == real.end()) return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

ContentServer::ContentServer(ContentServerOptions options) : options_(std::move(options)) {
    server_.set_socket_options(&tools::SetServerSocketOptions);
    server_.set_keep_alive_timeout(2);
    // Runs before the routes. The delay comes before the fault check, so requests with a fault
    // wait as well. Handled ends the request here; Unhandled passes it on to the routes.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (options_.latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.latencyMs));
        return faults_.Intercept(req, res) ? httplib::Server::HandlerResponse::Handled
                                           : httplib::Server::HandlerResponse::Unhandled;
    });
    if (options_.logRequests) {
        server_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // A refused or hung request was dropped without an answer: log what the client saw.
            const Fault fault = faults_.For(req.path);
            std::cerr << "content server: " << req.method << " " << req.path << " ";
            if (fault == Fault::Refuse || fault == Fault::Hang) {
                std::cerr << "dropped (" << FaultName(fault) << ")\n";
            } else if (fault == Fault::Truncate) {
                std::cerr << res.status << " truncated\n";
            } else {
                std::cerr << res.status << "\n";
            }
        });
    }
    server_.Get(RegexEscape(options_.timePath), [this](const httplib::Request& req, httplib::Response& res) {
        std::string now =
            options_.fixedTime.empty() ? FormatServerTime(std::time(nullptr)) : options_.fixedTime;
        faults_.Answer(req, res, 200, std::move(now), "text/plain");
    });
    server_.Get(RegexEscape(options_.installCountPath),
                [this](const httplib::Request& req, httplib::Response& res) {
                    const std::string id = req.get_param_value("gamesid");
                    // A request without an id is refused before the count is touched.
                    if (id.empty()) {
                        faults_.Answer(req, res, 400, "missing gamesid\n", "text/plain");
                        return;
                    }
                    int count = 0;
                    {
                        // The lock covers only the increment, so an answer that takes long does
                        // not hold up other counts. A new id starts at 0, so its first request
                        // answers 1.
                        std::lock_guard lock(countsMutex_);
                        count = ++installCounts_[id];
                    }
                    faults_.Answer(req, res, 200, std::to_string(count), "text/plain");
                });
    // Routes are tried in the order they are added. The last one matches any path, so a route
    // added after it would not be reached.
    server_.Get(R"(/graph/.+)",
                [this](const httplib::Request& req, httplib::Response& res) { ServeGraph(req, res); });
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
}

ContentServer::~ContentServer() {
    Stop();
}

// Returns the bound port, or 0 if binding failed. While a port is set, a further call returns it
// and starts no second thread.
int ContentServer::Start() {
    if (port_ != 0) return port_;
    // Loopback only: the server holds nothing meant for other machines.
    if (options_.port == 0) {
        // Binding happens here and not on the thread, so the port the system chose is known when
        // Start returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
    } else if (server_.bind_to_port("127.0.0.1", options_.port)) {
        port_ = options_.port;
    }
    // A failed bind leaves -1 or 0 here; both are reported as 0.
    if (port_ <= 0) {
        port_ = 0;
        return 0;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    return port_;
}

void ContentServer::Stop() {
    // Must come first: a handler still held in a hang would keep the listening thread from ending,
    // and the join below would wait for it.
    faults_.ReleaseHangs();
    server_.stop();
    // The test lets Stop run twice, as when the destructor follows a call by hand, or without a
    // Start.
    if (thread_.joinable()) thread_.join();
}

int ContentServer::InstallCount(const std::string& gamesId) const {
    std::lock_guard lock(countsMutex_);
    // Uses find because operator[] would add an entry for an unknown id.
    auto it = installCounts_.find(gamesId);
    return it == installCounts_.end() ? 0 : it->second;
}

// Answers from files: /graph/me is read from graph/me.json in the served folder. The checks go
// from the address to the header to the file, and the first that fails decides the status.
void ContentServer::ServeGraph(const httplib::Request& req, httplib::Response& res) {
    // The message goes into the JSON as it is, so it must hold no quotes or backslashes.
    auto error = [&](int status, const char* message) {
        faults_.Answer(req, res, status,
                       std::string(R"({"error":{"message":")") + message + R"(","type":"OAuthException"}})",
                       "application/json");
    };
    // The token travels in a header; one in the address would end up in every log on the way.
    if (req.has_param("access_token")) return error(400, "Send the access token in the Authorization header");
    const std::string auth = req.get_header_value("Authorization");
    // rfind with position 0 tests only the start of the text. "Bearer " has 7 characters, so a
    // header of just that length carries no token.
    if (auth.rfind("Bearer ", 0) != 0 || auth.size() <= 7)
        return error(401, "An active access token must be used");
    const auto file = ResolveServedFile(options_.folder, req.path + ".json");
    if (!file) return error(404, "Unknown path components");
    std::ifstream in(*file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Links in the answers point back at this server, at whatever address the client reached it.
    const std::string self = "http://" + req.get_header_value("Host");
    // 12 is the length of {server_url}; change both together. Each search goes on from the last
    // replacement until no placeholder is left.
    for (std::size_t at = body.find("{server_url}"); at != std::string::npos;
         at = body.find("{server_url}", at))
        body.replace(at, 12, self);
    faults_.Answer(req, res, 200, std::move(body), "application/json");
}

void ContentServer::ServeFile(const httplib::Request& req, httplib::Response& res) {
    const auto file = ResolveServedFile(options_.folder, req.path);
    if (!file) {
        faults_.Answer(req, res, 404, "Not Found: " + req.path + "\n", "text/plain");
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read straight from the buffer, so this mainly catches a file that could not be
    // opened, which sets the fail bit without the end-of-file bit.
    if (!in && !in.eof()) {
        faults_.Answer(req, res, 500, "Cannot read: " + req.path + "\n", "text/plain");
        return;
    }
    // The type comes from the resolved file, so for a symbolic link the name of its target
    // decides.
    faults_.Answer(req, res, 200, std::move(body), ContentTypeFor(*file));
}

}  // namespace tools
