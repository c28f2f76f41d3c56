#pragma once
// One GET request. Created by WebRequest::Get, moved on by WebSystem::Update, finished there too.
// The handle owns the transfer: dropping the last reference, Abort() or Dispose() stops it, so a
// component that goes away mid-request just lets its handle go. Main thread only.
//
// An answer with an HTTP error status is a completed request (HasResponse() is true, Text() holds the
// body) whose Result() is ProtocolError; only ConnectionError and DataProcessingError mean that no
// usable answer arrived. Get speaks http and https only: an address that came from a server never
// reads the local disk. The game's own files (its assets, its cached downloads) go through GetFile,
// which reads a regular file no larger than the in-memory limit (Status() stays 0 for files).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class WebSystem;

enum class WebResult {
    InProgress,
    Success,              // the answer arrived with a status below 400 (or a file was read)
    ConnectionError,      // no answer: refused, unreachable, timed out, cut off, aborted, bad address
    ProtocolError,        // the answer arrived with an HTTP status of 400 or more
    DataProcessingError,  // the answer could not be kept: too large, not writable, bad encoding
};

const char* WebResultName(WebResult result);

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Callback = std::function<void(WebRequest&)>;

    // Starts a GET on the engine's WebSystem. Never null; a request that cannot start completes with
    // ConnectionError on the next Update.
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Get(WebSystem& system, std::string url);
    // The same with a ceiling of its own (seconds of real time, connecting included) below the
    // engine's: a path that must go on by a deadline (start-up) gives each request what is left.
    static std::shared_ptr<WebRequest> Get(WebSystem& system, std::string url, double ceilingSeconds);
    // The same with request headers ("Authorization: Bearer ..."): what must not appear in an address,
    // which logs and servers keep. An Authorization header goes to the first host only, never to one a
    // redirect names.
    static std::shared_ptr<WebRequest> Get(WebSystem& system, std::string url,
                                           const std::vector<std::string>& headers);
    // Reads one of the game's own local files through the same request type. Anything but a regular
    // file (a device, a pipe, a folder) or a file over WebSettings::maxBodyBytes completes with
    // DataProcessingError before a byte is read; a missing file with ConnectionError.
    static std::shared_ptr<WebRequest> GetFile(WebSystem& system, const std::filesystem::path& path);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool IsDone() const { return result_ != WebResult::InProgress; }
    WebResult Result() const { return result_; }
    bool HasResponse() const { return result_ == WebResult::Success || result_ == WebResult::ProtocolError; }
    const std::string& Error() const { return error_; }  // empty on Success
    long Status() const { return status_; }              // HTTP status; 0 before an answer and for files
    const std::string& Text() const { return body_; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    const std::string& Url() const { return url_; }

    // Runs once, inside WebSystem::Update, when the request is done (also when it is done already).
    // The callback is released after it ran, so capturing the handle in it makes no cycle.
    void OnDone(Callback callback);

    // Stops the transfer: done with ConnectionError "aborted"; the callback does not run.
    void Abort();
    // Abort, and release the answer's memory.
    void Dispose();

    // For FileDownload: the body goes to `sink` (opened for writing) instead of memory.
    // A non-zero maxBytes lowers the engine-wide download limit for this transfer.
    static std::shared_ptr<WebRequest> GetToFile(WebSystem& system, std::string url, std::FILE* sink,
                                                 std::size_t maxBytes = 0);

private:
    struct Key {};

public:
    WebRequest(Key, WebSystem& system, std::string url);

private:
    friend class WebSystem;
    static std::shared_ptr<WebRequest> Start(WebSystem& system, std::string url, std::FILE* sink,
                                             bool localFile = false, double ceilingSeconds = -1,
                                             std::size_t maxBytes = 0,
                                             const std::vector<std::string>* headers = nullptr);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(int curlCode);  // called by WebSystem after the transfer left the multi handle
    void Fail(WebResult result, std::string reason);
    void Release();  // leaves the multi handle and frees the easy handle
    void RunCallback();
    std::string Place() const;

    WebSystem* system_;
    std::string url_;
    void* easy_ = nullptr;     // CURL*
    void* headers_ = nullptr;  // curl_slist*, alive as long as the transfer
    bool inFlight_ = false;
    std::FILE* sink_ = nullptr;
    std::size_t limit_ = 0;
    std::size_t written_ = 0;
    std::string dataError_;  // set by OnBody when it refuses bytes
    char curlError_[256] = {};

    WebResult result_ = WebResult::InProgress;
    std::string error_;
    long status_ = 0;
    std::string body_;
    Callback callback_;
};

}  // namespace engine
