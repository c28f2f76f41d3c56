#include "sdk/StackManager.h"

#include "engine/FieldCodec.h"
#include "engine/Registry.h"
#include "sdk/Targets.h"

namespace sdk {

void StackManager::Register(engine::Registry& r) {
    r.Class<StackManager>("StackManager");
}

void StackManager::Awake() {
    pages = {};
    SetFieldIfPresent("VelmoraLibHandler_Velmora", "StackManager", engine::PathOfComponent(this));
}

}  // namespace sdk
