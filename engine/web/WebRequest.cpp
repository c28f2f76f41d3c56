/*
 * Runs one GET over a libcurl easy handle, from setup to the callback. The Get overloads end in
 * Start, which configures the handle and gives it to WebSystem; while it runs, curl passes body
 * bytes to OnBody, and Finish turns curl's result code into a WebResult. Finish and Fail both free
 * the handle through Release and then queue the completion, which RunCallback delivers. A request
 * counts as done once result_ has left InProgress, and OnDone, RunCallback and Abort all go by
 * that.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/web/FileUrl.h"
#include "engine/web/WebSystem.h"

namespace engine {

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress:
            return "InProgress";
        case WebResult::Success:
            return "Success";
        case WebResult::ConnectionError:
            return "ConnectionError";
        case WebResult::ProtocolError:
            return "ProtocolError";
        case WebResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "?";
}

WebRequest::WebRequest(Key, WebSystem& system, std::string url) : system_(&system), url_(std::move(url)) {}

WebRequest::~WebRequest() {
    Release();
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return Start(WebSystem::Instance(), std::move(url), nullptr);
}

std::shared_ptr<WebRequest> WebRequest::Get(WebSystem& system, std::string url) {
    return Start(system, std::move(url), nullptr);
}

std::shared_ptr<WebRequest> WebRequest::Get(WebSystem& system, std::string url, double ceilingSeconds) {
    // Start reads a ceiling of zero or less as none given, so a deadline that has already passed
    // is raised to a millisecond instead of getting the full engine ceiling.
    return Start(system, std::move(url), nullptr, false, std::max(ceilingSeconds, 0.001));
}

std::shared_ptr<WebRequest> WebRequest::Get(WebSystem& system, std::string url,
                                            const std::vector<std::string>& headers) {
    return Start(system, std::move(url), nullptr, false, -1, 0, &headers);
}

std::shared_ptr<WebRequest> WebRequest::GetFile(WebSystem& system, const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const std::string url = FileUrl(path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return Start(system, url, nullptr, true);  // curl names the failure
    const std::size_t limit = system.Settings().maxBodyBytes;
    // A refusal builds a request without a curl handle; Fail finishes it and queues its
    // completion, so the caller handles it like one that was started.
    auto refuse = [&](std::string reason) {
        auto request = std::make_shared<WebRequest>(Key{}, system, url);
        request->Fail(WebResult::DataProcessingError, std::move(reason));
        return request;
    };
    if (!fs::is_regular_file(status)) return refuse("not a regular file");
    const auto size = fs::file_size(path, ec);
    if (ec) return refuse("size unknown: " + ec.message());
    if (size > limit) return refuse("file larger than " + std::to_string(limit) + " bytes");
    return Start(system, url, nullptr, true);
}

std::shared_ptr<WebRequest> WebRequest::GetToFile(WebSystem& system, std::string url, std::FILE* sink,
                                                  std::size_t maxBytes) {
    return Start(system, std::move(url), sink, false, -1, maxBytes);
}

std::shared_ptr<WebRequest> WebRequest::Start(WebSystem& system, std::string url, std::FILE* sink,
                                              bool localFile, double ceilingSeconds, std::size_t maxBytes,
                                              const std::vector<std::string>* headers) {
    auto request = std::make_shared<WebRequest>(Key{}, system, std::move(url));
    request->sink_ = sink;
    const WebSettings& settings = system.Settings();
    request->limit_ = sink ? settings.maxDownloadBytes : settings.maxBodyBytes;
    // This can only lower the limit: for a download under the default settings a maxBytes of 1 GiB
    // still leaves 512 MiB, and 0 keeps the engine's limit.
    if (maxBytes > 0) request->limit_ = std::min(request->limit_, maxBytes);

    system.StartCurl();
    CURL* easy = curl_easy_init();
    if (!easy) {
        request->Fail(WebResult::ConnectionError, "could not create a transfer");
        return request;
    }
    request->easy_ = easy;
    // At least 1, because curl takes a timeout of 0 as its default or as no timeout: 0.0004 s is
    // 0.4 ms, cut to 0 and raised to 1.
    auto ms = [](double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); };
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl keeps raw pointers to the request here and below, so the request must outlive the
    // handle; the destructor calls Release for that reason.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->curlError_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    const double ceiling =
        ceilingSeconds > 0 ? std::min(ceilingSeconds, settings.ceilingSeconds) : settings.ceilingSeconds;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(std::min(settings.connectTimeoutSeconds, ceiling)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(ceiling));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(settings.stallSeconds)));
    // Lets curl refuse an answer by its announced length; OnBody counts the bytes for answers that
    // announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->limit_));
    // Only the schemes the game uses; a redirect may change host but never reach a local file, and
    // an address from outside never names one.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, localFile ? "file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Certificate and host-name checks stay at curl's defaults (on); nothing here turns them off.
    if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    if (headers && !headers->empty()) {
        curl_slist* list = nullptr;
        for (const std::string& h : *headers)
            if (h.find_first_of("\r\n") == std::string::npos)  // a line break would add a header of its own
                list = curl_slist_append(list, h.c_str());
        // curl does not copy the list, so it stays in headers_ until Release has freed the handle.
        request->headers_ = list;
        // libcurl keeps a custom Authorization header to the first host, so a redirect never carries it off.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    }

    if (!system.Add(*request)) {
        request->Fail(WebResult::ConnectionError, "could not start the transfer");
        return request;
    }
    // Set only after Add succeeded, so that Release calls Remove just for a request that was
    // added.
    request->inFlight_ = true;
    return request;
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    // With a limit of 100 and 90 written, a block of 20 is refused whole, while one of 10 still
    // fits exactly.
    if (request->written_ + n > request->limit_) {
        request->dataError_ = "answer larger than " + std::to_string(request->limit_) + " bytes";
        return 0;  // makes curl stop with a write error
    }
    if (request->sink_) {
        if (std::fwrite(data, 1, n, request->sink_) != n) {
            request->dataError_ = "could not write the file";
            return 0;
        }
    } else {
        request->body_.append(data, n);
    }
    request->written_ += n;
    return n;
}

void WebRequest::Finish(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
    if (code == CURLE_OK) {
        if (status_ >= 400) {
            result_ = WebResult::ProtocolError;
            error_ = Place() + ": HTTP " + std::to_string(status_);
        } else {
            result_ = WebResult::Success;
        }
    } else if (!dataError_.empty()) {
        // Tested before curl's own codes, because a refusal by OnBody comes back as a plain write
        // error that would hide the reason.
        result_ = WebResult::DataProcessingError;
        error_ = Place() + ": " + dataError_;
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        result_ = WebResult::DataProcessingError;
        error_ = Place() + ": answer larger than " + std::to_string(limit_) + " bytes";
    } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR) {
        result_ = WebResult::DataProcessingError;
        error_ = Place() + ": " + (curlError_[0] ? curlError_ : curl_easy_strerror(code));
    } else {
        result_ = WebResult::ConnectionError;
        error_ = Place() + ": " + (curlError_[0] ? curlError_ : curl_easy_strerror(code));
    }
    Release();
    if (system_) system_->QueueCompletion(shared_from_this());
}

void WebRequest::Fail(WebResult result, std::string reason) {
    result_ = result;
    error_ = Place() + ": " + reason;
    Release();
    if (system_) system_->QueueCompletion(shared_from_this());
}

// Each resource is cleared once given up, so the destructor can call this again after Finish or
// Fail. The order matters: leave the multi handle, free the easy handle, then free the header list
// it pointed to.
void WebRequest::Release() {
    if (inFlight_ && system_) system_->Remove(*this);
    inFlight_ = false;
    if (easy_) {
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    if (headers_) {
        curl_slist_free_all(static_cast<curl_slist*>(headers_));
        headers_ = nullptr;
    }
}

void WebRequest::OnDone(Callback callback) {
    callback_ = std::move(callback);
    // A request that ended before a callback was attached is queued again, so the callback still
    // gets its turn; FileDownload::Start depends on this.
    if (IsDone() && system_) system_->QueueCompletion(shared_from_this());
}

void WebRequest::RunCallback() {
    if (!IsDone() || !callback_) return;
    // Moved out first, so the callback may set a new one on the same request, and a completion
    // queued twice does not run the same callback again.
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    callback(*this);
}

void WebRequest::Abort() {
    callback_ = nullptr;
    if (IsDone()) return;
    Release();
    result_ = WebResult::ConnectionError;
    error_ = Place() + ": aborted";
}

void WebRequest::Dispose() {
    Abort();
    std::string().swap(body_);
}

// For host/a.png?t=1 the cut falls at index 10, leaving host/a.png; without either character
// find_first_of gives npos and the whole address stays.
std::string WebRequest::Place() const {
    // Queries can carry tokens, so messages show the address without them.
    std::string shown = url_.substr(0, url_.find_first_of("?#"));
    return "GET " + shown;
}

}  // namespace engine
