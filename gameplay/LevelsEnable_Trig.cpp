/*
 * Sorts what enters by root tag: the vehicle sets off the delayed mission start and retires the
 * gate, while falling objects are only scheduled for removal.
 */
#include "gameplay/LevelsEnable_Trig.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"
#include "gameplay/StaticVariables.h"

void LevelsEnable_Trig::OnTriggerEnter(engine::Collider& other) {
    engine::World& world = gameObject().world();
    if (objectives::RootTagged(other, "Vehicle")) {
        // After a failed level the flag is not raised, but the steps below still run.
        if (!StaticVariables::Is_LevelFailed) StaticVariables::Is_DownLevelsON = true;
        // Scheduled on the controller because this gate is destroyed after 2 s, before the 3 s are
        // up.
        if (GameManager* gm = objectives::Controller()) gm->Invoke("ChangeCamAndMapAssign", 3);
        // The gate lives 2 s longer, so its collider goes off now to prevent a second start.
        if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        world.Destroy(&gameObject(), 2);
        engine::Log::Info() << "from levels trig";
    } else if (objectives::RootTagged(other, "FallObjects")) {
        world.Destroy(&other.gameObject(), 7);
    }
}

void LevelsEnable_Trig::Register(engine::Registry& r) {
    r.Class<LevelsEnable_Trig>("LevelsEnable_Trig");
}
