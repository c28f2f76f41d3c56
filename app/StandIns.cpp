#include "app/StandIns.h"

#include "engine/Driver.h"
#include "engine/World.h"
#include "platform/AdSdkStandIn.h"
#include "platform/NativePluginStandIn.h"
#include "platform/StoreApp.h"
#include "sdk/AdReport.h"
#include "sdk/FacadeLink.h"

// One line per port. `driver` is null where nobody steers the run (tests that build a world only).
// The facade port is the services module's own forwarder, not a stand-in, but it is installed here
// with the others so that every port of the world is set in one place.
void InstallStandIns(engine::World& world, engine::Driver* driver) {
    sdk::FacadeLink::Install(world);
    platform::StoreApp::Install(world, driver);
    platform::InstallAdSdkStandIn(
        world, driver, [](const platform::AdSdkStandIn& ads) { return sdk::AdReport(ads).ToJson(); });
    platform::UseNativePlugin(world, driver);
}
