#pragma once
// An HTTP server inside the test process, on 127.0.0.1 and a free port, with routes and faults set by
// the test while it runs. Requests to paths without a route get 404 "no route".
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "tools/content_server/Faults.h"

namespace hr_test {

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer();  // listening when the constructor returns
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Route(const std::string& path, int status, std::string body, std::string contentType = "text/plain");
    void Route(const std::string& path, Handler handler);
    void SetFault(const std::string& path, tools::Fault fault);

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    int Hits(const std::string& path) const;  // requests that reached `path`, faults included

    // Releases hanging answers and stops; the destructor does it too.
    void Stop();

private:
    httplib::Server server_;
    tools::FaultTable faults_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, int> hits_;
};

// A loopback port with nothing listening on it: connecting is refused at once.
int UnusedLoopbackPort();

}  // namespace hr_test
