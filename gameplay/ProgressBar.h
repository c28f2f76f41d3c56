#pragma once
// The loading bar of a loading page: shows the progress of an asynchronous scene load. The reported
// progress is scaled by 1.15, so the bar is full from about 0.87 on (loads report at most 0.9 until
// they activate).
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Registry;
}

class ProgressBar : public engine::Behaviour {
public:
    std::shared_ptr<engine::AsyncOperation> AsyncOperationObj;  // set by whoever starts the load
    bool prepared_ = false;  // a wait was shown: the load fills the bar's second half
    engine::Ref<engine::Image> ProgressBarImage;
    engine::Ref<engine::Text> ProgressStatusText;
    engine::Vector3 defaultProgressBarPos;
    float distanceProgressbar = 0;
    engine::Color C{255, 255, 255, 1};

    // The live bar; when none is stored, the first one of the scene.
    static ProgressBar* Instance();

    // Whoever starts a scene load hands it to the bar here.
    void ShowSceneLoad(std::shared_ptr<engine::AsyncOperation> operation) {
        AsyncOperationObj = std::move(operation);
    }
    // The first half of the bar is the wait before the load, the second the load itself.
    void ShowPreparing(float done);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Register(engine::Registry& r);

    static inline ProgressBar* _instance = nullptr;  // cleared when it is destroyed
};
