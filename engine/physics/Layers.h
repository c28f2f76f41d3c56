#pragma once
// The game's layers and which of them meet. InstallPhysics applies the matrix to every world.
//
//                Default UI BikeBody Wheels Player Rider Zones JumpGates Ground
//   Default      x    .     x       .      x      x     x       .       x
//   UI           .    .     .       .      .      .     .       .       .
//   BikeBody     x    .     x       .      .      .     x       .       x
//   Wheels       .    .     .       .      .      .     .       x       .
//   Player       x    .     .       .      x      .     x       .       x
//   Rider        x    .     .       .      .      .     .       .       x
//   Zones        x    .     x       .      x      .     .       .       .
//   JumpGates    .    .     .       x      .      .     .       .       .
//   Ground       x    .     x       .      x      x     .       .       .
//
// Why: the bike is carried by its suspension rays, so its wheel spheres touch nothing solid and meet
// only the jump gates (which look for "FrontWheel"/"BackWheel"). The bike's body meets the ground,
// the scenery and the objective zones, and the other bikes. The hero on foot meets the ground, the
// scenery and the zones, but not the bikes, so that leaving a bike next to it never pushes the hero
// away. A thrown rider meets the ground and the scenery only: a falling rider completes no objective.
// Zones meet the scenery so that falling objects can be caught by a gate. UI meets nothing.
// Layers 1-4, 6, 7 and 15 up meet everything but UI, as new layers do.
#include <string_view>

namespace engine {
class PhysicsWorld;
}

namespace engine::layers {

constexpr int Default = 0;
constexpr int UI = 5;
constexpr int BikeBody = 8;
constexpr int Wheels = 9;
constexpr int Player = 10;  // the hero on foot
constexpr int Rider = 11;   // the rider thrown off a crashed bike
constexpr int Zones = 12;
constexpr int JumpGates = 13;
constexpr int Ground = 14;

// The layer's name ("BikeBody"), or an empty view for an unnamed layer.
std::string_view Name(int layer);
// The layer of a name, or -1.
int FromName(std::string_view name);
// Sets the game's matrix on a world that has no colliders yet.
void ApplyMatrix(PhysicsWorld& world);

}  // namespace engine::layers
