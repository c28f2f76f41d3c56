/*
 * Holds the game's collision matrix and the names of its layers, and writes the matrix into a
 * physics world. ApplyMatrix asks Meet about the layer pairs, and Meet decides from two constant
 * tables: kNames tells which layers are named, kMeet which of the named ones meet. The lookups are
 * linear scans over these short tables.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace engine::layers {

namespace {

struct Named {
    int layer;
    std::string_view name;
};
constexpr std::array<Named, 9> kNames{{{Default, "Default"},
                                       {UI, "UI"},
                                       {BikeBody, "BikeBody"},
                                       {Wheels, "Wheels"},
                                       {Player, "Player"},
                                       {Rider, "Rider"},
                                       {Zones, "Zones"},
                                       {JumpGates, "JumpGates"},
                                       {Ground, "Ground"}}};

// The pairs of named layers that meet (the table in Layers.h).
constexpr std::array<std::pair<int, int>, 14> kMeet{{{Default, Default},
                                                     {Default, BikeBody},
                                                     {Default, Player},
                                                     {Default, Rider},
                                                     {Default, Zones},
                                                     {Default, Ground},
                                                     {BikeBody, BikeBody},
                                                     {BikeBody, Zones},
                                                     {BikeBody, Ground},
                                                     {Wheels, JumpGates},
                                                     {Player, Player},
                                                     {Player, Zones},
                                                     {Player, Ground},
                                                     {Rider, Ground}}};

bool IsNamed(int layer) {
    for (const Named& n : kNames)
        if (n.layer == layer) return true;
    return false;
}

// Gives the same answer for (a, b) and (b, a): Meet(Ground, Player) finds {Player, Ground} with
// the sides swapped. Meet(Wheels, Ground) finds no entry and is false.
bool Meet(int a, int b) {
    // Tested first, because the rule for unnamed layers at the end would otherwise let UI meet
    // them.
    if (a == UI || b == UI) return false;
    if (IsNamed(a) && IsNamed(b)) {
        for (auto [x, y] : kMeet)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    }
    // A layer without a name meets everything but the ones that meet only their partner.
    return a != Wheels && b != Wheels && a != JumpGates && b != JumpGates;
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run of the program.
std::string_view Name(int layer) {
    for (const Named& n : kNames)
        if (n.layer == layer) return n.name;
    return {};
}

int FromName(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

void ApplyMatrix(PhysicsWorld& world) {
    // b starts at a, so an unordered pair is set once and a layer's meeting with itself is
    // included.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b) world.SetLayersMeet(a, b, Meet(a, b));
}

}  // namespace engine::layers
