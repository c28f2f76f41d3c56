#pragma once
// Points for a burst ball: 20 in level 2, 10 elsewhere, added to the run's score and to the stored
// "Score". Nothing in the game calls ScoreOnDestroy; a scene event (a button or trigger binding) may,
// and "Score" is not shown anywhere.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class ballDestroy : public engine::Behaviour {
public:
    int level = 0;
    int giveScore = 0;
    int score = 0;  // kept for the scene data; nothing reads it

    void Start() override;
    void ScoreOnDestroy();

    static void Register(engine::Registry& r);
};
