#pragma once
// Faults the content server can put on a path, so that the game's offline and failure paths can be
// exercised against a real socket: the connection dropped before an answer, an answer that never
// comes, a server error with a body, and a body cut off before its announced length.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

enum class Fault { None, Refuse, Hang, Error500, Truncate };

// "none", "refuse", "hang", "500", "truncate".
std::optional<Fault> ParseFault(std::string_view text);
const char* FaultName(Fault fault);

class FaultTable {
public:
    void Set(const std::string& path, Fault fault);
    void Clear();
    Fault For(const std::string& path) const;

    // For the server's pre-routing step: answers a request whose path is set to refuse, hang or 500
    // and returns true; false lets the route answer. A hang lasts until ReleaseHangs (or ten minutes).
    bool Intercept(const httplib::Request& req, httplib::Response& res);

    // Answers with status and body, cutting the body in half when the path is set to truncate.
    void Answer(const httplib::Request& req, httplib::Response& res, int status, std::string body,
                const std::string& contentType);

    // Lets every hanging request go (each then drops its connection); later hangs return at once.
    void ReleaseHangs();

private:
    mutable std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::condition_variable released_;
    bool releasing_ = false;
};

// Socket options for a loopback server: address reuse, and no Nagle delay. The server library writes
// headers and body separately, and on a reused connection Nagle's algorithm meeting the client's
// delayed acknowledgement adds tens of milliseconds to every answer. Accepted sockets inherit these
// options from the listening one.
void SetServerSocketOptions(int socket);

// Closes the connection `req` arrived on without an answer: the client sees an empty reply.
void DropConnection(const httplib::Request& req);

}  // namespace tools
