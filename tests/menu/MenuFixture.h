/*
 * Sets up and tears down the state that menu tests share. MenuWorld resets the statics, registers
 * the component classes, makes its world current and installs a facade that records into calls.
 * Menu adds Build, which spawns the scene and wires its references, and MenuTest joins Menu to a
 * gtest fixture. No constructor calls Build, so a test can store preferences first, and it must
 * call Build before it uses the pointers. Only one MenuWorld should live at a time, because calls,
 * Reward::facade, the preferences and the clock are shared by all.
 */
#pragma once
// A small menu world: the engine's, gameplay's and menu's classes registered, a fresh preference
// store, a set device clock and fresh cross-scene state, recording stand-ins for the components of
// other modules under the names the menu calls them by (services facade, page animator, element mover,
// loading bar, configuration handler), and a menu built in code with every piece the screens use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/json/Record.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "gameplay/BtnAct_AdsRelated.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/FacadeCalls.h"
#include "gameplay/GameManager.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/VideoCountList.h"
#include "menu/CharSelection.h"
#include "menu/DailyBonusPage.h"
#include "menu/ExitGamePage.h"
#include "menu/LevelSelectionManager.h"
#include "menu/MenuHandler.h"
#include "menu/RatePopHandler.h"
#include "menu/RatePopUp_Velmora.h"
#include "menu/RegisterMenu.h"
#include "menu/UI_Handler.h"
#include "services/FacebookFriendsHandler.h"
#include "services/FacebookRequestFriendsHandler.h"
#include "sdk/GifAdShowingHandler.h"
#include "services/GameDataHandler.h"
#include "services/SdkFacade.h"
#include "services/StackManager.h"
#include "services/UserItem.h"
#include "services/VelmoraLibHandler_Velmora.h"
#include "tests/support/RecordingFacade.h"
#include "tests/support/TestWorld.h"
#include "ui/LanguageHandler.h"
#include "ui/MoveUIBase.h"
#include "ui/PageAnimHandler.h"
#include "ui/RegisterUi.h"
#include "ui/TweenHandler.h"

namespace menu_test {

using engine::GameObject;

// Every call a stand-in receives, in order: "PluginManager.ShowToast(500 Coins Added Successfully)".
inline std::vector<std::string> calls;

// Counts exact matches, so a call recorded with arguments has to be given with its brackets and
// text.
inline int CountCalls(const std::string& what) {
    int n = 0;
    for (const auto& c : calls) n += c == what;
    return n;
}
// Counts calls that begin with the prefix, whatever their arguments. A short prefix also matches
// every longer name that starts the same way.
inline int CountPrefix(const std::string& prefix) {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

// Fields() pairs each member with the name under which the engine finds it. Those strings have to
// match what the menu asks for, so renaming one here cuts the link without a compile error.
struct FakeRatePopUp {
    bool isEnabled = false;
    std::vector<int> levelNumbers;
    bool isNotNowButton = false;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("isEnabled", &FakeRatePopUp::isEnabled),
                          engine::Field("levelNumbers", &FakeRatePopUp::levelNumbers),
                          engine::Field("isNotNowButton", &FakeRatePopUp::isNotNowButton)};
    }
};
struct FakeExitGame {
    std::string gamePackage;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("gamePackage", &FakeExitGame::gamePackage)};
    }
};
struct FakeBase {
    FakeRatePopUp RatePopUp;
    FakeExitGame ExitGame;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("RatePopUp", &FakeBase::RatePopUp),
                          engine::Field("ExitGame", &FakeBase::ExitGame)};
    }
};
class FakeServerData : public engine::Behaviour {
public:
    FakeBase BaseData;
    static void Register(engine::Registry& r) {
        r.Class<FakeServerData>("ServerDataHandler").Field("BaseData", &FakeServerData::BaseData);
    }
};

// A morning in March, local time one hour ahead of UTC.
inline engine::DateTime At(int y, int mo, int d, int h = 9, int mi = 0, int s = 0, int ms = 0) {
    // The result is dereferenced without a check, so pass only real dates and times. The 60 is the
    // offset from UTC in minutes.
    return *engine::DateTime::FromParts(y, mo, d, h, mi, s, ms, engine::DateTimeKind::Local, 60);
}

// The facade's half of a rewarded video, as the recording facade holds it (the facade itself is tested
// with the services facade).
struct Reward {
    // Not owned, and set only while a MenuWorld exists. When it is null, HasPending answers false
    // and Deliver does nothing, so tests may call both at any time.
    static inline engine::testing::RecordingFacade* facade = nullptr;
    static bool HasPending() { return facade && facade->HasPending(); }
    static void Deliver(bool rewarded) {
        if (facade) facade->Deliver(rewarded);
    }
};

struct MenuWorld {
    engine::testing::TestWorld tw;

    // With stand-ins, the other modules' components are recording fakes; without, the real ones.
    explicit MenuWorld(bool standIns = true) {
        engine::Log::SetConsole(nullptr, nullptr);
        // Drops what an earlier test left in the store, so that each test starts without progress.
        engine::PlayerPrefs::Close();
        engine::DeviceClock::Set(At(2024, 3, 7));
        // Only the constructor resets StaticVariables and the call list. The destructor leaves
        // both as they are, so a test without a MenuWorld may see values from the one before.
        StaticVariables::Reset();
        ResetStatics();
        calls.clear();
        // Classes are registered before anything is spawned, since components are later added and
        // looked up through this registry.
        engine::RegisterEngineComponents(tw.registry());
        RegisterGameplay(tw.registry());
        RegisterMenu(tw.registry());
        services::GameDataHandler::Register(tw.registry());
        services::StackManager::Register(tw.registry());
        sdk::GifAdShowingHandler::Register(tw.registry());  // the main menu's video panel
        services::VelmoraLibHandler_Velmora::Register(tw.registry());
        // The menu scene holds the friends page (inactive).
        services::FacebookRequestFriendsHandler::Register(tw.registry());
        services::FacebookFriendsHandler::Register(tw.registry());
        services::UserItem::Register(tw.registry());
        RegisterUi(tw.registry());
        // The flag decides only whether this class is registered; the recording facade below is
        // installed in both cases.
        if (standIns) FakeServerData::Register(tw.registry());
        tw.world().MakeCurrent();
        // Has to come after ResetStatics, which sets the pointer to null. The facade writes into
        // the shared list that CountCalls and CountPrefix read.
        Reward::facade = &engine::testing::RecordingFacade::Install(tw.world(), calls);
    }
    // The body runs before the member tw is destroyed, so Reward::facade is already null when the
    // world goes away. Going back to the system clock keeps a set time from reaching later tests.
    virtual ~MenuWorld() {
        engine::PlayerPrefs::Close();
        engine::DeviceClock::UseSystemClock();
        ResetStatics();
    }
    static void ResetStatics() {
        // The singletons clear themselves when their world ends; these are the menu's other statics.
        MenuHandler::_iFreeindex = 0;
        LevelSelectionManager::UnlockedLvlNumbr = 0;
        // Heroes are numbered from 1, so the reset value is 1 and not 0.
        CharSelection::HeroNumber = 1;
        LanguageHandler::ResetState();
        Reward::facade = nullptr;
    }

    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return tw.Spawn(name, parent ? &parent->transform() : nullptr);
    }
    template <typename T>
    T& With(const std::string& name, GameObject* parent = nullptr) {
        return Make(name, parent).AddComponent<T>();
    }
    // A page that slides in from the left after a short delay and out at once, as the scene's pages
    // do: whichever of the two the menu asks for last in a frame, the entry ends on screen.
    GameObject& Page(const std::string& name, GameObject* parent) {
        GameObject& go = Make(name, parent);
        Animate(go);
        return go;
    }
    // Also used for the bonus page, which Build makes itself. A delay of 0.2 and a travel time of
    // 0.3 seconds put the end of an entry at 0.5 seconds, so a test has to advance at least that
    // far before it expects the page on screen.
    static void Animate(GameObject& page) {
        page.AddComponent<engine::RectTransform>();
        page.AddComponent<PageAnimHandler>();
        auto& slide = page.AddComponent<TweenHandler>();
        slide.m_SlideFrom = TweenHandler::e_SlideFrom::Left;
        slide.mf_Time = 0.3f;
        slide.mf_Delay = 0.2f;
    }
    // Where the page's slide has left it: 0 on screen, off to the left once it slid out.
    static float SlideX(GameObject* page) {
        auto* rect = page->GetComponent<engine::RectTransform>();
        return rect ? rect->anchoredPosition.x : 0.0f;
    }
    // Compares exactly with 0, so a page still sliding in is not on screen yet. Whether the page
    // is active is not considered; tests check that separately with activeSelf.
    static bool OnScreen(GameObject* page) { return SlideX(page) == 0; }
};

// The whole menu, built in code. Built inside one batch so every reference is set before Awake.
struct Menu : MenuWorld {
    // The pointers here and below do not own anything: the objects belong to the world. After
    // UnloadSceneObjects they are stale until Build has run again.
    GameObject* canvas = nullptr;
    std::vector<GameObject*> pages;  // index = page number; 0, 3 and 7 unused
    MenuHandler* mh = nullptr;
    UI_Handler* ui = nullptr;
    DailyBonusPage* bonus = nullptr;
    LevelSelectionManager* levels = nullptr;
    CharSelection* heroes = nullptr;
    BtnAct_AdsRelated* actions = nullptr;
    engine::Scrollbar* strip = nullptr;
    engine::Text* coinsA = nullptr;
    engine::Text* coinsB = nullptr;
    engine::Text* signIn = nullptr;
    engine::Image* soundPic = nullptr;
    engine::Image* loadingBg = nullptr;
    engine::AudioSource* music = nullptr;
    GameObject* loadingPage = nullptr;
    ProgressBar* bar = nullptr;
    std::vector<GameObject*> loadItems;
    GameObject* welcome = nullptr;
    GameObject* bonusPage = nullptr;
    GameObject* leftArrow = nullptr;
    GameObject* rightArrow = nullptr;
    GameObject* camera = nullptr;
    std::vector<GameObject*> levelButtons;
    std::vector<GameObject*> heroModels;
    std::vector<engine::Button*> claim;

    // Can run again in the same world after UnloadSceneObjects. The caller must first clear claim,
    // levelButtons and heroModels, which are appended to; the other members are overwritten. The
    // parameters set the price of hero 2 and the editor's video counts, which matter only where
    // the store has none yet.
    void Build(int heroPrice2 = 1000, std::string videoCounts = "0_3_1_3_4_5") {
        engine::World& w = tw.world();
        w.BeginBatch();
        canvas = &Make("Canvas");
        pages.assign(11, nullptr);
        const char* names[11] = {"P0",           "Menu_UI",    "Settings_UI",       "P3",
                                 "Coins_UI",     "CharSel_UI", "LevelSelection_UI", "P7",
                                 "FreeCoins_UI", "Rate_UI",    "RateYes_UI"};
        // The unused numbers get a real page too, so every index from 0 to 10 holds a valid
        // pointer.
        for (int i = 0; i < 11; ++i) pages[static_cast<std::size_t>(i)] = &Page(names[i], canvas);
        GameObject& social = Page("SocialMedia_UI", canvas);
        welcome = &Make("WelcomeBonus", pages[1]);
        GameObject& gplus = Make("GPlus_Text", pages[2]);
        signIn = &gplus.AddComponent<engine::Text>();
        coinsA = &With<engine::Text>("CoinsA", pages[1]);
        coinsB = &With<engine::Text>("CoinsB", pages[5]);
        soundPic = &With<engine::Image>("Btn_Sound", pages[2]);
        leftArrow = &Make("LeftArrow", pages[5]);
        leftArrow->AddComponent<engine::Button>();
        rightArrow = &Make("RightArrow", pages[5]);
        rightArrow->AddComponent<engine::Button>();
        loadingPage = &Make("Loading", canvas);
        loadingBg = &With<engine::Image>("LoadingBG", loadingPage);
        // Starts hidden, so a test can see the menu switch the background on.
        loadingBg->SetEnabled(false);
        GameObject& barObj = Make("LoadingBar", loadingPage);
        bar = &barObj.AddComponent<ProgressBar>();
        GameObject& item1 = Make("LoadItem1", loadingPage);
        item1.AddComponent<MoveUIBase>().popup = true;  // pops in from nothing when the page is asked for
        GameObject& item2 = Make("LoadItem2", loadingPage);
        item2.AddComponent<MoveUIBase>().popup = true;
        loadItems = {&item1, &item2};

        GameObject& spydeer = Make("SpydeerMan");
        camera = &Make("MainCamera");
        camera->SetTag("MainCamera");
        auto& cam = camera->AddComponent<engine::Camera>();
        GameObject& musicObj = Make("Music");
        music = &musicObj.AddComponent<engine::AudioSource>();
        // Takes effect because Awake waits for the end of the batch; outside a batch the source
        // would already have been woken.
        music->playOnAwake = false;
        music->SetVolume(0.1f);

        // Daily bonus: seven cards.
        bonusPage = &Make("DailyBonus_UI", canvas);
        Animate(*bonusPage);
        bonus = &bonusPage->AddComponent<DailyBonusPage>();
        bonus->daiyobj = bonusPage;
        // Every list gets one entry per card, so index i means the same card in all of them: index
        // 0 is Day1 and index 6 is Day7.
        for (int i = 0; i < 7; ++i) {
            GameObject& card = Make("Day" + std::to_string(i + 1), bonusPage);
            auto& b = With<engine::Button>("Claim", &card);
            claim.push_back(&b);
            bonus->ClaimButtons.push_back(&b);
            bonus->DailyBonusPriceText.push_back(&With<engine::Text>("Price", &card));
            bonus->TodayText.push_back(&With<engine::Text>("Today", &card));
            bonus->OverText1.push_back(&With<engine::Text>("Over", &card));
            bonus->TomorrowText2.push_back(&With<engine::Text>("Tomorrow", &card));
            bonus->Today_Pic.push_back(&Make("TodayPic", &card));
            bonus->Over_Pic.push_back(&Make("OverPic", &card));
            bonus->Tomorrow_Pic.push_back(&Make("TomorrowPic", &card));
        }

        // Level strip.
        GameObject& levelsObj = Make("Levels", pages[6]);
        levels = &levelsObj.AddComponent<LevelSelectionManager>();
        strip = &With<engine::Scrollbar>("Strip", pages[6]);
        levels->levelsScrollbar = strip;
        for (int i = 1; i <= 12; ++i) {
            GameObject& b = Make("Level" + std::to_string(i), &levelsObj);
            // The order fixes the child indices the tests use: 0 is the lock, 1 the completed mark
            // and 2 the current mark. These must stay the first children of the button.
            for (const char* mark : {"Lock", "Completed", "Current"}) Make(mark, &b);
            levelButtons.push_back(&b);
            levels->LevelsParent.push_back(&b);
        }

        // Hero page.
        GameObject& heroObj = Make("Heroes", pages[5]);
        heroes = &heroObj.AddComponent<CharSelection>();
        for (int i = 1; i <= 6; ++i) {
            // The models stand at the top level, not under the hero page, so hiding that page does
            // not hide them.
            GameObject& h = Make("Hero" + std::to_string(i));
            heroModels.push_back(&h);
            heroes->Heros.push_back(&h);
        }
        heroes->MainCamera = &cam;
        heroes->Btn_Buy = &Make("Btn_Buy", pages[5]);
        heroes->Btn_WatchVideo = &Make("Btn_WatchVideo", pages[5]);
        heroes->Btn_Select = &Make("Btn_Select", pages[5]);
        heroes->Text_Price = &With<engine::Text>("Price", pages[5]);
        heroes->Text_VideoCount = &With<engine::Text>("Videos", pages[5]);
        heroes->AvailCash_Text = &With<engine::Text>("Cash", pages[5]);
        // Index n - 1 holds the price of hero n. Hero 1 costs nothing, as a fresh install owns it.
        heroes->HeroPrices = {0, heroPrice2, 2000, 3000, 4500, 6000};
        heroes->HeroVideoCount = std::move(videoCounts);

        GameObject& control = Make("MenuControl", canvas);
        ui = &control.AddComponent<UI_Handler>();
        // Pushed in page order, so the index in mg_UIObjs equals the page number.
        for (GameObject* p : pages) ui->mg_UIObjs.push_back(p);
        mh = &control.AddComponent<MenuHandler>();
        mh->DailyBonus_UI = bonusPage;
        mh->Menu_UI = pages[1];
        mh->Settings_UI = pages[2];
        mh->CharSel_UI = pages[5];
        mh->LevelSelection_UI = pages[6];
        mh->SocialMedia_UI = &social;
        mh->SpydeerMan = &spydeer;
        mh->Text_TotalCoins = {coinsA, coinsB};
        mh->Menu_BGS = music;
        mh->LeftArrow = leftArrow;
        mh->RightArrow = rightArrow;
        mh->GPlus_Text = signIn;
        mh->LoadingBG = loadingBg;
        mh->LoadingPageStuff = {&item1, &item2};
        // The order matters: sound on comes first, sound off second.
        mh->OnOff_Btns = {engine::AssetRef{"sprite:SoundOn"}, engine::AssetRef{"sprite:SoundOff"}};
        mh->Btn_Sound = soundPic;
        mh->WelcomeBonus_UI = welcome;
        // Sits on the same object as the UI handler and the menu handler, and is added last.
        actions = &control.AddComponent<BtnAct_AdsRelated>();
        // Ends the batch, and only now do the components wake. A reference set after this line
        // would come too late for code that reads it in Awake.
        w.EndBatch();
    }

    int Coins() const { return engine::PlayerPrefs::GetInt("TotalCoins"); }
    // The index is not checked here, so it must be below the number of children.
    GameObject* Child(GameObject* go, std::size_t i) { return &go->transform().GetChild(i)->gameObject(); }
};

// gtest makes a new object for each test, so each one gets its own world, with the reset done
// before the test body runs. Tests that loop over a table create a Menu per row instead, to get
// the same clean start.
struct MenuTest : ::testing::Test, Menu {};

}  // namespace menu_test
