/*
 * Fills a registry with component classes by handing it to each class's own Register function in
 * turn, and at the end to the physics group. The order of the calls is what this code decides: a
 * new class goes below the base it names. Nothing is kept here, as all results go into the
 * registry passed in.
 */
#include "engine/RegisterEngine.h"
#include "engine/camera/OccluderFade.h"
#include "engine/model/Animator.h"

#include "engine/Registry.h"
#include "engine/TweenPath.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RenderSettings.h"
#include "engine/scene/ShowAtNight.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// Base classes before the classes that name them.
void RegisterEngineComponents(Registry& r) {
    RectTransform::Register(r);
    Canvas::Register(r);
    CanvasScaler::Register(r);
    Graphic::Register(r);
    Image::Register(r);
    Text::Register(r);
    RawImage::Register(r);
    Selectable::Register(r);
    Button::Register(r);
    Toggle::Register(r);
    Dropdown::Register(r);
    Scrollbar::Register(r);
    HoldButton::Register(r);
    Joystick::Register(r);
    MeshRenderer::Register(r);
    TextMesh::Register(r);
    SpriteRenderer::Register(r);
    Camera::Register(r);
    OccluderFade::Register(r);
    Animator::Register(r);
    Light::Register(r);
    ShowAtNight::Register(r);
    RenderSettings::Register(r);
    AudioSource::Register(r);
    AudioListener::Register(r);
    VideoPlayer::Register(r);
    TweenPath::Register(r);
    // The classes above are in the registry by now, so physics classes may name them as bases;
    // under the same rule none of the calls above may depend on a physics class.
    RegisterPhysicsComponents(r);
}

}  // namespace engine
