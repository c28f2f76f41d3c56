/*
 * Turns the bike's trigger contacts into game events, chosen by the tag of the object entered. One
 * contact runs at most one branch, and other tags do nothing. Cameras, sounds, objectives and
 * level completion are handed to other objects; the pass count is the only state kept here.
 */
#include "gameplay/Bike_Trig.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"
#include "gameplay/StarsCollectLevelCompCondition.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"

using engine::Log;

void Bike_Trig::Awake() {
    // The count is static and outlives the component, so a new bike has to clear it.
    count = 0;
}

void Bike_Trig::Start() {
    // Hands over the flag's address, not its value, so the bike can see later changes to it.
    if (auto* bike = GetComponent<engine::Motorbike>()) bike->reviveFlag = &StaticVariables::Is_ResumeGame;
}

void Bike_Trig::OnTriggerEnter(engine::Collider& other) {
    // May be null; the camera branches check it before use.
    GameManager* gm = objectives::Controller();
    const std::string& tag = other.gameObject().tag();
    if (tag == "Pass") {
        // Keeps the count within 0 to 10: from 9 the sum 10 is stored, from 10 the sum 11 becomes
        // 0.
        count = count + 1 > 10 ? 0 : count + 1;
    } else if (tag == "Ramp") {
        if (gm) gm->ChangeCamAtRamp();
        Log::Info() << "change cam:: ";
    } else if (tag == "StuntCam") {
        if (gm) gm->ChangeCamAfterAtStunt();
        Log::Info() << "changed cam at stunt ";
    } else if (tag == "Ring") {
        objectives::Play(&GameManager::Stars_BGS);
        // Switched off at the first contact so that the same ring is not collected twice.
        other.gameObject().SetActive(false);
        // A ring level always has its ring objective; one missing is a scene fault, logged, not a crash.
        if (auto* stars = StarsCollectLevelCompCondition::Instance.Get())
            stars->ResetStarsValue();
        else
            Log::Error("Bike_Trig") << "ring at " << other.gameObject().Path() << " without a ring objective";
        Log::Info() << "RingCount";
    } else if (tag == "Money") {
        objectives::Play(&GameManager::MoneyBGS);
        other.gameObject().SetActive(false);
        if (auto* cases = SuitcaseCollectLevelCompCondition::Instance.Get())
            cases->ResetSuitcaseValue();
        else
            Log::Error("Bike_Trig") << "money at " << other.gameObject().Path()
                                    << " without a suitcase objective";
        Log::Info() << "Money";
    } else if (tag == "Theif") {
        // A kinematic body no longer answers to forces, so the bike is stopped before the level is
        // completed.
        if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
        objectives::Complete(0);
        Log::Info() << "from bike control sc";
    }
}

void Bike_Trig::Register(engine::Registry& r) {
    r.Class<Bike_Trig>("Bike_Trig");
    r.Static("Bike_Trig.count", &count);
}
