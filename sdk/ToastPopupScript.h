#pragma once
// The in-game toast panel's animation. The panel rests below the screen; a toast slides it up to 250
// units at 0.5 s (overshooting a little), leaves it there, and slides it back to -250 between 2 s and
// 2.5 s. The panel's parent survives scene loads: the first panel created keeps its parent for the run,
// and any later one (a scene that carries its own copy) destroys its own parent.
#include "engine/Component.h"
#include "engine/Refs.h"
#include "engine/Tween.h"

namespace engine {
class Registry;
class RectTransform;
}  // namespace engine

namespace sdk {

class ToastPopupScript : public engine::Behaviour {
public:
    static ToastPopupScript* Instance;

    engine::Ref<engine::RectTransform> rectTransform;  // the panel's rectangle, taken at Start

    // Only while the facade has a toast panel set. A new toast stops the slides of the one before, so
    // the new text gets its whole time on screen.
    void ShowToast();
    void hidetoast();  // deactivates the panel's own object

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    engine::TweenId slideIn_ = 0, slideOut_ = 0;
};

}  // namespace sdk
