/*
 * Connects a page's button to the store: the press takes the page number from the live slider and
 * hands it to the handler, which maps it to a game.
 */
#include "menu/SliderView_Item_velmora.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "menu/SliderMenuAdHandler.h"
#include "menu/SliderView_Velmora.h"

void SliderView_Item_velmora::Register(engine::Registry& r) {
    r.Class<SliderView_Item_velmora>("SliderView_Item_velmora")
        .Field("MainView", &SliderView_Item_velmora::MainView)
        .Operation("DownloadNow", &SliderView_Item_velmora::DownloadNow);
}

void SliderView_Item_velmora::DownloadNow() {
    SliderMenuAdHandler* handler = SliderMenuAdHandler::Instance;
    SliderView_Velmora* slider = SliderView_Velmora::Instance;
    // Either instance can be null before its Awake has run or after its OnDestroy.
    if (!handler || !slider) {
        engine::Log::Warn("more-games") << "no slider is open; no store page";
        return;
    }
    handler->OpenStorePage(slider->ShowingItem);
}
