/*
 * Handles button presses for page changes, outside services and rewarded videos. Page buttons
 * restore time and sound, ask the GameManager for a loading page and set StaticVariables flags
 * that record where the load came from. Service buttons forward to the facade or open an address
 * taken from the settings. A rewarded video runs in two halves: Call_RewardVideo hands the facade
 * a stored callback, and RunAction grants the reward when that callback reports success.
 */
#include "gameplay/BtnAct_AdsRelated.h"

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SetActive.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"

using engine::Log;

namespace {

constexpr int kNativeShareFacebook = 0;  // first target of the share enumeration

// A reward's toast comes with the video's outcome, after the button's press: the current world's facade.
void Toast(const std::string& text) {
    FacadeCalls::OfCurrentWorld().ShowToast(text);
}

// The end pages may have been left with the game paused: time and sound come back before the
// loading page takes over.
void RestoreTimeAndSound() {
    // Both values are global and are not tied to the page being left, so they would otherwise
    // carry over into the next one.
    engine::Time::timeScale = 1;
    engine::AudioListener::SetVolume(1);
}

using engine::SetActive;

}  // namespace

void BtnAct_AdsRelated::Awake() {
    myScript = this;
}

void BtnAct_AdsRelated::OnDestroy() {
    // Clears the shared reference only if it still points here. When another instance has already
    // taken it over in its Awake, that newer registration must survive this one's destruction.
    if (myScript.Get() == this) myScript = {};
}

void BtnAct_AdsRelated::Btn_Sound() {
    engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera");
    // Without a main camera the click is played at the origin.
    engine::Vector3 at = cam ? cam->transform().position() : engine::Vector3{};
    engine::AudioSource::PlayClipAtPoint(engine::AssetRef{"clip:BUTTON"}, at);
}

void BtnAct_AdsRelated::Home_Pressed() {
    RestoreTimeAndSound();
    FacadeCalls::Of(*this).ShowLevelCompletedInterstitialAd();
    if (GameManager* gm = GameManager::Instance.Get()) gm->LoadLoadingPageTo_Game();
    // Set outside the controller check, so the flag is recorded even when there is no GameManager
    // to load the page.
    StaticVariables::Is_LoadedFromMenu = true;
}

// Leaves for the same loading page as Home_Pressed, but shows no interstitial and first switches
// the play-area UI on and the joystick and controls off.
void BtnAct_AdsRelated::Home_Pressed_At_V() {
    RestoreTimeAndSound();
    if (GameManager* gm = GameManager::Instance.Get()) {
        SetActive(gm->Joystick_UI, false);
        SetActive(gm->PlayArea_UI, true);
        SetActive(gm->Conrols_UI, false);
        gm->LoadLoadingPageTo_Game();
    }
    StaticVariables::Is_LoadedFromMenu = true;
}

void BtnAct_AdsRelated::Retry_Pressed() {
    RestoreTimeAndSound();
    FacadeCalls::Of(*this).ShowLevelCompletedInterstitialAd();
    if (GameManager* gm = GameManager::Instance.Get()) gm->LoadLoadingPageToGame_FromGame();
    StaticVariables::Is_LoadedFromGame = true;
}

void BtnAct_AdsRelated::Next_Pressed() {
    RestoreTimeAndSound();
    if (GameManager* gm = GameManager::Instance.Get()) gm->LoadLoadingPageTo_Game();
    StaticVariables::Is_LoadedFromGame = true;
    // The one thing that sets Next apart from Retry in the flags: both mark the load as coming
    // from the game, and this one also asks for the levels.
    StaticVariables::Is_ShowLevels = true;
    FacadeCalls::Of(*this).ShowLevelCompletedInterstitialAd();
}

// The maker's addresses are settings ("privacy_policy_url", "facebook_page_url").
void BtnAct_AdsRelated::OnPrivacyPolicyClick() {
    engine::Application::OpenURL(engine::Settings::Current().GetString("privacy_policy_url"));
}

void BtnAct_AdsRelated::Call_FBLike() {
    engine::Application::OpenURL(engine::Settings::Current().GetString("facebook_page_url"));
}

void BtnAct_AdsRelated::Call_Authenticate() {
    FacadeCalls::Of(*this).GoogleSignIn();
}
void BtnAct_AdsRelated::Call_MoreGames() {
    FacadeCalls::Of(*this).MoreGames();
}
void BtnAct_AdsRelated::Call_FbShare() {
    FacadeCalls::Of(*this).NativeShare(kNativeShareFacebook);
}
void BtnAct_AdsRelated::Call_AchShow() {
    FacadeCalls::Of(*this).ShowAcheivments();
}
void BtnAct_AdsRelated::Call_LbShow() {
    FacadeCalls::Of(*this).ShowLeaderboard();
}
void BtnAct_AdsRelated::Call_RateGame() {
    FacadeCalls::Of(*this).RateUS();
}

// Grants the reward of one kind. It is static and finds its targets through shared references,
// because the outcome can arrive long after the press. An unrewarded outcome changes nothing,
// whatever the kind.
void BtnAct_AdsRelated::RunAction(int videotype, bool rewarded) {
    if (!rewarded) return;
    switch (videotype) {
        case 0:
            // The coins go straight into the stored total, so they are granted even with no
            // GameManager present: a total of 1200 becomes 1700. The controller is only told to
            // update its cash afterwards.
            engine::PlayerPrefs::SetInt(
                StaticVariables::TotalCoins,
                engine::PlayerPrefs::GetInt(StaticVariables::TotalCoins) + kFreeCoins);
            if (GameManager* gm = GameManager::Instance.Get()) gm->UpdateCash();
            Toast("500 Coins Added Successfully");
            return;
        // Both kinds take the same path; the garage is not told which of the two was watched.
        case 1:
        case 2:
            if (CarUpgradeManager* garage = CarUpgradeManager::myScript.Get()) {
                garage->VideoSucces_UnlockCar();
                Log::Info() << "its done unlock";
            } else {
                Log::Warn("reward") << "bike unlock reward: no bike garage in this scene";
            }
            return;
        case 3:
            if (GameManager* gm = GameManager::Instance.Get()) {
                gm->DoubledReward();
                // Inside the branch, so the player is told of a reward only when a controller was
                // there to receive it.
                Toast("Reward Added Successfully");
            } else {
                Log::Warn("reward") << "doubled reward: no mission controller in this scene";
            }
            return;
        case 4:
            // The hero page belongs to the menu module, which builds on this one: reached by name.
            if (engine::ByName::CallLive("CharSelection", "VideoSucces_UnlockHeroes"))
                Log::Info() << "unlock heros";
            else
                Log::Warn("reward") << "hero unlock reward: no hero page in this scene";
            return;
        // ActionOf makes no callback for such a kind, but RunAction is public and can be called
        // with one directly.
        default:
            return;
    }
}

// Returns a reference, so both possible results have static storage: the shared empty callback for
// kinds such as -1 or 5, and a slot of actions_ for 0 to 4. The array never changes size, so a
// reference handed out earlier stays valid.
const FacadeCalls::RewardCallback& BtnAct_AdsRelated::ActionOf(int videotype) {
    static const FacadeCalls::RewardCallback none;
    if (videotype < 0 || videotype >= kKinds) return none;
    FacadeCalls::RewardCallback& action = actions_[static_cast<std::size_t>(videotype)];
    // An empty slot means the kind has not been asked for yet. The lambda copies the number, since
    // the parameter itself is gone when the call returns.
    if (!action) action = [videotype](bool rewarded) { RunAction(videotype, rewarded); };
    return action;
}

void BtnAct_AdsRelated::Call_RewardVideo(int videotype) {
    if (videotype == 0) Log::Error() << "_videotype:" << videotype;
    // Checked before the facade is touched, so a button with an unknown kind does not start a
    // video that has no reward behind it.
    if (videotype < 0 || videotype >= kKinds) return;
    ports::FacadePort& facade = FacadeCalls::Of(*this);
    facade.ShowRewardedVideoAd();
    facade.ShowRewardVideoWithCallback(ActionOf(videotype));
}

void BtnAct_AdsRelated::Register(engine::Registry& r) {
    r.Class<BtnAct_AdsRelated>("BtnAct_AdsRelated")
        .Operation("Btn_Sound", &BtnAct_AdsRelated::Btn_Sound)
        .Operation("Home_Pressed", &BtnAct_AdsRelated::Home_Pressed)
        .Operation("Home_Pressed_At_V", &BtnAct_AdsRelated::Home_Pressed_At_V)
        .Operation("Retry_Pressed", &BtnAct_AdsRelated::Retry_Pressed)
        .Operation("Next_Pressed", &BtnAct_AdsRelated::Next_Pressed)
        .Operation("OnPrivacyPolicyClick", &BtnAct_AdsRelated::OnPrivacyPolicyClick)
        .Operation("Call_Authenticate", &BtnAct_AdsRelated::Call_Authenticate)
        .Operation("Call_MoreGames", &BtnAct_AdsRelated::Call_MoreGames)
        .Operation("Call_FBLike", &BtnAct_AdsRelated::Call_FBLike)
        .Operation("Call_FbShare", &BtnAct_AdsRelated::Call_FbShare)
        .Operation("Call_AchShow", &BtnAct_AdsRelated::Call_AchShow)
        .Operation("Call_LbShow", &BtnAct_AdsRelated::Call_LbShow)
        .Operation("Call_RateGame", &BtnAct_AdsRelated::Call_RateGame)
        .Operation("Call_RewardVideo", &BtnAct_AdsRelated::Call_RewardVideo);
    r.Static("BtnAct_AdsRelated.myScript", &myScript);
}
