#pragma once
// A view into the scene. Cameras render in depth order (lower first); one with a targetTexture draws
// into that named render target (the minimap's) instead of the screen, where a RawImage can show it.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Registry;
class World;

// Values as scene documents write them.
enum class CameraClearFlags { Skybox = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;
    std::string targetTexture;  // empty: the screen
    int cullingMask = -1;       // bit per layer; -1 sees every layer
    Rect rect{0, 0, 1, 1};      // viewport, fractions of the target, origin bottom-left
    // What the view must not lose behind scenery: meshes crossing the line from the camera to this
    // point are drawn see-through (OccluderFade sets it every frame; unset, nothing fades).
    bool fadeOccluders = false;
    Vector3 fadeTarget;
    float fadeOpacity = 0.3f;
    // Metres each side of the square of sun shadows ahead of the camera; 0 takes the renderer's own
    // (40). A close view (the menu's heroes) asks for less, so each shadow texel covers less ground.
    float shadowDistance = 0;

    // The enabled camera on an active object tagged "MainCamera" (first in hierarchy order); null when none.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order (depth, then hierarchy order).
    static std::vector<Camera*> allCameras(const World& world);

    static void Register(Registry& r);
};

}  // namespace engine
