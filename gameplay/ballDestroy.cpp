/*
 * Fixes the points at start, then adds them to a shared score and a stored total on every
 * ScoreOnDestroy call.
 */
#include "gameplay/ballDestroy.h"

#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "gameplay/ScoreManager.h"

void ballDestroy::Start() {
    // Replaces any giveScore set in the scene; changing level after this has no effect.
    giveScore = level == 2 ? 20 : 10;
}

void ballDestroy::ScoreOnDestroy() {
    ScoreManager::score += giveScore;
    engine::PlayerPrefs::SetInt("Score", engine::PlayerPrefs::GetInt("Score") + giveScore);
}

void ballDestroy::Register(engine::Registry& r) {
    r.Class<ballDestroy>("ballDestroy")
        .Field("level", &ballDestroy::level)
        .Field("giveScore", &ballDestroy::giveScore)
        .Field("score", &ballDestroy::score)
        .Operation("ScoreOnDestroy", &ballDestroy::ScoreOnDestroy);
}
