#pragma once
// Hands calls from any thread (an ad SDK's callbacks) to the main thread. Call() queues and returns at
// once; the executor, a timed step of this component, runs everything queued about every 0.01 s: first
// every waiting call with an argument, then every waiting call without, each list first-in first-out.
// The two locks cover only list changes; queued work runs outside them, so it may queue more work,
// which runs in the same or the next pass.
#include <any>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace sdk {

using Function = std::function<void(std::any parameter)>;
using Func = std::function<void()>;

struct CallInfo {
    Function func;
    std::any parameter;
    void Execute() const {
        if (func) func(parameter);
    }
};

class MainThread : public engine::Behaviour {
public:
    static std::vector<CallInfo> calls;
    static std::vector<Func> functions;
    static std::mutex callsLock;
    static std::mutex functionsLock;

    static void Call(Function func, std::any parameter);
    static void Call(Func func);

    void Start() override;
    // One executor pass; public so that a test can run one without waiting.
    static void RunQueued();

    static void Register(engine::Registry& r);

private:
    engine::Coroutine Executor();
};

}  // namespace sdk
