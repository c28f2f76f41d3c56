#pragma once
// The coin label's count-up after a purchase or a reward: one second, linear, from the old balance to
// the new one. Each step shows the nearest whole coin, so the label ends on the exact balance and never
// shows one coin less on the way (a truncated 999.99 reads 999).
#include <cmath>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/Tween.h"
#include "engine/World.h"

template <typename T>
void CountCoinsUp(T& owner, int from, int to, void (T::*show)(int)) {
    engine::Ref<T> self = &owner;
    owner.gameObject()
        .world()
        .tweens()
        .Value(owner, static_cast<float>(from), static_cast<float>(to), 1.0f)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([self, show](float v) {
            if (T* o = self.Get()) (o->*show)(static_cast<int>(std::lround(v)));
        });
}
