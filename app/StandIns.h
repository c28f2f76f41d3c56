#pragma once
// The one place the program installs its desktop stand-ins for the outside services, one line a port.
namespace engine {
class World;
class Driver;
}  // namespace engine

// Installs every stand-in into `world` (once), and with a driver adds the stand-ins' driver commands.
void InstallStandIns(engine::World& world, engine::Driver* driver);
