/*
 * Empties the page stack on waking, then gives the bridge this component's path, written by class
 * and field name.
 */
#include "sdk/StackManager.h"

#include "engine/ByName.h"
#include "engine/FieldCodec.h"
#include "engine/Registry.h"

namespace sdk {

void StackManager::Register(engine::Registry& r) {
    r.Class<StackManager>("StackManager");
}

void StackManager::Awake() {
    pages = {};
    engine::ByName::SetFieldAny("VelmoraLibHandler_Velmora", "StackManager", engine::PathOfComponent(this));
}

}  // namespace sdk
