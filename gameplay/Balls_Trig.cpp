#include "gameplay/Balls_Trig.h"

#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/Objectives.h"

void Balls_Trig::Start() {
    objectives::Hold(Spheres);
}

// The zone stays armed: every contact of the bike throws the bodies again.
void Balls_Trig::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "Vehicle")) return;
    objectives::Release(Spheres, {0, 0, 0});
}

void Balls_Trig::Register(engine::Registry& r) {
    r.Class<Balls_Trig>("Balls_Trig").Field("Spheres", &Balls_Trig::Spheres);
}
