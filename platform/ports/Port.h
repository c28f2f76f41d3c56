#pragma once
// How the game reaches an outside service (ads, native plugin, games service, social, analytics, store):
// through one small interface per service, a port. The program installs the desktop stand-in of each
// port once into its world (app/), a test world installs a scripted one; components ask the world for
// the port by its type and call it typed, never by a name string.
//
// A port that nobody installed answers with its explicit null stand-in (`T::Null()`), which logs what
// was asked of it, so a missing service is never a silent no-op.
//
// Each port interface:
//   struct AdSdkPort {
//       virtual ~AdSdkPort() = default;
//       virtual void LoadInterstitial(const std::string& unit) = 0;
//       ...
//       static AdSdkPort& Null();  // a stand-in that logs each call once and answers "unavailable"
//   };
#include <memory>

#include "engine/World.h"

namespace ports {

// Installs `impl` as `world`'s T port. One per type and world: a second install of the same type is a
// programming error (the first one stays found).
template <typename T>
T& Install(engine::World& world, std::unique_ptr<T> impl) {
    return world.AddSystem<T>(std::move(impl));
}

// The installed T port of `world`, or T's null stand-in.
template <typename T>
T& Of(const engine::World& world) {
    if (T* port = world.FindSystem<T>()) return *port;
    return T::Null();
}

// True when a real (or scripted) T is installed in `world`.
template <typename T>
bool Installed(const engine::World& world) {
    return world.FindSystem<T>() != nullptr;
}

}  // namespace ports
