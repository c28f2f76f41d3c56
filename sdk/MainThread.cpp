#include "sdk/MainThread.h"

#include "engine/Registry.h"

namespace sdk {

std::vector<CallInfo> MainThread::calls;
std::vector<Func> MainThread::functions;
std::mutex MainThread::callsLock;
std::mutex MainThread::functionsLock;

void MainThread::Register(engine::Registry& r) {
    r.Class<MainThread>("MainThread");
}

void MainThread::Call(Function func, std::any parameter) {
    std::lock_guard lock(callsLock);
    calls.push_back({std::move(func), std::move(parameter)});
}

void MainThread::Call(Func func) {
    std::lock_guard lock(functionsLock);
    functions.push_back(std::move(func));
}

void MainThread::Start() {
    // Calls queued before the queue started are dropped.
    {
        std::lock_guard lock(callsLock);
        calls = {};
    }
    {
        std::lock_guard lock(functionsLock);
        functions = {};
    }
    StartCoroutine(Executor());
}

void MainThread::RunQueued() {
    // The first element is taken out under the lock and run outside it: reading it in place while
    // another thread appends would race with the list growing.
    for (;;) {
        CallInfo next;
        {
            std::lock_guard lock(callsLock);
            if (calls.empty()) break;
            next = std::move(calls.front());
            calls.erase(calls.begin());
        }
        next.Execute();
    }
    for (;;) {
        Func next;
        {
            std::lock_guard lock(functionsLock);
            if (functions.empty()) break;
            next = std::move(functions.front());
            functions.erase(functions.begin());
        }
        if (next) next();
    }
}

engine::Coroutine MainThread::Executor() {
    // Real time, not game time: the pause page stops game time, and an ad closing over it must still
    // get its callback through.
    co_await engine::RealSeconds{0.01};
    for (;;) {
        RunQueued();
        co_await engine::RealSeconds{0.01};
    }
}

}  // namespace sdk
