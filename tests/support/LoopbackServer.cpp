#include "tests/support/LoopbackServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace hr_test {

LoopbackServer::LoopbackServer() {
    server_.set_socket_options(&tools::SetServerSocketOptions);
    server_.set_keep_alive_timeout(1);
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
        }
        return faults_.Intercept(req, res) ? httplib::Server::HandlerResponse::Handled
                                           : httplib::Server::HandlerResponse::Unhandled;
    });
    // One route for every path, looked up under a lock, so tests may add routes while serving.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            auto it = routes_.find(req.path);
            if (it != routes_.end()) handler = it->second;
        }
        if (handler) {
            handler(req, res);
        } else {
            faults_.Answer(req, res, 404, "no route", "text/plain");
        }
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    Stop();
}

void LoopbackServer::Route(const std::string& path, int status, std::string body, std::string contentType) {
    Route(path, [this, status, body = std::move(body), contentType = std::move(contentType)](
                    const httplib::Request& req, httplib::Response& res) {
        faults_.Answer(req, res, status, body, contentType);
    });
}

void LoopbackServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void LoopbackServer::SetFault(const std::string& path, tools::Fault fault) {
    faults_.Set(path, fault);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::Stop() {
    faults_.ReleaseHangs();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);  // bound but never listening, and now closed: connections are refused
    return port;
}

}  // namespace hr_test

#if defined(__SANITIZE_THREAD__)
// The HTTP server library is a prebuilt, uninstrumented Debian library; ThreadSanitizer reports races
// inside it between its own worker threads when more connections arrive than it has workers. They
// are none of ours (no frame of our code is involved), so reports whose frames are in that library
// are suppressed for programs that run a loopback server.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
#endif
