/*
 * Draws the progress of a wait and of the scene load after it on one image and one text. Whoever
 * starts the load stores its operation in the bar, and from then on Update polls it every frame.
 * Before that, ShowPreparing draws directly, and its use decides whether the load gets the whole
 * bar or only the second half.
 */
#include "gameplay/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

ProgressBar* ProgressBar::Instance() {
    // Only a successful search is stored, so a call made before a bar is active returns null and
    // the next one searches again.
    if (_instance) return _instance;
    World* world = World::Current();
    if (!world) return nullptr;
    ProgressBar* found = nullptr;
    world->ForEachObject([&](GameObject& go) {
        if (!found && go.activeInHierarchy()) found = go.GetComponent<ProgressBar>();
    });
    _instance = found;
    return found;
}

void ProgressBar::Awake() {
    if (Image* img = ProgressBarImage.Get()) {
        defaultProgressBarPos = img->transform().localPosition();
        distanceProgressbar = std::fabs(defaultProgressBarPos.x);
    }
    if (Text* t = ProgressStatusText.Get()) t->color = C;
}

void ProgressBar::OnDestroy() {
    // Clears the pointer only if it is this bar, so destroying another one leaves the stored bar
    // in place.
    if (_instance == this) _instance = nullptr;
}

namespace {
void Show(const ProgressBar& bar, float p) {
    if (Image* img = bar.ProgressBarImage.Get()) img->SetFillAmount(p);
    // The cast truncates, so the text reads 100% only when p reaches 1.
    if (Text* t = bar.ProgressStatusText.Get()) t->SetText(std::to_string(static_cast<int>(p * 100)) + "%");
}
}  // namespace

void ProgressBar::Update() {
    if (!AsyncOperationObj) return;
    float p = std::clamp(AsyncOperationObj->progress * 1.15f, 0.0f, 1.0f);
    // A reported 0.5 scales to 0.575, which shows as 57% alone or as 78% after a preparing phase.
    Show(*this, prepared_ ? 0.5f + 0.5f * p : p);
}

void ProgressBar::ShowPreparing(float done) {
    prepared_ = true;
    // Once an operation is set, Update owns the display and the wait no longer draws.
    if (!AsyncOperationObj) Show(*this, 0.5f * std::clamp(done, 0.0f, 1.0f));
}

void ProgressBar::Register(Registry& r) {
    r.Class<ProgressBar>("ProgressBar")
        .Field("ProgressBarImage", &ProgressBar::ProgressBarImage)
        .Field("ProgressStatusText", &ProgressBar::ProgressStatusText)
        .Field("defaultProgressBarPos", &ProgressBar::defaultProgressBarPos)
        .Field("distanceProgressbar", &ProgressBar::distanceProgressbar)
        .Field("C", &ProgressBar::C);
    // Read only: the bar is found, not assigned.
    r.Static("ProgressBar.Instance", &ProgressBar::Instance);
}
