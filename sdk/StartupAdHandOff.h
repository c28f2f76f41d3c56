#pragma once
// The facade's one hand-off out of the start-up scene. With a start-up ad handler in the scene, the
// hand-off activates it (it then shows the picture or goes on to the next scene itself); the picture
// and more-games downloads start here, on the services object, so they outlive the start-up scene.
namespace sdk {

class PluginManager;

// True when a start-up ad handler took over the scene load.
bool HandOverToStartupAd(PluginManager& facade);

}  // namespace sdk
