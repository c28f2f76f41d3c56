#include "tools/content_server/ContentServer.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

namespace tools {

std::string FormatServerTime(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d#%02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

namespace {

std::string ContentTypeFor(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".json") return "application/json";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// A request path names a file below the folder only when no segment climbs out of it.
bool IsSafeRelative(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    std::stringstream segments(path.substr(1));
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment == "..") return false;
    }
    return true;
}

// Route patterns are regular expressions; the endpoint paths are plain text.
std::string RegexEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

ContentServer::ContentServer(ContentServerOptions options) : options_(std::move(options)) {
    server_.set_socket_options(&tools::SetServerSocketOptions);
    server_.set_keep_alive_timeout(2);
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (options_.latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.latencyMs));
        return faults_.Intercept(req, res) ? httplib::Server::HandlerResponse::Handled
                                           : httplib::Server::HandlerResponse::Unhandled;
    });
    if (options_.logRequests) {
        server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::cerr << "content server: " << req.method << " " << req.path << " " << res.status << "\n";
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
                    if (id.empty()) {
                        faults_.Answer(req, res, 400, "missing gamesid\n", "text/plain");
                        return;
                    }
                    int count = 0;
                    {
                        std::lock_guard lock(countsMutex_);
                        count = ++installCounts_[id];
                    }
                    faults_.Answer(req, res, 200, std::to_string(count), "text/plain");
                });
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { ServeFile(req, res); });
}

ContentServer::~ContentServer() {
    Stop();
}

int ContentServer::Start() {
    if (port_ != 0) return port_;
    // Loopback only: the server holds nothing meant for other machines.
    if (options_.port == 0) {
        port_ = server_.bind_to_any_port("127.0.0.1");
    } else if (server_.bind_to_port("127.0.0.1", options_.port)) {
        port_ = options_.port;
    }
    if (port_ <= 0) {
        port_ = 0;
        return 0;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    return port_;
}

void ContentServer::Stop() {
    faults_.ReleaseHangs();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

int ContentServer::InstallCount(const std::string& gamesId) const {
    std::lock_guard lock(countsMutex_);
    auto it = installCounts_.find(gamesId);
    return it == installCounts_.end() ? 0 : it->second;
}

void ContentServer::ServeFile(const httplib::Request& req, httplib::Response& res) {
    if (!IsSafeRelative(req.path)) {
        faults_.Answer(req, res, 400, "Bad Request: " + req.path + "\n", "text/plain");
        return;
    }
    const std::filesystem::path file = options_.folder / req.path.substr(1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        faults_.Answer(req, res, 404, "Not Found: " + req.path + "\n", "text/plain");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        faults_.Answer(req, res, 500, "Cannot read: " + req.path + "\n", "text/plain");
        return;
    }
    faults_.Answer(req, res, 200, std::move(body), ContentTypeFor(file));
}

}  // namespace tools
