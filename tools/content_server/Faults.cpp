/*
 * Keeps a fault for each chosen request path and acts it out on the socket. A request meets the
 * table twice: Intercept, before routing, deals with refuse, hang and 500, while a truncate fault
 * passes through it and takes effect in Answer, which the route must use for its reply. Handler
 * threads share the table and the release flag under one mutex. ReleaseHangs has to run before the
 * server waits for its threads, since a hanging handler otherwise holds its thread for up to ten
 * minutes.
 */
#include "tools/content_server/Faults.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace tools {

std::optional<Fault> ParseFault(std::string_view text) {
    if (text == "none") return Fault::None;
    if (text == "refuse") return Fault::Refuse;
    if (text == "hang") return Fault::Hang;
    if (text == "500") return Fault::Error500;
    if (text == "truncate") return Fault::Truncate;
    return std::nullopt;
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::Refuse:
            return "refuse";
        case Fault::Hang:
            return "hang";
        case Fault::Error500:
            return "500";
        case Fault::Truncate:
            return "truncate";
    }
    return "?";
}

void FaultTable::Set(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    // None is stored as absence, so For needs no special case: a path not in the map has no fault.
    if (fault == Fault::None) {
        faults_.erase(path);
    } else {
        faults_[path] = fault;
    }
}

void FaultTable::Clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

Fault FaultTable::For(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = faults_.find(path);
    return it == faults_.end() ? Fault::None : it->second;
}

bool FaultTable::Intercept(const httplib::Request& req, httplib::Response& res) {
    // For locks the mutex and lets it go before returning, so the Hang case below can lock it
    // again without deadlock.
    switch (For(req.path)) {
        case Fault::None:
        case Fault::Truncate:
            return false;
        case Fault::Error500:
            res.status = 500;
            res.set_content("Internal Server Error: " + req.path + "\n", "text/plain");
            return true;
        case Fault::Hang: {
            std::unique_lock lock(mutex_);
            // Waiting gives up the mutex, so other requests and Set still get through. The
            // predicate is tested before the first sleep, which is why hangs that start after the
            // release end at once.
            released_.wait_for(lock, std::chrono::minutes(10), [this] { return releasing_; });
            lock.unlock();
            DropConnection(req);
            res.status = 503;
            return true;
        }
        case Fault::Refuse:
            DropConnection(req);
            res.status = 503;
            return true;
    }
    return false;
}

void FaultTable::Answer(const httplib::Request& req, httplib::Response& res, int status, std::string body,
                        const std::string& contentType) {
    res.status = status;
    if (For(req.path) != Fault::Truncate) {
        res.set_content(std::move(body), contentType.c_str());
        return;
    }
    // Announce the whole length, send the first half, then stop: the connection closes short.
    auto data = std::make_shared<std::string>(std::move(body));
    // A body of 10 bytes announces 10 and sends 5. An empty body has nothing to halve, so it
    // announces 16 and sends none, which still ends short.
    const std::size_t announced = data->empty() ? 16 : data->size();
    const std::size_t sent = data->size() / 2;
    res.set_content_provider(announced, contentType.c_str(),
                             [data, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= sent) return false;
                                 sink.write(data->data() + offset, std::min(length, sent - offset));
                                 return true;
                             });
}

void FaultTable::ReleaseHangs() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a handler between testing the flag and falling asleep cannot
        // miss the wake-up.
        releasing_ = true;
    }
    released_.notify_all();
}

void SetServerSocketOptions(int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

void DropConnection(const httplib::Request& req) {
    // The server library does not hand its socket to handlers, so find it by its two addresses.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        // This fails for the listening socket, which has no peer, so the server goes on accepting
        // connections.
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET) continue;
        const auto& l = reinterpret_cast<const sockaddr_in&>(local);
        const auto& p = reinterpret_cast<const sockaddr_in&>(peer);
        // Both ports must match in this order. A client in the same process holds a socket with
        // the two swapped, and that one is left alone.
        if (ntohs(l.sin_port) != req.local_port || ntohs(p.sin_port) != req.remote_port) continue;
        ::shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    closedir(dir);
}

}  // namespace tools
