/*
 * Keeps open pages in a vector whose last element is the top, and links the stack to the native
 * bridge so that OfBridge can find it. Awake makes that link only if the bridge's Instance is
 * already set.
 */
#include "services/StackManager.h"

#include <algorithm>

#include "engine/Registry.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace services {

void StackManager::Register(engine::Registry& r) {
    r.Class<StackManager>("StackManager");
}

void StackManager::Awake() {
    pages = {};
    if (VelmoraLibHandler_Velmora* bridge = VelmoraLibHandler_Velmora::Instance) bridge->StackManager = this;
}

void StackManager::OnDestroy() {
    if (VelmoraLibHandler_Velmora* bridge = VelmoraLibHandler_Velmora::Instance;
        bridge && bridge->StackManager.Get() == this)
        bridge->StackManager = nullptr;
}

int StackManager::Push(CallMethod entry) {
    // Overwrites any id the caller set. Counting starts at 1, which leaves 0 free to mean no
    // entry, and Awake does not reset the counter.
    entry.id = ++nextId_;
    pages.push_back(std::move(entry));
    return pages.back().id;
}

int StackManager::Push(std::function<void()> onBack) {
    CallMethod entry;
    entry.MethodType = MethodType::NONPARAMETERIZED;
    entry.fun = std::move(onBack);
    return Push(std::move(entry));
}

bool StackManager::Remove(int id) {
    auto it = std::find_if(pages.begin(), pages.end(), [id](const CallMethod& e) { return e.id == id; });
    if (id == 0 || it == pages.end()) return false;
    // Removing 2 from 1, 2, 3 leaves 1, 3 with 3 still on top.
    pages.erase(it);
    return true;
}

StackManager* StackManager::OfBridge() {
    VelmoraLibHandler_Velmora* bridge = VelmoraLibHandler_Velmora::Instance;
    return bridge ? bridge->StackManager.Get() : nullptr;
}

}  // namespace services
