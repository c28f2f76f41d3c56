/*
 * Runs one level from the start stage to its end page, mostly by switching scene objects on and
 * off. Start clears the shared outcome flags and fixes PresentLevel, the spawn swaps the parked
 * bike for a ridden one, and later calls change camera, music and help or put the player on foot.
 * Delayed steps go through Invoke with a method's name, so they rely on the names listed in
 * Register. Apart from the reset in Start, the outcome flags in StaticVariables are only read
 * here: whoever asks for an end page must have set them first.
 */
#include "gameplay/GameManager.h"

#include <string>

#include "engine/ByName.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/SetActive.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/SmoothFollow.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/Bike_Trig.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/FacadeCalls.h"
#include "gameplay/LoadingHandOver.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/StarsCollectLevelCompCondition.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"
#include "gameplay/TimerScript.h"
#include "gameplay/UnlockString.h"
#include "ui/LanguageHandler.h"
#include "ui/PageAnimHandler.h"

using engine::GameObject;
using engine::Log;
using engine::ObjectRef;
using engine::PlayerPrefs;
using engine::Ref;

namespace {

using engine::SetActive;

// Switches the component only; its object stays active, unlike with SetActive. An empty reference
// is ignored.
template <typename T>
void Enable(const Ref<T>& r, bool on) {
    if (T* c = r.Get()) c->SetEnabled(on);
}

// Bounds-checked lookup behind the per-level, per-hero and per-bike lists: an index outside the
// list gives null, so a short or empty list skips a step instead of reading past its end. The
// negative test has to come first, because -1 cast to size_t would become a huge number. The
// const_cast lets const methods such as ChosenHero share it. The pointer is into the vector, so it
// must not be kept across a change of the list.
template <typename T>
T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? const_cast<T*>(&list[index])
                                                                       : nullptr;
}

void SetText(const Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

int Coins() {
    return PlayerPrefs::GetInt(StaticVariables::TotalCoins);
}

}  // namespace

void GameManager::Awake() {
    Instance = this;
}

void GameManager::OnDestroy() {
    // Clears the shared reference only while it still names this object; if another manager has
    // already taken it in Awake, that one stays reachable.
    if (Instance.Get() == this) Instance = {};
}

void GameManager::Start() {
    FacadeCalls::Of(*this).RequestInterstitial();
    // These flags are static and outlive the scene, so a result left from the previous level would
    // otherwise block the city step or the end pages of this one.
    StaticVariables::Is_LevelFailed = false;
    StaticVariables::Is_LevelComplete = false;
    StaticVariables::Is_DownLevelsON = false;
    StaticVariables::Is_TimeFail = false;
    On_StageSound();
    // Has to come before the sky is chosen and before any other per-level lookup, since they all
    // read PresentLevel.
    PresentLevel = StaticVariables::my_levelSelected;
    SetActive(InstrutionsPage, false);
    SetActive(TimerBg, false);
    // Level 3 is odd and takes entry 0, level 4 takes entry 1. If the list lacks the entry, the
    // current skybox stays.
    if (engine::AssetRef* sky = At(Skyy, PresentLevel % 2 != 0 ? 0 : 1))
        engine::RenderSettings::skybox = *sky;
    ShowSelectedChar();
    FacadeCalls::Of(*this).SetReachedPage(FacadeCalls::kGame_Page);
}

GameObject* GameManager::ChosenHero() const {
    // Heroes are numbered from 1, so a selection of 0 becomes index -1, which At answers with
    // null.
    ObjectRef* hero = At(Heroes, StaticVariables::my_charactedSelected - 1);
    return hero ? hero->Get() : nullptr;
}

void GameManager::ShowSelectedChar() {
    if (GameObject* hero = ChosenHero()) hero->SetActive(true);
}

// Copies the riding bike made for the chosen hero and bike to where the parked one stands, then
// moves the scene from the stage to the ride. Both the template and the parked bike must be found
// before anything is changed; otherwise the stage stays as it was.
void GameManager::Spawn_MyPlayer_withBike() {
    const int b = StaticVariables::my_bikeSelected;
    const int h = StaticVariables::my_charactedSelected;
    // Hero 2 on bike 3 gives (2 - 1) * 10 + (3 - 1) = 12.
    ObjectRef* templ = At(PlayerVehicle, (h - 1) * NO_OF_VEHICLES + (b - 1));
    ObjectRef* parkedRef = At(DummyBikes, b - 1);
    // The explicit range test is needed because a wrong bike number can still land on a valid
    // index: hero 1 with bike 11 gives 10, which is the entry of hero 2 on bike 1.
    GameObject* original = templ && h >= 1 && b >= 1 && b <= NO_OF_VEHICLES ? templ->Get() : nullptr;
    GameObject* parked = parkedRef ? parkedRef->Get() : nullptr;
    if (!original || !parked) {
        // Without a bike to ride nothing of the ride can start.
        Log::Error("GameManager") << "no riding bike for hero " << h << " on bike " << b;
        return;
    }
    GameObject* bike = engine::Instantiate(gameObject().world(), *original, parked->transform().position(),
                                           engine::Quaternion{});
    // The copy is made with no rotation and turned to match the parked bike here, before it is
    // switched on, so it first becomes active already facing the right way.
    bike->transform().SetRotation(parked->transform().rotation());
    bike->SetActive(true);
    // From here on Player names the copy, not the template; MyPlayer_WithOutBike switches this
    // object off later.
    Player = bike;

    // The parked bike is shrunk to nothing but stays active. Its box collider must go off as well,
    // because the new bike stands in the same place.
    parked->transform().SetLocalScale({0, 0, 0});
    if (auto* collider = parked->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);

    SetActive(VehicleCam, true);
    SetActive(Character, false);
    SetActive(Joystick_UI, false);
    SetActive(PlayArea_UI, true);
    Invoke("Show_Controls", 3);
    // Shows the early help on levels 4, 6, 8, 10 and 12; level 2 is even but below 3, so it gets
    // none. The delay is the same as for the controls.
    if (PresentLevel >= 3 && PresentLevel % 2 == 0) Invoke("ShowHelpAtBikeReady", 3);
    AfterBikeSelect_Sound();
    Levels_Show();
}

// Runs three seconds after the spawn, so Player is already set when the stars objective gets its
// FindPlayerStartt call.
void GameManager::Show_Controls() {
    SetActive(Conrols_UI, true);
    if (auto* stars = StarsCollectLevelCompCondition::Instance.Get()) stars->FindPlayerStartt();
}

void GameManager::Levels_Show() {
    // All roots go off first, so at most one level is active afterwards. A PresentLevel outside
    // the list leaves every one of them off.
    for (const ObjectRef& level : Levels) SetActive(level, false);
    if (ObjectRef* level = At(Levels, PresentLevel - 1)) SetActive(*level, true);
}

void GameManager::ShowHelpAtBikeReady() {
    ShowInstrutions(PresentLevel);
}

// The help page may come while the bike moves (at the gate): play holds still while it is up, so
// nothing is reached or missed under it, and goes on where it was once it closes.
void GameManager::ShowInstrutions(int currentlevel) {
    // The page is shown before the level is checked, so a number outside 1 to 12 still opens it
    // and stops time, only without a text.
    SetActive(InstrutionsPage, true);
    engine::Time::timeScale = 0;
    // Disables the canvas component rather than its object; OffHelpPage turns it on again.
    Enable(GamePlay_UI, false);
    for (const auto& text : Matter_Text) SetActive(text, false);
    if (currentlevel >= 1 && currentlevel <= 12)
        if (auto* text = At(Matter_Text, currentlevel - 1)) SetActive(*text, true);
}

// Closing the help page before the mission area (the early page of even levels) starts no timer; the
// page comes again at the gate, and closing it then does.
void GameManager::OffHelpPage() {
    // While the pause page is up, time stays stopped although the help closes; Pause_Hide is then
    // what starts it again.
    if (!(Pause_UI.Get() && Pause_UI.Get()->activeInHierarchy())) engine::Time::timeScale = 1;
    if (StaticVariables::Is_DownLevelsON) {
        SetActive(TimerBg, true);
        SetActive(InstrutionsPage, false);
        Enable(GamePlay_UI, true);
        // The limit is loaded before TimerCanRun is set, so the clock starts counting from this
        // level's seconds and not from an older value.
        LevelsTimeSettings();
        if (TimerScript* timer = TimerScript::myScript.Get()) timer->TimerCanRun = true;
    } else {
        SetActive(TimerBg, false);
        SetActive(InstrutionsPage, false);
        Enable(GamePlay_UI, true);
    }
}

void GameManager::LevelsTimeSettings() {
    // The level number is the index itself here, without the - 1 used for the other lists: with
    // the default values level 7 reads entry 7, 90 seconds. Subtracting 1 would give each level
    // the limit of the one before.
    int* limit = At(TimeLevel_Values, PresentLevel);
    if (!limit) {
        // No limit for this level number: the clock keeps what it has rather than failing at once.
        Log::Warn("GameManager") << "no time limit for level " << PresentLevel;
        return;
    }
    if (TimerScript* timer = TimerScript::myScript.Get()) timer->TimeInSec = static_cast<float>(*limit);
    Log::Info() << "level:" << PresentLevel << "|sec:" << *limit;
}

// Arrival at the mission area: the camera changes to CameraFollow with view 1, the map appears,
// and the help page stops play until OffHelpPage.
void GameManager::ChangeCamAndMapAssign() {
    // Once the level has an outcome, a late arrival must not open the help page or replace the end
    // music.
    if (StaticVariables::Is_LevelComplete || StaticVariables::Is_LevelFailed) return;
    UseSmoothFollow(false);
    CameraFollow::camviewvalue = 1;
    SetActive(MissionMap, true);
    SetActive(MapView_UI, true);
    ShowInstrutions(PresentLevel);
    On_CitySound();
    Log::Info() << "its trigging in city";
}

// Changes from riding to walking. The hero is placed first, then the bike and its camera go off
// and the on-foot objects come on, and last the objectives and the map are told. Each helper is
// optional and is skipped when it has no instance.
void GameManager::MyPlayer_WithOutBike() {
    GameObject* hero = ChosenHero();
    // Does nothing if the hero, the list entry or the object it refers to is missing; the hero
    // then starts where it already stands. Only the position is copied, not the rotation.
    auto moveHeroTo = [&](int place) {
        ObjectRef* p = At(HeroSpawnPlaces, place);
        if (hero && p && p->Get()) hero->transform().SetPosition((*p)->transform().position());
    };
    // Only levels 5, 7, 9 and 11 move the hero, to places 1, 3, 0 and 2; the numbers follow the
    // order of HeroSpawnPlaces, so reordering that list changes where these levels begin. Other
    // levels leave the hero in place but still go through the change to walking below.
    switch (PresentLevel) {
        case 5:
            moveHeroTo(1);
            break;
        case 7:
            SetActive(Theif, true);
            Log::Info() << "just find theif and running";
            moveHeroTo(3);
            break;
        case 9:
            moveHeroTo(0);
            break;
        case 11:
            moveHeroTo(2);
            break;
        default:
            break;
    }
    if (MapControllDummy* map = MapControllDummy::Instance) map->FindHeroUpdate();
    // The bike is only switched off, not destroyed, so Player keeps referring to it.
    SetActive(Player, false);
    SetActive(VehicleCam, false);
    SetActive(Character, true);
    SetActive(Joystick_UI, true);
    SetActive(PlayArea_UI, true);
    for (const ObjectRef& b : MyJoyUI_Buttons) SetActive(b, false);
    for (const ObjectRef& b : MyControlsUI_Buttons) SetActive(b, false);
    if (auto* suitcases = SuitcaseCollectLevelCompCondition::Instance.Get()) suitcases->FindPlayerStartt();
    // The mission target is shifted before the map calls below, so the map refreshes its missions
    // with the new target already in force.
    if (AssigningTargets* targets = AssigningTargets::Instance) targets->ShiftMissionTarget(1);
    if (MapControllDummy* map = MapControllDummy::Instance) {
        map->ShowMissionsinMap();
        map->ReAssignMissionRef();
    }
    Log::Info() << "reassigned here";
}

// The two followers on the vehicle camera are set to opposite states, so they do not both steer it
// in the same frame. Changing only one of them elsewhere would break that.
void GameManager::UseSmoothFollow(bool smooth) {
    engine::Camera* cam = VehicleCam.Get();
    if (!cam) return;
    if (auto* follow = cam->GetComponent<engine::SmoothFollow>()) follow->SetEnabled(smooth);
    if (auto* follow = cam->GetComponent<CameraFollow>()) follow->SetEnabled(!smooth);
}

// Writes the values whether or not the SmoothFollow is enabled; on a disabled one they wait until
// UseSmoothFollow(true).
void GameManager::SetSmoothValues(float distance, float height, float heightDamping, float rotationDamping) {
    engine::Camera* cam = VehicleCam.Get();
    auto* smooth = cam ? cam->GetComponent<engine::SmoothFollow>() : nullptr;
    if (!smooth) return;
    smooth->distance = distance;
    smooth->height = height;
    smooth->heightDamping = heightDamping;
    smooth->rotationDamping = rotationDamping;
}

void GameManager::DetachVehicleCam() {
    // With no parent, the camera is no longer carried along by another object's movement, which
    // would add to what the follower does.
    if (engine::Camera* cam = VehicleCam.Get()) cam->transform().SetParent(nullptr);
}

// Changes to the smooth follower at once but sets its distances a second later; until then it
// works with the values it already holds.
void GameManager::ChangeCamAtRamp() {
    On_RampSound();
    Log::Info() << "OnrampSound";
    DetachVehicleCam();
    UseSmoothFollow(true);
    Invoke("SetValuesChangeActive", 1);
}

// The close riding view, 2.7 behind and 2.91 up, on which the ramp, the cars and the plane all
// end, after 1, 3 and 5 seconds.
void GameManager::SetValuesChangeActive() {
    SetSmoothValues(2.7f, 2.91f, 250, 200);
}

void GameManager::ChangeCamAfterAtStunt() {
    UseSmoothFollow(false);
    CameraFollow::camviewvalue = 3;
}

// Pulls the view back to distance 10 and height 8 for three seconds, then returns to the close
// view.
void GameManager::ChangeCamAtCarsCold() {
    DetachVehicleCam();
    UseSmoothFollow(true);
    SetSmoothValues(10, 8, 250, 200);
    Invoke("SetValuesChangeActive", 3);
}

// Uses the same wide values as the cars but does not change followers, so the wider view is seen
// only if the smooth follower is already the active one.
void GameManager::ChangeCamAtFlyPlane() {
    SetSmoothValues(10, 8, 250, 200);
    Invoke("SetValuesChangeActive", 5);
}

// Starts one track and stops the listed ones, so a track left out of the list keeps playing. An
// empty play reference still stops the others. With a positive time the volume then glides from
// its present level to 0.9; with 0 it is left as it is.
void GameManager::Music(const Ref<engine::AudioSource>& play,
                        std::vector<const Ref<engine::AudioSource>*> stop, float tweenSeconds) {
    if (engine::AudioSource* s = play.Get()) s->Play();
    for (const Ref<engine::AudioSource>* r : stop)
        if (engine::AudioSource* s = r->Get()) s->Stop();
    engine::AudioSource* s = play.Get();
    if (!s || tweenSeconds <= 0) return;
    // The tween outlives this call, so it holds a Ref and looks the source up on each step; a raw
    // pointer could dangle if the source were destroyed during the fade.
    Ref<engine::AudioSource> target = s;
    gameObject().world().tweens().Property(s->gameObject(), s->volume(), 0.9f, tweenSeconds,
                                           [target](float v) {
                                               if (engine::AudioSource* src = target.Get()) src->SetVolume(v);
                                           });
}

void GameManager::On_StageSound() {
    // The sounds hang under the camera in use, the hero camera on the stage and the vehicle camera
    // after the spawn, and so move with it.
    if (GameObject* folder = SoundsFolder.Get(); folder && HeroCam)
        folder->transform().SetParent(&HeroCam->transform());
    Music(OnStage_BGS, {&OnRamp_BGS, &OnCity_BGS}, 0.7f);
}

void GameManager::AfterBikeSelect_Sound() {
    if (GameObject* folder = SoundsFolder.Get(); folder && VehicleCam)
        folder->transform().SetParent(&VehicleCam->transform());
    Music(OnStage_BGS, {&OnRamp_BGS, &OnCity_BGS}, 0);
}

void GameManager::On_RampSound() {
    Music(OnRamp_BGS, {&OnStage_BGS, &OnCity_BGS, &LevelComp_BGS}, 0.7f);
}

void GameManager::On_CitySound() {
    Music(OnCity_BGS, {&OnStage_BGS, &OnRamp_BGS, &LevelComp_BGS}, 1.0f);
}

void GameManager::For_LC_Sounds() {
    Music(LevelComp_BGS, {&OnStage_BGS, &OnRamp_BGS, &OnCity_BGS}, 0);
}

// LevelComplete_Page passes the result to At, where -1 becomes null and no title is shown. A count
// of 7 gives title 1.
int GameManager::RewardTitleIndex(int c) {
    if (c >= 0 && c <= 5) return 0;
    if (c >= 6 && c <= 7) return 1;
    if (c >= 8 && c <= 12) return 2;
    return -1;
}

// Runs all of its steps on every call: two objectives that both fire grant the reward twice. Only a
// consistent outcome (complete and not failed) shows the page and pays.
void GameManager::LevelComplete_Page() {
    for (const auto& title : LC_Title_Text) SetActive(title, false);
    // The music, the reached page and the delayed score push do not depend on the outcome test
    // below; only the page, the payment and the unlock do.
    For_LC_Sounds();
    FacadeCalls::Of(*this).SetReachedPage(FacadeCalls::kLevel_Completed);
    if (StaticVariables::Is_LevelComplete && !StaticVariables::Is_LevelFailed) {
        SetActive(Joystick_UI, false);
        SetActive(Conrols_UI, false);
        SetActive(MapView_UI, false);
        SetActive(LevelComplete_UI, true);
        SetActive(PauseBtn, false);
        engine::AudioSource::PlayClipAtPoint(engine::AssetRef{"clip:LevelComplete"}, {}, 0.8f);
        if (GameObject* page = LevelComplete_UI.Get())
            if (auto* anim = page->GetComponent<PageAnimHandler>()) anim->Call_TweenIn();
        const int c = Bike_Trig::count;
        myCount = c;
        Log::Info() << "how much cold::" << c;
        // A negative count (never made by the bike) pays nothing rather than taking coins away.
        if (c >= 0 && c <= 12) {
            // A count of 7 pays 700: a balance of 1000 becomes 1700. RewardCash keeps the amount
            // because DoubledReward adds it a second time.
            RewardCash = myCount = 100 * c;
            SetText(Reward_Text, std::to_string(RewardCash));
            if (auto* title = At(LC_Title_Text, RewardTitleIndex(c))) SetActive(*title, true);
            PlayerPrefs::SetInt(StaticVariables::TotalCoins, Coins() + RewardCash);
        }
        const int unlocked = PlayerPrefs::GetInt(StaticVariables::prefs_Lvls);
        // Only finishing the newest open level opens another: with 4 open, finishing level 4
        // stores 5, while replaying level 2 leaves 4.
        if (PresentLevel >= unlocked) PlayerPrefs::SetInt(StaticVariables::prefs_Lvls, unlocked + 1);
        // Must follow the SetInt above, since the labels are filled from the stored balance.
        UpdateCash();
        // A reward of 0 has nothing to double, so the button is taken away.
        if (myCount == 0) SetActive(DoubledReward_Btn, false);
        // The rate prompt, over this page, when the configuration lists the completed level. It belongs
        // to the menu module, which builds on this one: reached by its registered name.
        engine::ByName::CallLive("RatePopHandler", "ShowRatePopUp", engine::Arg{PresentLevel});
    }
    Invoke("Call_LC_Ad_Here", 1);
}

void GameManager::Call_LC_Ad_Here() {
    // The score sent is the player's whole coin balance, not the reward of this level.
    FacadeCalls::Of(*this).PushScoreToLeaderboard(FacadeCalls::LeaderboardId(), Coins());
}

// The end music starts before the outcome is checked; the rest runs only for a level marked failed
// and not complete. The overlay comes first, and ShowFailPage replaces it two seconds later.
void GameManager::LevelFail_Page() {
    For_LC_Sounds();
    if (!StaticVariables::Is_LevelFailed || StaticVariables::Is_LevelComplete) return;
    SetActive(Joystick_UI, false);
    SetActive(Conrols_UI, false);
    SetActive(MapView_UI, false);
    SetActive(WastedPage_UI, true);
    engine::AudioSource::PlayClipAtPoint(engine::AssetRef{"clip:LevelFail"}, {}, 0.8f);
    Invoke("ShowFailPage", 2);
    myCount = Bike_Trig::count;
    if (myCount <= 10) SetActive(DoubledReward_Btn, false);
    // The label is emptied when the failure had another cause than the clock, so no earlier text
    // remains in it.
    SetText(OutTime_Text,
            StaticVariables::Is_TimeFail ? LanguageHandler::Translate("Out   of    time!") : "");
    UpdateCash();
}

void GameManager::ShowFailPage() {
    SetActive(WastedPage_UI, false);  // the overlay ends as the page comes, never over it
    SetActive(LevelFail_UI, true);
    SetActive(PauseBtn, false);
    Call_LF_Ad_Here();
}

void GameManager::Call_LF_Ad_Here() {
    FacadeCalls::Of(*this).SetReachedPage(FacadeCalls::kLevel_Failed);
    FacadeCalls::Of(*this).ShowLevelFailedInterstitialAd();
}

// Reads the stored balance afresh, so a caller that changes the coins has to store them before
// calling this.
void GameManager::UpdateCash() {
    const std::string coins = std::to_string(Coins());
    for (const auto& label : Avail_Cash_Text) {
        if (engine::Text* t = label.Get()) t->SetText(coins);
        Log::Info() << "its update cash";
    }
}

void GameManager::DoubledReward() {
    Log::Info() << "mycount" << PlayerPrefs::GetInt(StaticVariables::TempCash);
    // The button goes before the coins are added, so it cannot be pressed again for the same
    // reward. A reward of 700 then brings 1400 in all.
    SetActive(DoubledReward_Btn, false);
    PlayerPrefs::SetInt(StaticVariables::TotalCoins, Coins() + RewardCash);
    UpdateCash();
}

// Achievement 1 is the first level; bikes 3..10 owned unlock achievements 2..9 (bike 2 has none).
// Unlocking one already unlocked is the games service's business.
void GameManager::CheckAch_Unlock() {
    const UnlockString bikes = UnlockString::Bikes();
    // Tests only which level is being played, not whether it was won, so the caller decides when
    // level 1 counts as done.
    if (PresentLevel == 1) FacadeCalls::Of(*this).UnlockAchievment(FacadeCalls::AchievementId(1));
    for (int b = 3; b <= 10; ++b)
        if (bikes.IsUnlocked(b)) FacadeCalls::Of(*this).UnlockAchievment(FacadeCalls::AchievementId(b - 1));
}

// Volume and time scale are engine-wide settings, not tied to this scene object; they stay at 0
// until something restores them, as Pause_Hide does.
void GameManager::Pause_Show() {
    SetActive(Pause_UI, true);
    SetActive(PauseBtn, false);
    SetActive(Conrols_UI, false);
    engine::AudioListener::SetVolume(0);
    engine::Time::timeScale = 0;
}

void GameManager::Pause_Hide() {
    engine::Time::timeScale = 1;
    SetActive(Conrols_UI, true);
    SetActive(Pause_UI, false);
    SetActive(PauseBtn, true);
    engine::AudioListener::SetVolume(1);
}

void GameManager::LoadingStart(const char* nextStep) {
    LoadingHandOver::SlideIn(LoadingPageStuff);
    Invoke(nextStep, 0.6f);
}

// The gating flag is read here, 0.6 s after the chain started, so the buttons may set it just after.
void GameManager::LoadingShow(bool gate, const char* fillOperation) {
    LoadingHandOver::Show(*this, LoadingBG, gate, fillOperation);
}

void GameManager::LoadScene(const char* scene) {
    LoadingHandOver::LoadScene("GameManager", scene);
}

// The whole chain runs from here to LoadLevelToGame, which hands FillAmountValue to the loading
// page by name, and that method loads MenuScene once the value reaches 1. The name says game, but
// the destination is the menu.
void GameManager::LoadLoadingPageTo_Game() {
    LoadingStart("LoadLevelToGame");
}

// Works like the chain above but with its own flag and fill method, and ends in GameSceneLevels.
void GameManager::LoadLoadingPageToGame_FromGame() {
    LoadingStart("LoadLevelToGame_FromGame");
}

void GameManager::LoadLevelToGame() {
    LoadingShow(StaticVariables::Is_LoadedFromMenu, "FillAmountValue");
}

void GameManager::LoadLevelToGame_FromGame() {
    LoadingShow(StaticVariables::Is_LoadedFromGame, "FillAmountValueGame");
}

// Values below 1 only move the progress bar, if there is one; 1 or more loads the scene without
// touching the bar.
void GameManager::FillAmountValue(float currentVal) {
    if (currentVal >= 1) return LoadScene("MenuScene");
    if (ProgressBar* bar = ProgressBar::Instance()) bar->ShowPreparing(currentVal);
}

void GameManager::FillAmountValueGame(float currentVal) {
    if (currentVal >= 1) return LoadScene("GameSceneLevels");
    if (ProgressBar* bar = ProgressBar::Instance()) bar->ShowPreparing(currentVal);
}

// The quoted names are the link to code that reaches a member by text. The steps passed to Invoke
// and the two fill methods must appear here as operations, spelled exactly as in those calls; the
// compiler does not notice if a rename changes only one side.
void GameManager::Register(engine::Registry& r) {
    r.Class<GameManager>("GameManager")
        .Field("PlayerVehicle", &GameManager::PlayerVehicle)
        .Field("DummyBikes", &GameManager::DummyBikes)
        .Field("VehicleCam", &GameManager::VehicleCam)
        .Field("HeroCam", &GameManager::HeroCam)
        .Field("Character", &GameManager::Character)
        .Field("Joystick_UI", &GameManager::Joystick_UI)
        .Field("PlayArea_UI", &GameManager::PlayArea_UI)
        .Field("LevelComplete_UI", &GameManager::LevelComplete_UI)
        .Field("LevelFail_UI", &GameManager::LevelFail_UI)
        .Field("WastedPage_UI", &GameManager::WastedPage_UI)
        .Field("Pause_UI", &GameManager::Pause_UI)
        .Field("PauseBtn", &GameManager::PauseBtn)
        .Field("Conrols_UI", &GameManager::Conrols_UI)
        .Field("DoubledReward_Btn", &GameManager::DoubledReward_Btn)
        .Field("GamePlay_UI", &GameManager::GamePlay_UI)
        .Field("Levels", &GameManager::Levels)
        .Field("Reward_Text", &GameManager::Reward_Text)
        .Field("Avail_Cash_Text", &GameManager::Avail_Cash_Text)
        .Field("LC_Title_Text", &GameManager::LC_Title_Text)
        .Field("SoundsFolder", &GameManager::SoundsFolder)
        .Field("OnStage_BGS", &GameManager::OnStage_BGS)
        .Field("OnRamp_BGS", &GameManager::OnRamp_BGS)
        .Field("OnCity_BGS", &GameManager::OnCity_BGS)
        .Field("LevelComp_BGS", &GameManager::LevelComp_BGS)
        .Field("Stars_BGS", &GameManager::Stars_BGS)
        .Field("MoneyBGS", &GameManager::MoneyBGS)
        .Field("Crash_BGS", &GameManager::Crash_BGS)
        .Field("Heroes", &GameManager::Heroes)
        .Field("MissionMap", &GameManager::MissionMap)
        .Field("MapView_UI", &GameManager::MapView_UI)
        .Field("TimeLevel_Values", &GameManager::TimeLevel_Values)
        .Field("InstrutionsPage", &GameManager::InstrutionsPage)
        .Field("TimerBg", &GameManager::TimerBg)
        .Field("Matter_Text", &GameManager::Matter_Text)
        .Field("Skyy", &GameManager::Skyy)
        .Field("DirectionLight", &GameManager::DirectionLight)
        .Field("Player", &GameManager::Player)
        .Field("myCount", &GameManager::myCount)
        .Field("RewardCash", &GameManager::RewardCash)
        .Field("OutTime_Text", &GameManager::OutTime_Text)
        .Field("MyJoyUI_Buttons", &GameManager::MyJoyUI_Buttons)
        .Field("MyControlsUI_Buttons", &GameManager::MyControlsUI_Buttons)
        .Field("HeroSpawnPlaces", &GameManager::HeroSpawnPlaces)
        .Field("Theif", &GameManager::Theif)
        .Field("LoadingBG", &GameManager::LoadingBG)
        .Field("LoadingPageStuff", &GameManager::LoadingPageStuff)
        .Operation("Spawn_MyPlayer_withBike", &GameManager::Spawn_MyPlayer_withBike)
        .Operation("Show_Controls", &GameManager::Show_Controls)
        .Operation("ShowHelpAtBikeReady", &GameManager::ShowHelpAtBikeReady)
        .Operation("ShowInstrutions", &GameManager::ShowInstrutions)
        .Operation("OffHelpPage", &GameManager::OffHelpPage)
        .Operation("LevelsTimeSettings", &GameManager::LevelsTimeSettings)
        .Operation("Levels_Show", &GameManager::Levels_Show)
        .Operation("ShowSelectedChar", &GameManager::ShowSelectedChar)
        .Operation("ChangeCamAndMapAssign", &GameManager::ChangeCamAndMapAssign)
        .Operation("MyPlayer_WithOutBike", &GameManager::MyPlayer_WithOutBike)
        .Operation("ChangeCamAtRamp", &GameManager::ChangeCamAtRamp)
        .Operation("SetValuesChangeActive", &GameManager::SetValuesChangeActive)
        .Operation("ChangeCamAfterAtStunt", &GameManager::ChangeCamAfterAtStunt)
        .Operation("ChangeCamAtCarsCold", &GameManager::ChangeCamAtCarsCold)
        .Operation("ChangeCamAtFlyPlane", &GameManager::ChangeCamAtFlyPlane)
        .Operation("On_StageSound", &GameManager::On_StageSound)
        .Operation("AfterBikeSelect_Sound", &GameManager::AfterBikeSelect_Sound)
        .Operation("On_RampSound", &GameManager::On_RampSound)
        .Operation("On_CitySound", &GameManager::On_CitySound)
        .Operation("For_LC_Sounds", &GameManager::For_LC_Sounds)
        .Operation("LevelComplete_Page", &GameManager::LevelComplete_Page)
        .Operation("Call_LC_Ad_Here", &GameManager::Call_LC_Ad_Here)
        .Operation("LevelFail_Page", &GameManager::LevelFail_Page)
        .Operation("ShowFailPage", &GameManager::ShowFailPage)
        .Operation("Call_LF_Ad_Here", &GameManager::Call_LF_Ad_Here)
        .Operation("UpdateCash", &GameManager::UpdateCash)
        .Operation("DoubledReward", &GameManager::DoubledReward)
        .Operation("CheckAch_Unlock", &GameManager::CheckAch_Unlock)
        .Operation("Pause_Show", &GameManager::Pause_Show)
        .Operation("Pause_Hide", &GameManager::Pause_Hide)
        .Operation("LoadLoadingPageTo_Game", &GameManager::LoadLoadingPageTo_Game)
        .Operation("LoadLoadingPageToGame_FromGame", &GameManager::LoadLoadingPageToGame_FromGame)
        .Operation("LoadLevelToGame", &GameManager::LoadLevelToGame)
        .Operation("LoadLevelToGame_FromGame", &GameManager::LoadLevelToGame_FromGame)
        .Operation("FillAmountValue", &GameManager::FillAmountValue)
        .Operation("FillAmountValueGame", &GameManager::FillAmountValueGame);
    // These belong to the class and not to one object, so they are registered under full names,
    // and PresentLevel and Ramp_Count keep their values when a manager is destroyed.
    r.Static("GameManager.Instance", &Instance);
    r.Static("GameManager.PresentLevel", &PresentLevel);
    r.Static("GameManager.Ramp_Count", &Ramp_Count);
}
