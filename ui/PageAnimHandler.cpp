/*
 * Collects the page's TweenHandlers once in Awake and later starts them all in one pass, through
 * Call_Anim for the entry and Reverse_Anim for the exit.
 */
#include "ui/PageAnimHandler.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"

using namespace engine;

void PageAnimHandler::Awake() {
    // Entries loaded through the registered field are dropped, so none is listed twice.
    Tween_Objs.clear();
    for (TweenHandler* t : gameObject().GetComponentsInChildren<TweenHandler>(false))
        Tween_Objs.emplace_back(t);
}

void PageAnimHandler::Call_TweenIn() {
    // A handler destroyed since Awake gives null and is skipped.
    for (const Ref<TweenHandler>& t : Tween_Objs)
        if (TweenHandler* h = t.Get()) h->Call_Anim();
}

void PageAnimHandler::Call_TweenOut() {
    for (const Ref<TweenHandler>& t : Tween_Objs)
        if (TweenHandler* h = t.Get()) h->Reverse_Anim();
}

void PageAnimHandler::Register(Registry& r) {
    r.Class<PageAnimHandler>("PageAnimHandler")
        .Field("Tween_Objs", &PageAnimHandler::Tween_Objs)
        .Operation("Call_TweenIn", &PageAnimHandler::Call_TweenIn)
        .Operation("Call_TweenOut", &PageAnimHandler::Call_TweenOut);
}
