#pragma once
// What the services components ask of the facade and the localisation, which belong to modules built
// on this one and so are reached by their registered names.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace services {

// The start-up connectivity flag (the facade's isInternetAvailable); without a facade, the device's
// reachability.
bool IsOnline();
// The text in the current language (the English key itself without a localisation), as a facade toast.
void ShowFacadeToast(std::string_view englishKey);
std::string Translated(std::string_view englishKey);
// Start-up's hand-off to the next scene, only while the start-up scene is on: an answer that comes
// after start-up must not end a level or leave the menu. `what` names the late answer in the log line.
void HandOffFromStartUp(engine::World& world, std::string_view what);

}  // namespace services
