#pragma once
// Owns libcurl's multi handle and drives every transfer from the frame loop: Update() is called once
// per frame on the main thread, never blocks, and is where every completion callback runs. No worker
// threads, so there is no shutdown handshake; a request torn down mid-transfer is simply removed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/web/WebSettings.h"

namespace engine {

class WebRequest;

class WebSystem {
public:
    // The one system the frame loop drives. Main thread only.
    static WebSystem& Instance();

    WebSystem();
    ~WebSystem();
    WebSystem(const WebSystem&) = delete;
    WebSystem& operator=(const WebSystem&) = delete;

    // Applies to requests started afterwards.
    void Configure(const WebSettings& settings) { settings_ = settings; }
    const WebSettings& Settings() const { return settings_; }

    // Sets curl up on a thread of its own, for a start that will soon make requests; the first request
    // waits for it. Without it the first request sets curl up itself.
    void WarmUp();

    // Moves transfers on and delivers completions. Returns at once when nothing is in flight.
    void Update();

    // Runs `call` inside the next Update, for completions that are known before any transfer ran.
    void Post(std::function<void()> call) { posted_.push_back(std::move(call)); }

    // True for the first caller in an Update, false for the rest: work too heavy for one frame (a
    // picture's decoding) takes its turn and goes on in later Updates.
    bool TakeHeavyTurn() {
        if (heavyTurn_ == updates_) return false;
        heavyTurn_ = updates_;
        return true;
    }

    // Transfers in flight plus completions not yet delivered.
    std::size_t PendingCount() const { return active_.size() + ready_.size() + posted_.size(); }

private:
    friend class WebRequest;
    void StartCurl();                  // once, before the first transfer is made
    bool Add(WebRequest& request);     // false: curl refused the handle
    void Remove(WebRequest& request);  // no-op when not in flight
    void QueueCompletion(const std::shared_ptr<WebRequest>& request);

    void* multi_ = nullptr;  // CURLM*
    bool curlStarted_ = false;
    std::thread warmUp_;
    WebSettings settings_;
    std::unordered_map<void*, WebRequest*> active_;  // easy handle -> its request (alive while listed)
    std::vector<std::weak_ptr<WebRequest>> ready_;   // done, callback not yet run
    std::vector<std::function<void()>> posted_;
    std::uint64_t updates_ = 0, heavyTurn_ = ~std::uint64_t{0};
};

}  // namespace engine
