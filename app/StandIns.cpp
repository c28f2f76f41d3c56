#include "app/StandIns.h"

#include "platform/NativePluginStandIn.h"

// One line per port: installs it when absent, adds its commands when a driver is given.
void InstallStandIns(engine::World& world, engine::Driver* driver) {
    platform::UseNativePlugin(world, driver);
}
