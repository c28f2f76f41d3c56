#pragma once
// On the hero of the start stage: the parked bike whose zone ("B1".."B10") the hero touched last is
// the garage's current bike; leaving any zone hides the play button.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class VehicleSlectionManager : public engine::Behaviour {
public:
    static inline int MyBikeNumber = 0;  // 1..10 once a zone was touched

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // The bike number of a zone tag "B1".."B10", or 0.
    static int BikeOfTag(const std::string& tag);
    static void Register(engine::Registry& r);
};
