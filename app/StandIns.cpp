#include "app/StandIns.h"

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/World.h"
#include "platform/AdSdkStandIn.h"
#include "platform/AnalyticsStandIn.h"
#include "platform/GamesStandIn.h"
#include "platform/NativePluginStandIn.h"
#include "platform/SocialStandIn.h"
#include "platform/StoreApp.h"
#include "platform/ports/Port.h"
#include "sdk/AdReport.h"
#include "sdk/FacadeLink.h"
#include "sdk/MainThread.h"
#include "services/SettingAddress.h"

namespace {

// Where a stand-in keeps what it was asked to do, for people and tests to read.
std::string StandInFolder(const char* service) {
    return engine::Application::PersistentDataPath() + "/standins/" + service;
}

}  // namespace

// One line per port. `driver` is null where nobody steers the run (tests that build a world only).
// The facade port is the services module's own forwarder, not a stand-in, but it is installed here
// with the others so that every port of the world is set in one place.
void InstallStandIns(engine::World& world, engine::Driver* driver) {
    sdk::FacadeLink::Install(world);
    platform::StoreApp::Install(world, driver);
    platform::InstallAdSdkStandIn(
        world, driver, [](const platform::AdSdkStandIn& ads) { return sdk::AdReport(ads).ToJson(); });
    platform::NativePluginStandIn& native = platform::UseNativePlugin(world, driver);
    auto& analytics = ports::Install<ports::AnalyticsPort>(
        world,
        std::make_unique<platform::AnalyticsStandIn>(world, StandInFolder("analytics"), [](auto answer) {
            sdk::MainThread::Call(sdk::Func(std::move(answer)));
        }));
    if (driver) platform::AddAnalyticsCommands(*driver, static_cast<platform::AnalyticsStandIn&>(analytics));
    auto& games = ports::Install<ports::GamesServicePort>(
        world, std::make_unique<platform::GamesStandIn>(world, StandInFolder("games")));
    static_cast<platform::GamesStandIn&>(games).ShowDialogsOn(&native);
    if (driver) platform::AddGamesCommands(*driver, static_cast<platform::GamesStandIn&>(games));
    auto& social = ports::Install<ports::SocialPort>(
        world, std::make_unique<platform::SocialStandIn>(world, StandInFolder("social"),
                                                         services::SettingAddress("social_graph_url")));
    if (driver) platform::AddSocialCommands(*driver, static_cast<platform::SocialStandIn&>(social));
}
