#pragma once
// The desktop stand-ins of the outside services, installed once into the program's world, one line per
// port. Called again with the driver, it adds each stand-in's driver command (installing nothing twice).
namespace engine {
class Driver;
class World;
}  // namespace engine

void InstallStandIns(engine::World& world, engine::Driver* driver);
