#pragma once
// The desktop stand-ins of the outside services, installed once into the game's world before its first
// scene loads: one line per port in StandIns.cpp. Each stand-in adds its own driver commands.
namespace engine {
class Driver;
class World;
}  // namespace engine

void InstallStandIns(engine::World& world, engine::Driver* driver);
