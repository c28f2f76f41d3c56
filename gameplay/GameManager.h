#pragma once
// The mission controller of the playing scene: shows the chosen hero on the start stage, spawns the
// chosen bike, switches the level on, drives the music, the help page and the level timer, answers
// the objectives' camera requests, puts the player on foot, shows the end pages with their reward and
// the next level's unlock, and starts the loading transitions out of the scene.
//
// The camera rig, minimap and targets, page and element animations, the loading bar and the objectives
// are reached by type through their singletons or the referenced objects, and each may be missing: a
// scene without one runs, a scene with it uses it. The services facade is the world's facade port; the
// menu's rate prompt is reached by name (the menu builds on this module).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class AudioSource;
class Camera;
class Canvas;
class Image;
class Light;
class Registry;
class Text;
}  // namespace engine

class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> Instance;
    // Riding bike of hero h (1..6) on bike b (1..10) at (h - 1) * 10 + (b - 1): template objects of the
    // scene (usually kept inactive); the spawn copies one and switches the copy on.
    std::vector<engine::ObjectRef> PlayerVehicle;
    std::vector<engine::ObjectRef> DummyBikes;  // parked bikes of the start stage, bike b at b - 1
    engine::Ref<engine::Camera> VehicleCam;     // carries CameraFollow and SmoothFollow
    engine::Ref<engine::Camera> HeroCam;
    engine::ObjectRef Character;  // the on-foot player object
    engine::Ref<engine::Canvas> Joystick_UI;
    engine::Ref<engine::Canvas> PlayArea_UI;
    engine::ObjectRef LevelComplete_UI;
    engine::ObjectRef LevelFail_UI;
    engine::ObjectRef WastedPage_UI;
    engine::ObjectRef Pause_UI;
    // Hidden while a pause or end page shows: the page takes its place in the corner.
    engine::ObjectRef PauseBtn;
    engine::ObjectRef Conrols_UI;
    engine::ObjectRef DoubledReward_Btn;
    engine::Ref<engine::Canvas> GamePlay_UI;
    static constexpr int NO_OF_VEHICLES = 10;
    static inline int PresentLevel = 0;
    std::vector<engine::ObjectRef> Levels;  // level n's root at n - 1
    engine::Ref<engine::Text> Reward_Text;
    std::vector<engine::Ref<engine::Text>> Avail_Cash_Text;
    std::vector<engine::Ref<engine::Text>> LC_Title_Text;  // reward titles, lowest first
    static inline int Ramp_Count = 0;
    engine::ObjectRef SoundsFolder;
    engine::Ref<engine::AudioSource> OnStage_BGS;
    engine::Ref<engine::AudioSource> OnRamp_BGS;
    engine::Ref<engine::AudioSource> OnCity_BGS;
    engine::Ref<engine::AudioSource> LevelComp_BGS;
    engine::Ref<engine::AudioSource> Stars_BGS;
    engine::Ref<engine::AudioSource> MoneyBGS;
    engine::Ref<engine::AudioSource> Crash_BGS;
    std::vector<engine::ObjectRef> Heroes;  // hero models, hero h at h - 1
    engine::ObjectRef MissionMap;
    engine::ObjectRef MapView_UI;
    std::vector<int> TimeLevel_Values = {0,  60, 60,  60,  60,  60, 60,
                                         90, 60, 100, 100, 100, 100};  // seconds, level n at n
    engine::ObjectRef InstrutionsPage;
    engine::ObjectRef TimerBg;
    std::vector<engine::Ref<engine::Text>> Matter_Text;  // help text of level n at n - 1
    std::vector<engine::AssetRef> Skyy;                  // sky of odd levels, then of even levels
    engine::Ref<engine::Light> DirectionLight;
    engine::ObjectRef Player;  // the spawned riding bike
    int myCount = 0;           // pass count of the finished level, then its reward; 0: nothing to double
    int RewardCash = 0;
    engine::Ref<engine::Text> OutTime_Text;
    std::vector<engine::ObjectRef> MyJoyUI_Buttons;
    std::vector<engine::ObjectRef> MyControlsUI_Buttons;
    std::vector<engine::ObjectRef> HeroSpawnPlaces;  // where levels 9, 5, 11 and 7 put the hero
    engine::ObjectRef Theif;
    engine::Ref<engine::Image> LoadingBG;
    std::vector<engine::ObjectRef> LoadingPageStuff;  // each with a MoveUIBase

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool) override {}

    void Spawn_MyPlayer_withBike();
    void Show_Controls();
    void ShowHelpAtBikeReady();
    void ShowInstrutions(int currentlevel);
    void OffHelpPage();
    void LevelsTimeSettings();
    void Levels_Show();
    void ShowSelectedChar();
    void ChangeCamAndMapAssign();
    void MyPlayer_WithOutBike();

    void ChangeCamAtRamp();
    void SetValuesChangeActive();
    void ChangeCamAfterAtStunt();
    void ChangeCamAtCarsCold();
    void ChangeCamAtFlyPlane();

    void On_StageSound();
    void AfterBikeSelect_Sound();
    void On_RampSound();
    void On_CitySound();
    void For_LC_Sounds();

    void LevelComplete_Page();
    void Call_LC_Ad_Here();
    void LevelFail_Page();
    void ShowFailPage();
    void Call_LF_Ad_Here();
    void UpdateCash();
    void DoubledReward();
    void CheckAch_Unlock();

    void Pause_Show();
    void Pause_Hide();

    void LoadLoadingPageTo_Game();
    void LoadLoadingPageToGame_FromGame();
    void LoadLevelToGame();
    void LoadLevelToGame_FromGame();
    void FillAmountValue(float currentVal);
    void FillAmountValueGame(float currentVal);

    // The title shown for a pass count: 0 for 0..5, 1 for 6..7, 2 for 8..12, -1 otherwise.
    static int RewardTitleIndex(int passCount);
    static void Register(engine::Registry& r);

private:
    engine::GameObject* ChosenHero() const;
    void SetSmoothValues(float distance, float height, float heightDamping, float rotationDamping);
    void UseSmoothFollow(bool smooth);
    void DetachVehicleCam();
    void Music(const engine::Ref<engine::AudioSource>& play,
               std::vector<const engine::Ref<engine::AudioSource>*> stop, float tweenSeconds);
    void LoadingStart(const char* nextStep);
    void LoadingShow(bool gate, const char* fillOperation);
    void LoadScene(const char* scene);
};
