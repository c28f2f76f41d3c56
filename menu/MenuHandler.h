#pragma once
// The menu scene's controller: sets the scene up at start, turns button presses (by the button's
// name) into page switches and side effects, keeps the coin labels current, toggles sound, and runs
// the loading page into the playing scene.
//
// Pages (UI_Handler): 1 main menu, 2 settings, 4 the coins hub (the coin video and the two free-coins
// entries; "Btn_LSBack" and "Btn_FreeBack" lead there), 5 hero selection, 6 level selection, 8 free
// coins, 9 rate page, 10 rate confirmation. See docs/menu.md for the choices made here.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
class Image;
class AudioSource;
}  // namespace engine

class MenuHandler : public engine::Behaviour {
public:
    static inline engine::Ref<MenuHandler> Instance;
    engine::ObjectRef DailyBonus_UI;
    engine::ObjectRef Menu_UI;
    engine::ObjectRef Settings_UI;
    engine::ObjectRef CharSel_UI;
    engine::ObjectRef LevelSelection_UI;
    engine::ObjectRef SocialMedia_UI;
    static inline int _iFreeindex = 0;  // 0 none yet, 1 or 2: the free-coins entry used; for the process
    engine::ObjectRef SpydeerMan;
    std::vector<engine::Ref<engine::Text>> Text_TotalCoins;
    engine::Ref<engine::AudioSource> Menu_BGS;
    engine::ObjectRef LeftArrow;
    engine::ObjectRef RightArrow;
    engine::Ref<engine::Text> GPlus_Text;
    engine::Ref<engine::Image> LoadingBG;
    std::vector<engine::ObjectRef> LoadingPageStuff;  // each with a MoveUIBase
    std::vector<engine::AssetRef> OnOff_Btns;         // [0] sound on, [1] sound off
    engine::Ref<engine::Image> Btn_Sound;
    // The welcome bonus offer over the main menu, shown at a start while it has not been claimed.
    engine::ObjectRef WelcomeBonus_UI;
    // The exit page: "Btn_Exit" opens it, and so does the facade's exit hook (ShowExitPage).
    engine::ObjectRef ExitPage_UI;

    static constexpr int kWelcomeBonus = 500;
    static constexpr int kPageMenu = 1, kPageSettings = 2, kPageCoinsHub = 4, kPageHeroes = 5,
                         kPageLevels = 6, kPageFreeCoins = 8, kPageRate = 9, kPageRateYes = 10;

    void Awake() override;
    void Start() override;
    void Update() override { UpdateCash(); }
    void OnDestroy() override;

    void OnBtnClick(std::string Btn_Name);
    void UpdateCash();
    void LoadLoadingPageTo_Game();
    void LoadLevelToGame();
    void FillAmountValue(float currentVal);
    void SwitchSound();
    void ShowSoundState();
    void ShowMenu();
    void CheckSignin();
    void For_Sounds();
    void ShowExitPage();

    bool LoadStarted() const { return loadStarted_; }
    static void Register(engine::Registry& r);

private:
    void Page(int id);
    void ShowCharOneLater(float seconds);
    bool chainStarted_ = false;  // the loading chain runs once per menu scene
    bool loadStarted_ = false;
};
