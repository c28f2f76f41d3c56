#pragma once
// The answers a stand-in holds back for a scripted latency, counted in game time and run from the
// frame loop, as a real SDK's answers arrive on the main thread some frames later.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class LaterQueue {
public:
    void Add(double seconds, std::function<void()> answer) {
        pending_.push_back({seconds, std::move(answer)});
    }
    // Counts `seconds` off every held answer and runs the due ones, oldest first. An answer that adds
    // another waits for the next tick.
    void Tick(double seconds) {
        std::vector<std::function<void()>> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            it->remaining -= seconds;
            if (it->remaining <= 1e-9) {
                due.push_back(std::move(it->answer));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& answer : due) answer();
    }
    bool empty() const { return pending_.empty(); }

private:
    struct Pending {
        double remaining;
        std::function<void()> answer;
    };
    std::vector<Pending> pending_;
};

}  // namespace platform
