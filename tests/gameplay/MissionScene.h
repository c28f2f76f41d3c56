/*
 * Builds a whole level in memory and hands its objects to a GameManager, so a test can drive the
 * controller and look at the results through the same pointers. Build comes first: it stores the
 * level, hero and bike choice in StaticVariables, spawns the objects, wires them into gm while
 * gm's holder is inactive, then activates the holder and steps one frame. EnterMissionArea and
 * Complete move the mission on by setting shared statics and calling gm, while Coins,
 * CompletePageEntering and ActiveTitle read the outcome. The audio mixer and clip library are
 * shared beyond one scene, so the destructor clears them.
 */
#pragma once
// The playing scene's objects as the mission controller expects them, built in code: cameras, canvases,
// pages, level roots, labels, music sources, hero models, parked bikes, one riding-bike template, the
// timer, the loading page, and (optionally) the other modules' stand-ins.
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ToneGenerator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/gameplay/GameplayFixture.h"
#include "ui/MoveUIBase.h"
#include "ui/PageAnimHandler.h"
#include "ui/TweenHandler.h"

namespace gameplay_test {

// The pointers are null until Build runs, and they are borrowed: the objects are spawned through
// tw, and nothing here deletes them.
struct MissionScene : GameplayWorld {
    GameManager* gm = nullptr;
    TimerScript* timer = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* vehicleCam = nullptr;
    engine::GameObject* bikeTemplate = nullptr;
    // Build appends to these lists without clearing them, so use a new MissionScene for each
    // Build. They are in the order given to gm, so an index means the same object on both sides.
    std::vector<engine::GameObject*> levels, heroes, parked, titles, matter, spawnPlaces;
    std::vector<engine::GameObject*> loadingItems;  // each pops in when the loading page is asked for
    std::vector<engine::Text*> cashLabels;
    engine::Text* reward = nullptr;
    engine::Text* outTime = nullptr;
    engine::AudioSource *stage = nullptr, *ramp = nullptr, *city = nullptr, *end = nullptr;
    engine::GameObject *complete = nullptr, *fail = nullptr, *wasted = nullptr, *pause = nullptr,
                       *controls = nullptr, *doubled = nullptr, *help = nullptr, *timerBg = nullptr,
                       *missionMap = nullptr, *mapView = nullptr, *character = nullptr, *thief = nullptr,
                       *loadingPage = nullptr;
    engine::Canvas *joystick = nullptr, *playArea = nullptr, *gameplayUi = nullptr;
    engine::Image* loadingBg = nullptr;
    StarsCollectLevelCompCondition* stars = nullptr;
    SuitcaseCollectLevelCompCondition* suitcases = nullptr;
    ProgressBar* bar = nullptr;
    MapControllDummy* minimap = nullptr;
    AssigningTargets* targets = nullptr;

    // Runs before GameplayWorld's destructor and before tw is destroyed, so the audio state is
    // emptied while the world still exists.
    ~MissionScene() override {
        engine::AudioMixer::Instance().Clear();
        engine::AudioClipLibrary::Clear();
    }

    // Sets the object's own active flag only after it is spawned under its parent. The returned
    // reference is to an object held by the world, so keeping its address, as Build does, is fine
    // while the object lives.
    engine::GameObject& Obj(const std::string& name, bool active = true,
                            engine::Transform* parent = nullptr) {
        engine::GameObject& go = tw.Spawn(name, parent);
        go.SetActive(active);
        return go;
    }
    engine::Text* Label(const std::string& name, bool active = true) {
        return &Obj(name, active).AddComponent<engine::Text>();
    }
    // The clip reference names the "music" tone, which Build puts in the library before it makes a
    // source. With playOnAwake off, a source that is playing was told to play by a call.
    engine::AudioSource* Source(const std::string& name, engine::Transform* parent) {
        auto& s = Obj(name, true, parent).AddComponent<engine::AudioSource>();
        s.playOnAwake = false;
        s.clip = {"clip:music"};
        s.SetLoop(true);
        s.SetVolume(0.2f);
        return &s;
    }

    // The scene of a level start; the controller starts on the first frame after.
    void Build(int level, int hero, int bike, bool standIns = true) {
        // Goes ahead of the spawning because it registers the UI classes used below for the
        // complete page and the loading items. Without it the recording facade is not installed
        // either.
        if (standIns) RegisterStandIns();
        engine::AudioClipLibrary::Clear();
        engine::AudioClipLibrary::Add(
            engine::ToneGenerator::Tone("music", engine::Waveform::Sine, 220, 1.0f));
        // The end pages play their stings by name.
        for (const char* sting : {"LevelComplete", "LevelFail"})
            engine::AudioClipLibrary::Add(engine::ToneGenerator::Tone(sting, engine::Waveform::Square, 440, 0.5f));
        // The choices have to be stored before the holder is activated at the end, since the
        // controller starts from there. Level, hero and bike all count from 1.
        StaticVariables::my_levelSelected = level;
        StaticVariables::my_charactedSelected = hero;
        StaticVariables::my_bikeSelected = bike;

        if (standIns) {
            stars = &Obj("StarObjective").AddComponent<StarsCollectLevelCompCondition>();
            suitcases = &Obj("SuitcaseObjective").AddComponent<SuitcaseCollectLevelCompCondition>();
            bar = &Obj("LoadingBar").AddComponent<ProgressBar>();
        }
        rig = &Obj("Rig");
        // The vehicle camera starts inactive under the rig and the hero camera starts active, so
        // the level opens on the hero's view.
        vehicleCam = &Obj("VehicleCam", false, &rig->transform());
        auto& vcam = vehicleCam->AddComponent<engine::Camera>();
        if (standIns) {
            vehicleCam->AddComponent<CameraFollow>();
            vehicleCam->AddComponent<engine::SmoothFollow>().SetEnabled(false);
        }
        auto& heroCam = Obj("HeroCam").AddComponent<engine::Camera>();
        character = &Obj("Character");
        joystick = &Obj("Joystick_UI").AddComponent<engine::Canvas>();
        playArea = &Obj("PlayArea_UI", false).AddComponent<engine::Canvas>();
        gameplayUi = &Obj("GamePlay_UI").AddComponent<engine::Canvas>();
        complete = &Obj("LevelComplete_UI", false);
        if (standIns) {
            // The page's own entry: a pop-in from nothing, started by its animator.
            complete->AddComponent<PageAnimHandler>();
            complete->AddComponent<TweenHandler>().m_EffectType = TweenHandler::e_EffectType::Scale;
        }
        fail = &Obj("LevelFail_UI", false);
        wasted = &Obj("WastedPage_UI", false);
        pause = &Obj("Pause_UI", false);
        controls = &Obj("Conrols_UI", false);
        doubled = &Obj("DoubledReward_Btn");
        // Names count from 1 and the list from 0, so levels[0] is "Level1". All start inactive, so
        // an active level root was switched on after it was spawned here.
        for (int i = 1; i <= 12; ++i) levels.push_back(&Obj("Level" + std::to_string(i), false));
        reward = Label("Reward_Text");
        cashLabels = {Label("Cash1"), Label("Cash2")};
        // All three titles start active, so ActiveTitle gives -2 until all but one have been
        // switched off.
        for (int i = 0; i < 3; ++i) titles.push_back(&Obj("Title" + std::to_string(i)));
        for (auto* t : titles) t->AddComponent<engine::Text>();
        auto& folder = Obj("SoundsFolder");
        stage = Source("OnStage_BGS", &folder.transform());
        ramp = Source("OnRamp_BGS", &folder.transform());
        city = Source("OnCity_BGS", &folder.transform());
        end = Source("LevelComp_BGS", &folder.transform());
        for (int i = 1; i <= 6; ++i) heroes.push_back(&Obj("Hero" + std::to_string(i), false));
        missionMap = &Obj("MissionMap", false);
        if (standIns) {
            minimap = &missionMap->AddComponent<MapControllDummy>();
            targets = &missionMap->AddComponent<AssigningTargets>();
        }
        mapView = &Obj("MapView_UI", false);
        help = &Obj("InstrutionsPage");
        timerBg = &Obj("TimerBg");
        // The timer and the text it is given sit on the TimerBg object itself, so switching that
        // object off takes both with it.
        timer = &timerBg->AddComponent<TimerScript>();
        timer->TimeType = TimerScript::TimeTypes::Decrement;
        timer->TimeFormat = TimerScript::TimeFormats::MM_SS;
        timer->Text_Timer = &timerBg->AddComponent<engine::Text>();
        for (int i = 1; i <= 12; ++i) {
            matter.push_back(&Obj("Help" + std::to_string(i)));
            matter.back()->AddComponent<engine::Text>();
        }
        outTime = Label("OutTime_Text");
        for (int i = 0; i < 4; ++i) {
            spawnPlaces.push_back(&Obj("Spawn" + std::to_string(i)));
            // Each place has its own x, 100, 200, 300 and 400, so a position read back tells which
            // place was used.
            spawnPlaces.back()->transform().SetPosition({100.0f * (i + 1), 0, 7});
        }
        thief = &Obj("Theif", false);
        loadingPage = &Obj("LoadingPage", false);
        loadingBg = &Obj("LoadingBG", true, &loadingPage->transform()).AddComponent<engine::Image>();
        loadingBg->SetEnabled(false);
        // The same two items go into both lists: loadingStuff holds the references gm needs,
        // loadingItems the plain pointers a test looks at.
        std::vector<engine::ObjectRef> loadingStuff;
        for (int i = 0; i < 2; ++i) {
            auto& item = Obj("LoadingItem" + std::to_string(i));
            if (standIns) item.AddComponent<MoveUIBase>().popup = true;
            loadingStuff.push_back(&item);
            loadingItems.push_back(&item);
        }
        // The parent is inactive while the bike's own flag stays on, which keeps the template out
        // of the running scene without marking the bike itself as off. Hero 2 with bike 3 gives
        // the name "Bike_h2_b3".
        auto& templates = Obj("Templates", false);
        bikeTemplate =
            &Obj("Bike_h" + std::to_string(hero) + "_b" + std::to_string(bike), true, &templates.transform());
        bikeTemplate->SetTag("Vehicle");
        for (int b = 1; b <= 10; ++b) {
            auto& p = Obj("DummyBike" + std::to_string(b));
            // Position and heading differ for each parked bike, so they identify it: bike 3 stands
            // at x 15 and is turned 30 degrees.
            p.transform().SetPosition({static_cast<float>(b) * 5, 0, 2});
            p.transform().SetEulerAngles({0, static_cast<float>(b) * 10, 0});
            if (standIns) p.AddComponent<engine::BoxCollider>();
            parked.push_back(&p);
        }

        // The holder is inactive while the component is added and its fields are filled, so the
        // controller does not wake with half its references missing.
        auto& holder = Obj("GameManager", false);
        gm = &holder.AddComponent<GameManager>();
        // One slot for each pair of 6 heroes and 10 bikes, ten bikes in a row per hero. Hero 2
        // with bike 3 lands in slot 1 * 10 + 2 = 12, and hero 6 with bike 10 in the last, 59. The
        // other slots stay empty, so a wrong index cannot find a bike by chance. A choice such as
        // hero 0 fails the check and leaves all the slots empty.
        gm->PlayerVehicle.resize(60);
        if (hero >= 1 && bike >= 1 && (hero - 1) * 10 + (bike - 1) < 60)
            gm->PlayerVehicle[(hero - 1) * 10 + (bike - 1)] = bikeTemplate;
        for (auto* p : parked) gm->DummyBikes.push_back(p);
        gm->VehicleCam = &vcam;
        gm->HeroCam = &heroCam;
        gm->Character = character;
        gm->Joystick_UI = joystick;
        gm->PlayArea_UI = playArea;
        gm->GamePlay_UI = gameplayUi;
        gm->LevelComplete_UI = complete;
        gm->LevelFail_UI = fail;
        gm->WastedPage_UI = wasted;
        gm->Pause_UI = pause;
        gm->Conrols_UI = controls;
        gm->DoubledReward_Btn = doubled;
        for (auto* l : levels) gm->Levels.push_back(l);
        gm->Reward_Text = reward;
        for (auto* c : cashLabels) gm->Avail_Cash_Text.push_back(c);
        for (auto* t : titles) gm->LC_Title_Text.push_back(t->GetComponent<engine::Text>());
        gm->SoundsFolder = &folder;
        gm->OnStage_BGS = stage;
        gm->OnRamp_BGS = ramp;
        gm->OnCity_BGS = city;
        gm->LevelComp_BGS = end;
        for (auto* h : heroes) gm->Heroes.push_back(h);
        gm->MissionMap = missionMap;
        gm->MapView_UI = mapView;
        gm->InstrutionsPage = help;
        gm->TimerBg = timerBg;
        for (auto* m : matter) gm->Matter_Text.push_back(m->GetComponent<engine::Text>());
        gm->Skyy = {{"material:SkyOdd"}, {"material:SkyEven"}};
        gm->OutTime_Text = outTime;
        for (auto* s : spawnPlaces) gm->HeroSpawnPlaces.push_back(s);
        gm->Theif = thief;
        gm->LoadingBG = loadingBg;
        gm->LoadingPageStuff = loadingStuff;
        // Activate only after the last field is set. The step then runs the first frame, so Build
        // returns with the controller started.
        holder.SetActive(true);
        tw.Step();
    }

    // Mission-area entry the way the gate does it, then the help page closed.
    void EnterMissionArea() {
        // The flag is raised first so that ChangeCamAndMapAssign already runs with it true. Build
        // must have set gm.
        StaticVariables::Is_DownLevelsON = true;
        gm->ChangeCamAndMapAssign();
        gm->OffHelpPage();
    }
    // Calls the page directly instead of waiting for a frame to notice the flag. The count and the
    // flag are shared statics and must both be in place before the call; a new GameplayWorld sets
    // the count back to 0.
    void Complete(int pass) {
        Bike_Trig::count = pass;
        StaticVariables::Is_LevelComplete = true;
        gm->LevelComplete_Page();
    }
    // Reads the stored total, not the cash labels, so it shows what was saved and not what is on
    // screen.
    int Coins() const { return engine::PlayerPrefs::GetInt("TotalCoins"); }
    // Whether the level-complete page's entry animation runs (its pop-in tween).
    bool CompletePageEntering() { return tw.world().tweens().IsTweening(*complete); }
    // Gives the index of the single active title, -1 when there is none and -2 when there are
    // several. With titles 0 and 2 active, found goes from -1 to 0 and then to -2, and it stays -2
    // however many more follow.
    int ActiveTitle() const {
        int found = -1;
        for (std::size_t i = 0; i < titles.size(); ++i)
            if (titles[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
};

}  // namespace gameplay_test
