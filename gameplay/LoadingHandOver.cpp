/*
 * Stateless steps that a caller runs in order: SlideIn, then Show, then LoadScene from its own
 * fill operation. The waiting between the steps is the caller's job, as nothing here remembers how
 * far the hand-over has come.
 */
#include "gameplay/LoadingHandOver.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "gameplay/ProgressBar.h"
#include "ui/MoveUIBase.h"

void LoadingHandOver::SlideIn(const std::vector<engine::ObjectRef>& elements) {
    for (const engine::ObjectRef& item : elements)
        if (engine::GameObject* go = item.Get())
            if (auto* mover = go->GetComponent<MoveUIBase>()) mover->CallStart();
}

void LoadingHandOver::Show(engine::Behaviour& owner, const engine::Ref<engine::Image>& background, bool gate,
                           const char* fillOperation) {
    // A missing background skips only the picture; the fill below still starts, so the load does
    // not depend on it.
    if (engine::Image* bg = background.Get()) {
        bg->SetEnabled(true);
        // Only the direct parent is switched on; an inactive object higher up would still hide the
        // page.
        if (engine::Transform* parent = bg->transform().parent()) parent->gameObject().SetActive(true);
    }
    if (!gate) return;
    // `fillOperation` receives a run of values from 0 to 1, not a single finished signal, so it
    // must itself tell when the fill is complete.
    owner.gameObject()
        .world()
        .tweens()
        .Value(owner, 0, 1, 0.5f)
        .SetEase(engine::Ease::Linear)
        .SetDelay(0.5f)
        .OnUpdate(fillOperation);
}

// True means that the load was requested, not that the scene is ready.
bool LoadingHandOver::LoadScene(const char* who, const std::string& scene) {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) {
        engine::Log::Error(who) << "no scene manager to load " << scene;
        return false;
    }
    std::shared_ptr<engine::AsyncOperation> op = scenes->LoadSceneAsync(scene);
    // Without a loading bar the load goes ahead with no progress shown.
    if (ProgressBar* bar = ProgressBar::Instance()) bar->ShowSceneLoad(op);
    engine::Log::Info() << "loadScene: " << scene;
    return true;
}
