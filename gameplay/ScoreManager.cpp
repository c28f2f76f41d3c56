/*
 * Publishes the shared score so it can be reached by name.
 */
#include "gameplay/ScoreManager.h"

#include "engine/Registry.h"

void ScoreManager::Register(engine::Registry& r) {
    r.Class<ScoreManager>("ScoreManager");
    r.Static("ScoreManager.score", &score);
}
