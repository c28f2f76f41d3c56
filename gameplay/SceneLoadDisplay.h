#pragma once
// What shows the progress of a scene load (the loading page's bar). Whoever starts an asynchronous
// load finds the loading bar by its registered class name and hands it the operation through this
// interface, so the loader needs no header of the bar itself.
#include <memory>

#include "engine/SceneManager.h"

class SceneLoadDisplay {
public:
    virtual ~SceneLoadDisplay() = default;
    virtual void ShowSceneLoad(std::shared_ptr<engine::AsyncOperation> operation) = 0;
    // The wait before the load starts (0..1), so the bar moves from the moment the page shows; the
    // load then fills the rest.
    virtual void ShowPreparing(float done) { (void)done; }
};
