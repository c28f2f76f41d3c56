#include "menu/MenuHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/FacadeCalls.h"
#include "gameplay/LoadingHandOver.h"
#include "gameplay/MyGameprefs.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/StaticVariables.h"
#include "menu/CharSelection.h"
#include "menu/DailyBonusPage.h"
#include "menu/MenuCommon.h"
#include "menu/UI_Handler.h"
#include "ui/LanguageHandler.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {
constexpr int kMenu_Page = 0;  // analytics page of the main menu
}

void MenuHandler::Awake() {
    Instance = this;
    UpdateCash();
}

void MenuHandler::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

void MenuHandler::Start() {
    menu::SetActive(SpydeerMan, true);
    menu::Facade(*this).SetReachedPage(kMenu_Page);
    // Sound starts on with every run. Coming back to the menu after switching it off in this run
    // keeps it off, and the stored state says so, so the next press of the switch turns it on.
    PlayerPrefs::SetString("Sound", engine::AudioListener::muted ? "Off" : "On");
    if (engine::Image* img = Btn_Sound.Get(); img && engine::AudioListener::muted && OnOff_Btns.size() >= 2)
        img->sprite = OnOff_Btns[1];
    ShowSoundState();
    // The daily bonus decides in its own start; asking here first makes the answer ready whichever of
    // the two starts runs first. It decides once per menu start either way.
    if (DailyBonusPage* bonus = DailyBonusPage::Instance(); bonus && bonus->Decide())
        menu::TweenIn(DailyBonus_UI);
    const bool showLevels = StaticVariables::Is_ShowLevels;
    if (showLevels) {
        menu::TweenOut(Menu_UI);
        menu::TweenIn(CharSel_UI);
        ShowCharOneLater(0.1f);
        Log::Info() << "its here:::Levels" << engine::FormatBool(showLevels);
        StaticVariables::Is_ShowLevels = false;
    } else {
        menu::TweenIn(Menu_UI);
        Log::Info() << "its here:::Menu" << engine::FormatBool(showLevels);
    }
    menu::TweenOut(Settings_UI);
    // With the flag set, the hero page's elements slide out at once and slide in after their delay,
    // so the entry wins and the page ends on screen.
    menu::TweenOut(CharSel_UI);
    menu::TweenOut(LevelSelection_UI);
    menu::TweenOut(SocialMedia_UI);
    if (UI_Handler* pages = UI_Handler::_instance.Get())
        pages->ShowOnly(showLevels ? kPageHeroes : kPageMenu);
    menu::SetActive(SpydeerMan, !showLevels);
    menu::SetActive(WelcomeBonus_UI, !showLevels && PlayerPrefs::GetInt(MyGameprefs::WelcomeBonus) != 1);
    UpdateCash();
    Invoke("CheckSignin", 1.0f);
    For_Sounds();
    menu::Facade(*this).RequestRewardedVideoAd();
}

void MenuHandler::ShowCharOneLater(float seconds) {
    if (CharSelection* heroes = CharSelection::Instance.Get()) heroes->Invoke("ShowCharOne", seconds);
}

void MenuHandler::Page(int id) {
    if (UI_Handler* pages = UI_Handler::_instance.Get()) pages->Enable_UIObj(id);
    // The 3D backdrop follows the page, so no page shows a model meant for another: the browsed hero
    // stands only behind the hero page (which shows it itself, ShowCharOne), the menu's own hero with
    // the camera at its place behind the main page.
    CharSelection* heroes = CharSelection::Instance.Get();
    if (id == kPageMenu) {
        if (heroes) heroes->HideCharOne();
        menu::SetActive(SpydeerMan, true);
    } else if (id != kPageHeroes && heroes) {
        heroes->HideHeroModels();
    }
}

void MenuHandler::OnBtnClick(std::string Btn_Name) {
    const std::string& n = Btn_Name;
    if (n == "Btn_Home") {
        Page(kPageMenu);
    } else if (n == "Btn_Settings") {
        Page(kPageSettings);
    } else if (n == "Set_Back") {
        menu::SetActive(SpydeerMan, true);
        Page(kPageMenu);
    } else if (n == "Btn_Play") {
        menu::SetActive(SpydeerMan, false);
        ShowCharOneLater(0.01f);
        Page(kPageHeroes);
    } else if (n == "Btn_CharSelect") {
        Page(kPageLevels);
        menu::TweenIn(LevelSelection_UI);
        menu::TweenOut(CharSel_UI);
    } else if (n == "Back_LevelSelect") {
        Page(kPageHeroes);
        // Back to the hero the player chose from, which the level strip had put away.
        if (CharSelection* heroes = CharSelection::Instance.Get()) heroes->PresentShown();
        menu::TweenOut(LevelSelection_UI);
        menu::TweenIn(CharSel_UI);
    } else if (n == "Btn_LSBack") {
        Page(kPageCoinsHub);
    } else if (n == "Btn_Forest") {
        Log::Info() << "---- Forest Levels";
        Page(kPageHeroes);
    } else if (n == "FreeCash_Btn") {
        Log::Info() << "---- FreeCash";
        menu::TweenIn(SocialMedia_UI);
    } else if (n == "FreeCash_Back") {
        menu::TweenOut(SocialMedia_UI);
        Page(kPageHeroes);
    } else if (n == "Btn_FreeCoins1") {
        _iFreeindex = 1;
        Page(kPageFreeCoins);
    } else if (n == "Btn_FreeCoins2") {
        _iFreeindex = 2;
        Page(kPageFreeCoins);
    } else if (n == "Btn_FreeBack") {
        // Both free-coins entries live on the coins hub, so back always returns there; the entry
        // used is still recorded in _iFreeindex.
        Page(kPageCoinsHub);
    } else if (n == "Btn_Rate") {
        Page(kPageRate);
    } else if (n == "Btn_RateYes") {
        Page(kPageRateYes);
    } else if (n == "Btn_RateNo") {
        Page(kPageMenu);
    } else if (n == "Btn_Exit") {
        ShowExitPage();
    } else if (n == "Btn_BonusClaim") {
        // The welcome bonus pays 500 coins once; a second claim stores nothing and pays nothing.
        if (PlayerPrefs::GetInt(MyGameprefs::WelcomeBonus) != 1) {
            PlayerPrefs::SetInt(MyGameprefs::WelcomeBonus, 1);
            PlayerPrefs::SetInt(MyGameprefs::TotalScore, kWelcomeBonus);
            PlayerPrefs::SetInt(StaticVariables::TotalCoins,
                                PlayerPrefs::GetInt(StaticVariables::TotalCoins) + kWelcomeBonus);
        }
        menu::SetActive(WelcomeBonus_UI, false);
        UpdateCash();
        Page(kPageMenu);
    }
}

void MenuHandler::UpdateCash() {
    const std::string coins = std::to_string(PlayerPrefs::GetInt(StaticVariables::TotalCoins));
    for (const engine::Ref<engine::Text>& label : Text_TotalCoins)
        if (engine::Text* t = label.Get(); t && t->text != coins) t->text = coins;
}

void MenuHandler::LoadLoadingPageTo_Game() {
    if (chainStarted_) return;  // a second choice while loading changes nothing
    chainStarted_ = true;
    LoadingHandOver::SlideIn(LoadingPageStuff);
    Invoke("LoadLevelToGame", 0.6f);
}

// The gate is read here, 0.6 s after the chain started, so the level button may set it just after.
void MenuHandler::LoadLevelToGame() {
    LoadingHandOver::Show(*this, LoadingBG, StaticVariables::Is_LoadedFromMenu, "FillAmountValue");
}

void MenuHandler::FillAmountValue(float currentVal) {
    if (currentVal < 1 && !loadStarted_)
        if (ProgressBar* bar = ProgressBar::Instance()) bar->ShowPreparing(currentVal);
    if (currentVal < 1 || loadStarted_) return;
    loadStarted_ = true;
    LoadingHandOver::LoadScene("MenuHandler", "GameSceneLevels");
}

void MenuHandler::SwitchSound() {
    const bool wasOn = PlayerPrefs::GetString("Sound") == "On";
    if (engine::Image* img = Btn_Sound.Get(); img && OnOff_Btns.size() >= 2)
        img->sprite = OnOff_Btns[wasOn ? 1 : 0];
    engine::AudioListener::SetVolume(wasOn ? 0.0f : 1.0f);
    engine::AudioListener::muted = wasOn;
    PlayerPrefs::SetString("Sound", wasOn ? "Off" : "On");
    ShowSoundState();
}

// The toggle's caption, when it has one, says what the sound is now.
void MenuHandler::ShowSoundState() {
    engine::Image* img = Btn_Sound.Get();
    if (!img) return;
    const bool on = PlayerPrefs::GetString("Sound") != "Off";
    for (engine::Text* t : img->gameObject().GetComponentsInChildren<engine::Text>(true))
        t->text = on ? "SOUND ON" : "SOUND OFF";
}

void MenuHandler::ShowMenu() {
    menu::TweenIn(Menu_UI);
}

// The button signs in or out through the facade; its caption stays "Sign In" (docs/menu.md).
void MenuHandler::CheckSignin() {
    if (engine::Text* t = GPlus_Text.Get()) t->text = LanguageHandler::Translate("Sign In");
}

void MenuHandler::For_Sounds() {
    engine::AudioSource* music = Menu_BGS.Get();
    if (!music) return;
    engine::Ref<engine::AudioSource> ref(music);
    gameObject().world().tweens().Property(music->gameObject(), music->volume(), 0.75f, 2.0f, [ref](float v) {
        if (engine::AudioSource* m = ref.Get()) m->SetVolume(v);
    });
}

void MenuHandler::ShowExitPage() {
    menu::SetActive(ExitPage_UI, true);
}

void MenuHandler::Register(engine::Registry& r) {
    r.Class<MenuHandler>("MenuHandler")
        .Field("DailyBonus_UI", &MenuHandler::DailyBonus_UI)
        .Field("Menu_UI", &MenuHandler::Menu_UI)
        .Field("Settings_UI", &MenuHandler::Settings_UI)
        .Field("CharSel_UI", &MenuHandler::CharSel_UI)
        .Field("LevelSelection_UI", &MenuHandler::LevelSelection_UI)
        .Field("SocialMedia_UI", &MenuHandler::SocialMedia_UI)
        .Field("SpydeerMan", &MenuHandler::SpydeerMan)
        .Field("Text_TotalCoins", &MenuHandler::Text_TotalCoins)
        .Field("Menu_BGS", &MenuHandler::Menu_BGS)
        .Field("LeftArrow", &MenuHandler::LeftArrow)
        .Field("RightArrow", &MenuHandler::RightArrow)
        .Field("GPlus_Text", &MenuHandler::GPlus_Text)
        .Field("LoadingBG", &MenuHandler::LoadingBG)
        .Field("LoadingPageStuff", &MenuHandler::LoadingPageStuff)
        .Field("OnOff_Btns", &MenuHandler::OnOff_Btns)
        .Field("Btn_Sound", &MenuHandler::Btn_Sound)
        .Field("WelcomeBonus_UI", &MenuHandler::WelcomeBonus_UI)
        .Field("ExitPage_UI", &MenuHandler::ExitPage_UI)
        .Operation("OnBtnClick", &MenuHandler::OnBtnClick)
        .Operation("UpdateCash", &MenuHandler::UpdateCash)
        .Operation("LoadLoadingPageTo_Game", &MenuHandler::LoadLoadingPageTo_Game)
        .Operation("LoadLevelToGame", &MenuHandler::LoadLevelToGame)
        .Operation("FillAmountValue", &MenuHandler::FillAmountValue)
        .Operation("SwitchSound", &MenuHandler::SwitchSound)
        .Operation("ShowMenu", &MenuHandler::ShowMenu)
        .Operation("CheckSignin", &MenuHandler::CheckSignin)
        .Operation("For_Sounds", &MenuHandler::For_Sounds)
        .Operation("ShowExitPage", &MenuHandler::ShowExitPage);
    r.Static("MenuHandler.Instance", &Instance);
    r.Static("MenuHandler._iFreeindex", &_iFreeindex);
}
