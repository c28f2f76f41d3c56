#pragma once
// The menu's more-games promotion: a side icon showing one promoted game at random, and the slider
// page with one page per promoted game that is not installed. One page-to-game map (pkgs, with the
// file index of each) serves the pages, the dots, the icon and the pages' store button.
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class SliderMenuAdHandler : public engine::Behaviour {
public:
    engine::ObjectRef SliderMenuAd;      // the slider page
    engine::ObjectRef SliderMenuAdIcon;  // the side icon (an image with a button)
    static SliderMenuAdHandler* Instance;
    int iconIndex = 0;
    std::vector<std::string> pkgs;   // one per page: recorded games not installed, in order, no repeats
    std::vector<int> pageFiles;      // per page: the entry's index i of its files "AD<i>.jpg", "AD<i>_I.png"
    engine::ObjectRef ItemTemplate;  // an inactive page: copied once per page under the slider's strip
    engine::ObjectRef DotTemplate;   // an inactive dot: copied once per page under the slider's dots row
    engine::ObjectRef Slider;        // the object holding SliderView_Velmora

    // The availability rule: online with the set switched on, only the set of the configured version;
    // otherwise any recorded set that is not empty.
    static bool IsAvailable(bool online, bool isEnabled, int configVersion,
                            const std::vector<std::string>* recorded, int recordedVersion);

    void ShowMenuAdIcon();
    void ShowMenuAdSlider();
    void OnIconClick();
    void OnSliderAdClose();
    void ShowMoreGamesSideOff();
    // The store page of the game on page `page`; nothing outside the pages.
    void OpenStorePage(int page);

    void Awake() override;
    void Start() override;  // the menu opens with the icon
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    bool Available() const;
    void FillPages();
    void BuildSlider();
    void LoadIcon();

    std::mt19937 random_;
    bool built_ = false;
    int stackEntry_ = 0;
};
