#include "engine/web/WebSystem.h"

#include <curl/curl.h>

#include <utility>

#include "engine/Log.h"
#include "engine/web/WebRequest.h"

namespace engine {

WebSystem& WebSystem::Instance() {
    static WebSystem system;
    return system;
}

WebSystem::WebSystem() = default;

void WebSystem::WarmUp() {
    if (curlStarted_ || warmUp_.joinable()) return;
    // No curl call runs anywhere until StartCurl has joined this thread, which is what curl asks of
    // its global set-up.
    warmUp_ = std::thread([] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void WebSystem::StartCurl() {
    if (curlStarted_) return;
    curlStarted_ = true;
    // Idempotent and counted by curl; done before the first transfer is made. Not at construction:
    // setting up the TLS library is over a millisecond that an offline start never needs.
    if (warmUp_.joinable())
        warmUp_.join();
    else
        curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

WebSystem::~WebSystem() {
    // Requests may outlive the system (handles held by other statics): detach them so that their own
    // destructors only free their easy handles.
    for (auto& [easy, request] : active_) {
        curl_multi_remove_handle(multi_, easy);
        request->inFlight_ = false;
        request->system_ = nullptr;
        if (!request->IsDone()) {
            request->result_ = WebResult::ConnectionError;
            request->error_ = request->Place() + ": aborted";
        }
    }
    active_.clear();
    const bool warmed = warmUp_.joinable();
    if (warmed) warmUp_.join();
    if (curlStarted_) curl_multi_cleanup(multi_);
    if (curlStarted_ || warmed) curl_global_cleanup();
}

bool WebSystem::Add(WebRequest& request) {
    if (!multi_ || curl_multi_add_handle(multi_, request.easy_) != CURLM_OK) return false;
    active_[request.easy_] = &request;
    return true;
}

void WebSystem::Remove(WebRequest& request) {
    if (active_.erase(request.easy_) > 0) curl_multi_remove_handle(multi_, request.easy_);
}

void WebSystem::QueueCompletion(const std::shared_ptr<WebRequest>& request) {
    ready_.push_back(request);
}

void WebSystem::Update() {
    ++updates_;
    if (active_.empty() && ready_.empty() && posted_.empty()) return;

    if (!active_.empty()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        // curl's messages die with their handles, so copy them out before a completion removes one.
        std::vector<std::pair<void*, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg == CURLMSG_DONE) finished.emplace_back(msg->easy_handle, msg->data.result);
        }
        for (auto [easy, code] : finished) {
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            it->second->Finish(code);
        }
    }

    // Callbacks may start, finish or drop requests; ones queued meanwhile wait for the next frame.
    std::vector<std::weak_ptr<WebRequest>> ready;
    ready.swap(ready_);
    for (auto& weak : ready) {
        if (auto request = weak.lock()) {
            try {
                request->RunCallback();
            } catch (const std::exception& e) {
                Log::Error("web") << request->Place() << ": completion callback failed: " << e.what();
            }
        }
    }
    std::vector<std::function<void()>> posted;
    posted.swap(posted_);
    for (auto& call : posted) {
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error("web") << "posted completion failed: " << e.what();
        }
    }
}

}  // namespace engine
