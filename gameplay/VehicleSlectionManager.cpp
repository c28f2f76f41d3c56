/*
 * Translates the tag of a touched zone into a bike number and passes it to the garage, which then
 * checks that bike. The number is static, so it outlasts this object.
 */
#include "gameplay/VehicleSlectionManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/CarUpgradeManager.h"

int VehicleSlectionManager::BikeOfTag(const std::string& tag) {
    // Whole tags are compared, so "B1" never matches "B10", and "B01" or "B11" gives 0.
    for (int b = 1; b <= 10; ++b)
        if (tag == "B" + std::to_string(b)) return b;
    return 0;
}

void VehicleSlectionManager::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (int b = BikeOfTag(tag)) {
        MyBikeNumber = b;
        engine::Log::Info() << tag << ":" << b;
    }
    // A tag that names no bike leaves MyBikeNumber alone, so the garage gets the earlier number
    // again.
    if (CarUpgradeManager* garage = CarUpgradeManager::myScript.Get()) {
        garage->CarIndex = MyBikeNumber;
        garage->Check_CurrentCar();
    }
}

void VehicleSlectionManager::OnTriggerExit(engine::Collider&) {
    if (CarUpgradeManager* garage = CarUpgradeManager::myScript.Get()) garage->Hide_Play();
}

void VehicleSlectionManager::Register(engine::Registry& r) {
    r.Class<VehicleSlectionManager>("VehicleSlectionManager");
    r.Static("VehicleSlectionManager.MyBikeNumber", &MyBikeNumber);
}
