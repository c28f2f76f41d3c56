/*
 * Shifts a strip sideways by the scrollbar's value, measured from the position it had in Awake.
 */
#include "ui/ScrollStrip.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void ScrollStrip::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) home_ = rt->anchoredPosition, homeKnown_ = true;
}

void ScrollStrip::LateUpdate() {
    auto* rt = GetComponent<RectTransform>();
    Scrollbar* bar = scrollbar.Get();
    if (!rt || !bar || !homeKnown_) return;
    // Starting from home_ keeps the shift from adding up each frame: home x 100, value 0.5 and
    // span 300 give -50.
    rt->anchoredPosition = {home_.x - bar->value() * span, home_.y};
}

void ScrollStrip::Register(Registry& r) {
    r.Class<ScrollStrip>("ScrollStrip")
        .Field("scrollbar", &ScrollStrip::scrollbar)
        .Field("span", &ScrollStrip::span);
}
