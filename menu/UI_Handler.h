#pragma once
// The menu's ordered page list: page n is mg_UIObjs[n]. Exactly one page is shown at a time; hidden
// pages are scaled to zero at once, so only the entry animation of the shown page is seen.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class UI_Handler : public engine::Behaviour {
public:
    static inline engine::Ref<UI_Handler> _instance;
    std::vector<engine::ObjectRef> mg_UIObjs;

    void Awake() override;
    void OnDestroy() override;

    // Exit animation and scale 0 for every page in index order, then scale 1 and the entry
    // animation for page ID. An ID outside the list only hides.
    void Enable_UIObj(int ID);
    // Scales only, no animation: the first page of a menu start (the starts' animations run apart).
    void ShowOnly(int ID);
    int Shown() const;  // the page at scale 1 with the lowest index; -1 when none
    // "shownPage" for the driver and documents: reading says which page is shown, writing switches.
    void SetShown(int ID) { Enable_UIObj(ID); }

    static void Register(engine::Registry& r);
};
