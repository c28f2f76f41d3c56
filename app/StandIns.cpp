#include "app/StandIns.h"

#include "engine/Driver.h"
#include "engine/World.h"
#include "platform/AdSdkStandIn.h"
#include "platform/ports/Port.h"
#include "sdk/AdReport.h"

void InstallStandIns(engine::World& world, engine::Driver* driver) {
    if (!ports::Installed<ports::AdSdkPort>(world)) platform::InstallAdSdkStandIn(world);
    if (!driver) return;
    if (auto* ads = dynamic_cast<platform::AdSdkStandIn*>(&ports::Of<ports::AdSdkPort>(world)))
        platform::AddAdCommands(*driver, *ads, [ads] { return sdk::AdReport(*ads).ToJson(); });
}
