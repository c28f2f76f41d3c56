#pragma once
// The ball score of this run; ballDestroy adds to it. Its start, frame and drawing steps do nothing.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class ScoreManager : public engine::Behaviour {
public:
    static inline int score = 0;

    static void Register(engine::Registry& r);
};
