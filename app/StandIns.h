#pragma once
// The desktop stand-ins of the outside services, installed into the world once; with a driver, their
// driver commands too.
namespace engine {
class Driver;
class World;
}  // namespace engine

void InstallStandIns(engine::World& world, engine::Driver* driver);
