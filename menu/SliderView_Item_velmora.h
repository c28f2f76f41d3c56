#pragma once
// One page of the more-games slider; its button opens the store page of the game the slider shows.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class SliderView_Item_velmora : public engine::Behaviour {
public:
    engine::ObjectRef MainView;  // the slider's window

    // The store page of the page being shown (the slider's ShowingItem in the one page-to-game map).
    void DownloadNow();
    static void Register(engine::Registry& r);
};
