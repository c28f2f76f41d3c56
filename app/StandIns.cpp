#include "app/StandIns.h"

#include <memory>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/World.h"
#include "platform/AnalyticsStandIn.h"
#include "platform/GamesStandIn.h"
#include "platform/ports/Port.h"

namespace {

// The stand-in installed as `Port`, installing it first when the world has none.
template <typename StandIn, typename Port, typename Make>
StandIn* InstallOnce(engine::World& world, Make make) {
    if (Port* installed = world.FindSystem<Port>()) return dynamic_cast<StandIn*>(installed);
    std::unique_ptr<StandIn> standIn = make();
    StandIn* raw = standIn.get();
    ports::Install<Port>(world, std::move(standIn));
    return raw;
}

std::string StandInFolder(const char* service) {
    return engine::Application::PersistentDataPath() + "/standins/" + service;
}

}  // namespace

void InstallStandIns(engine::World& world, engine::Driver* driver) {
    auto* analytics = InstallOnce<platform::AnalyticsStandIn, ports::AnalyticsPort>(world, [&] {
        return std::make_unique<platform::AnalyticsStandIn>(world, StandInFolder("analytics"));
    });
    if (driver && analytics) platform::AddAnalyticsCommands(*driver, *analytics);
    auto* games = InstallOnce<platform::GamesStandIn, ports::GamesServicePort>(
        world, [&] { return std::make_unique<platform::GamesStandIn>(world, StandInFolder("games")); });
    if (driver && games) platform::AddGamesCommands(*driver, *games);
}
