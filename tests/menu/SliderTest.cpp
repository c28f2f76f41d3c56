// The more-games slider's paging: where a released drag goes and how the strip glides there, as
// rules and as a person drags the strip with the pointer.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/GameObject.h"
#include "engine/RegisterEngine.h"
#include "engine/Screen.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "menu/SliderMenuAdHandler.h"
#include "menu/SliderPaging.h"
#include "menu/SliderView_Item_velmora.h"
#include "menu/SliderView_Velmora.h"
#include "platform/StoreApp.h"
#include "tests/support/TestWorld.h"

using namespace menu_test;

namespace {

// One released drag and what it must lead to: the page showing, the last frame's movement and the
// whole drag's travel, with negative values leftwards. The speed is a magnitude, so a row says
// nothing about the sign of the glide.
struct ReleaseCase {
    const char* name;
    int showing;
    float lastDx;
    float travel;
    int page;
    float speed;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name instead of as the raw bytes of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderRelease : public testing::TestWithParam<ReleaseCase> {};

// Three pages on a 1280-pixel screen: a quarter is 320.
TEST_P(SliderRelease, PicksThePageAndTheSnapSpeed) {
    const ReleaseCase& c = GetParam();
    const auto r = SliderPaging::OnRelease(c.showing, 3, c.lastDx, c.travel, 1280);
    EXPECT_EQ(r.page, c.page);
    // OnRelease may return a signed speed; only its size is compared, because the table lists
    // sizes.
    EXPECT_FLOAT_EQ(std::abs(r.speed), c.speed);
}

// Any last-frame movement turns the page by its direction, however short the travel: -5 after only
// -30 still goes forward. Without it the travel decides against the quarter, 320: 300 stays, 321
// turns. The speeds are not a plain clamp: 40 and 60 are kept, 250 is cut to 100, and 0 and 5 give
// 50.
INSTANTIATE_TEST_SUITE_P(
    Slider, SliderRelease,
    testing::Values(ReleaseCase{"FlickLeftOnFirstPageGoesForward", 0, -40, -200, 1, 40},
                    ReleaseCase{"FlickRightOnFirstPageWrapsToLast", 0, 40, 200, 2, 40},
                    ReleaseCase{"FlickLeftOnLastPageWrapsToFirst", 2, -60, -100, 0, 60},
                    ReleaseCase{"SlowShortDragStays", 1, 0, 300, 1, 50},
                    ReleaseCase{"SlowDragPastAQuarterGoesBack", 1, 0, 321, 0, 50},
                    ReleaseCase{"SlowDragPastAQuarterLeftGoesForward", 1, 0, -321, 2, 50},
                    ReleaseCase{"FastFlickSnapsAtTheCap", 0, -250, -400, 1, 100},
                    ReleaseCase{"GentleFlickSnapsAtTheFloor", 0, -5, -30, 1, 50}),
    [](const testing::TestParamInfo<ReleaseCase>& i) { return std::string(i.param.name); });

// Page p rests at minus p times the width, so page 1 is at -1280. The direction comes from where
// the page lies and not from the sign of the speed: +100 moves the strip from 0 to -100.
TEST(SliderGlide, MovesBySpeedAndLandsExactlyOnThePage) {
    EXPECT_FLOAT_EQ(SliderPaging::Glide(0, 1, 1280, 100), -100);
    // Only 50 pixels are left and the step is 100, so a full step would overshoot to -1330.
    EXPECT_FLOAT_EQ(SliderPaging::Glide(-1230, 1, 1280, -100), -1280);  // within one step: lands
    EXPECT_FLOAT_EQ(SliderPaging::Glide(-2560, 0, 1280, 50), -2510);
    EXPECT_EQ(SliderPaging::Wrap(-1, 3), 2);
    EXPECT_EQ(SliderPaging::Wrap(3, 3), 0);
    // With no pages there is nothing to take a remainder by; the result is page 0 rather than a
    // division by zero.
    EXPECT_EQ(SliderPaging::Wrap(5, 0), 0);
}

// A slider of three pages, dragged by pointer events as the window delivers them.
class SliderDrag : public testing::Test {
protected:
    // The component classes are registered before anything is spawned with them. Screen width and
    // the input queue are static, so each test sets them afresh. The pages and Content are in
    // place before the closing Frame, so a test starts with a slider that has already been through
    // one step.
    void SetUp() override {
        engine::RegisterEngineComponents(tw_.registry());
        SliderView_Velmora::Register(tw_.registry());
        engine::Screen::width = 1280;
        engine::Input::Reset();
        auto& strip = tw_.Spawn("Content");
        strip.AddComponent<engine::RectTransform>();
        for (int i = 0; i < 3; ++i) tw_.Spawn("Page" + std::to_string(i), &strip.transform());
        auto& host = tw_.Spawn("Slider");
        slider_ = &host.AddComponent<SliderView_Velmora>();
        slider_->Content = &strip;
        strip_ = strip.GetComponent<engine::RectTransform>();
        Frame();
    }
    // Pointer state is shared by the whole process; a press left over from one test would
    // otherwise reach the next.
    void TearDown() override { engine::Input::Reset(); }
    void Frame() { tw_.Step(); }  // the world's input phase applies the queued pointer events
    // Press at x0, move in the given per-frame steps, then release where the pointer is.
    void Drag(float x0, std::initializer_list<float> steps) {
        float x = x0;
        engine::Input::QueuePointerDown({x, 360});
        Frame();
        // One move per frame makes every step that frame's own movement. A final step of 0
        // therefore means the pointer was held still before the release, while a large last step
        // makes a flick.
        for (float s : steps) {
            x += s;
            engine::Input::QueuePointerMove({x, 360});
            Frame();
        }
        // The release adds no movement of its own, yet a flick still counts: the slider goes by
        // the last move before it. The frame that follows also runs the first step of the glide.
        engine::Input::QueuePointerUp({x, 360});
        Frame();
    }
    // The world holds the spawned objects; the two pointers below only refer into it.
    engine::testing::TestWorld tw_;
    SliderView_Velmora* slider_ = nullptr;
    engine::RectTransform* strip_ = nullptr;
};

TEST_F(SliderDrag, AFlickPagesAndTheStripGlidesToThePage) {
    EXPECT_EQ(slider_->childCount, 3);
    // The drag leaves the strip 370 to the left, and the last movement of 250 is capped to a speed
    // of 100.
    Drag(900, {-60, -60, -250});  // a fast flick to the left
    EXPECT_EQ(slider_->ShowingItem, 1);
    EXPECT_FLOAT_EQ(std::abs(slider_->delta.x), 100);
    // From -370 to -1280 is 910 pixels, ten steps at most, so the remaining frames check that the
    // strip stays on the page once it has landed.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280);
}

TEST_F(SliderDrag, ASlowShortDragGlidesBackAtFifty) {
    // Starting on the middle page leaves a neighbour on both sides, so staying put cannot be
    // mistaken for wrapping.
    slider_->SnapTo(1);
    Drag(600, {100, 100, 0});  // held still before letting go: the last frame moved nothing
    EXPECT_EQ(slider_->ShowingItem, 1);
    // The strip followed the finger by 200 and glides back by 50 a frame from the release on.
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280 + 200 - 50);
    Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280 + 200 - 100);
    // 100 pixels are left, which takes two steps; the other three frames must not move the strip.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280);
}

TEST_F(SliderDrag, ADragPastAQuarterOfTheScreenTurnsThePage) {
    // The last frame moved nothing, so the distance decides: 400 is more than the quarter of 320.
    Drag(100, {200, 200, 0});
    EXPECT_EQ(slider_->ShowingItem, 2);  // dragged right on the first page: back, wrapping to the last
}

TEST_F(SliderDrag, ArrowsWrapAtBothEnds) {
    slider_->Arrow("Left");
    EXPECT_EQ(slider_->ShowingItem, 2);
    slider_->Arrow("Right");
    slider_->Arrow("Right");
    EXPECT_EQ(slider_->ShowingItem, 1);
    // A direction other than Left or Right is ignored and keeps the page.
    slider_->Arrow("Up");
    EXPECT_EQ(slider_->ShowingItem, 1);
}

}  // namespace

// ---- the more-games handler ----------------------------------------------------------------------

namespace {

// One availability question and its answer. An absent recorded set and an empty one are different
// inputs: the first is passed as a null pointer, the second as a vector with no entries.
struct AvailabilityCase {
    const char* name;
    bool online, isEnabled;
    int configVersion;
    std::optional<std::vector<std::string>> recorded;
    int recordedVersion;
    bool available;
};

void PrintTo(const AvailabilityCase& c, std::ostream* os) {
    *os << c.name;
}

class MoreGamesAvailability : public testing::TestWithParam<AvailabilityCase> {};

TEST_P(MoreGamesAvailability, FollowsTheNetworkTheSwitchAndTheRecordedVersion) {
    const AvailabilityCase& c = GetParam();
    EXPECT_EQ(SliderMenuAdHandler::IsAvailable(c.online, c.isEnabled, c.configVersion,
                                               c.recorded ? &*c.recorded : nullptr, c.recordedVersion),
              c.available);
}

const std::vector<std::string> kSet = {"com.example.racer", "com.example.flyer"};

// Online and switched on, a recorded version 2 is refused once the configuration says 3. Offline
// the same pair is accepted, since nothing newer can be fetched, but an empty set is still
// refused. Switched off, even version 1 against 3 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Slider, MoreGamesAvailability,
    testing::Values(AvailabilityCase{"OnlineCurrentSet", true, true, 2, kSet, 2, true},
                    AvailabilityCase{"OnlineNewerSetNotYetDownloaded", true, true, 3, kSet, 2, false},
                    AvailabilityCase{"OnlineNothingRecorded", true, true, 2, std::nullopt, 2, false},
                    AvailabilityCase{"OfflineOlderSet", false, true, 3, kSet, 2, true},
                    AvailabilityCase{"OfflineEmptySet", false, true, 2, std::vector<std::string>{}, 2, false},
                    AvailabilityCase{"SwitchedOffOnlineAnySet", true, false, 3, kSet, 1, true}),
    [](const testing::TestParamInfo<AvailabilityCase>& i) { return std::string(i.param.name); });

// The configuration handler and the facade as the menu reads them: by name, as document values.
struct FakeMiniMoreGames {
    bool isEnabled = true;
    // Matches the version MoreGamesMenu records, so by default the recorded set counts as current.
    int version = 1;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("isEnabled", &FakeMiniMoreGames::isEnabled),
                          engine::Field("version", &FakeMiniMoreGames::version)};
    }
};
struct FakeCommon {
    FakeMiniMoreGames MiniMoreGames;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("MiniMoreGames", &FakeCommon::MiniMoreGames)};
    }
};
class FakeConfig : public engine::Behaviour {
public:
    FakeCommon CommonData;
    static void Register(engine::Registry& r) {
        r.Class<FakeConfig>("ServerDataHandler").Field("CommonData", &FakeConfig::CommonData);
    }
};
class FakeFacade : public engine::Behaviour {
public:
    // Online by default, so the version check applies unless a test changes it.
    bool isInternetAvailable = true;
    static void Register(engine::Registry& r) {
        r.Class<FakeFacade>("PluginManager").Field("isInternetAvailable", &FakeFacade::isInternetAvailable);
    }
};

// A menu world with the slider page, its templates and the handler wired by hand. The recorded
// games and the installed apps are the inputs; everything else starts the same in each test.
struct MoreGamesMenu : MenuWorld {
    services::StackManager* stack = nullptr;  // the native bridge's, beside it as in the start-up scene
    platform::StoreApp* store = nullptr;
    SliderMenuAdHandler* handler = nullptr;
    SliderView_Velmora* view = nullptr;
    GameObject* content = nullptr;
    GameObject* dots = nullptr;

    explicit MoreGamesMenu(std::vector<std::string> recorded, std::vector<std::string> installed)
        : MenuWorld(false) {
        FakeConfig::Register(tw.registry());
        FakeFacade::Register(tw.registry());
        GameObject& bridge = Make("PluginManager");
        bridge.AddComponent<services::VelmoraLibHandler_Velmora>();
        stack = &bridge.AddComponent<services::StackManager>();
        store = &platform::StoreApp::Install(tw.world(), nullptr);
        store->SetInstalledApps(std::move(installed));
        With<FakeConfig>("Config");
        With<FakeFacade>("Facade");
        auto& data = With<services::GameDataHandler>("Data");
        tw.Step();
        // The game data is put in after a step has run, so nothing the first frame does can
        // replace it, and before the handler exists, so the handler never meets a world without
        // it.
        data.GameData = std::make_unique<services::GameData>();
        data.GameData->miniMoregames = std::move(recorded);
        data.GameData->miniMoregamesVersion = 1;

        auto& page = Make("SliderPage");
        // The page starts closed; the tests read its own active flag to see whether the handler
        // opened it.
        page.SetActive(false);
        auto& slider = Make("Slider", &page);
        content = &Make("Content", &slider);
        content->AddComponent<engine::RectTransform>();
        dots = &Make("Dots", &slider);
        view = &slider.AddComponent<SliderView_Velmora>();
        view->Content = content;
        view->DotsRow = dots;
        auto& item = Make("ItemTemplate");
        item.AddComponent<engine::Image>();
        item.AddComponent<SliderView_Item_velmora>();
        // Templates and icon start inactive, so they do not show by themselves.
        item.SetActive(false);
        auto& dot = Make("DotTemplate");
        dot.AddComponent<engine::Image>();
        dot.SetActive(false);
        auto& icon = Make("Icon");
        icon.AddComponent<engine::Image>();
        icon.SetActive(false);
        // The handler sits outside the slider page, so it stays active while the page is closed.
        auto& host = Make("MoreGames");
        handler = &host.AddComponent<SliderMenuAdHandler>();
        handler->SliderMenuAd = &page;
        handler->SliderMenuAdIcon = &icon;
        handler->ItemTemplate = &item;
        handler->DotTemplate = &dot;
        handler->Slider = &slider;
        tw.Step();
    }
    // The Instance pointers are static and outlive the fixture. This body runs before the base
    // class tears its world down, so they are cleared before the objects go.
    ~MoreGamesMenu() override {
        SliderMenuAdHandler::Instance = nullptr;
        SliderView_Velmora::Instance = nullptr;
    }
};

TEST(MoreGamesSlider, OnePagePerGameNotInstalledAndTheStoreButtonFollowsThePages) {
    MoreGamesMenu m({"com.example.racer", "com.example.flyer", "com.example.racer", "com.example.diver"},
                    {"com.example.flyer"});
    m.handler->ShowMenuAdSlider();
    EXPECT_EQ(m.handler->pkgs, (std::vector<std::string>{"com.example.racer", "com.example.diver"}));
    // The numbers are positions in the recorded list, not in the filtered one: flyer at 1 is
    // installed and racer at 2 is a repeat, which leaves 0 and 3.
    EXPECT_EQ(m.handler->pageFiles, (std::vector<int>{0, 3}));
    m.tw.Step();
    EXPECT_EQ(m.content->transform().childCount(), 2u);
    EXPECT_EQ(m.dots->transform().childCount(), 2u);
    EXPECT_EQ(m.view->childCount, 2);
    m.view->Arrow("Right");
    // The button pressed belongs to the first page while the second is showing, and diver opens:
    // the link follows the showing page, not the item that holds the button.
    m.content->transform().GetChild(0)->gameObject().GetComponent<SliderView_Item_velmora>()->DownloadNow();
    EXPECT_EQ(m.store->OpenedLinks(), std::vector<std::string>{"market://details?id=com.example.diver"});
    m.view->Arrow("Right");  // wraps to the first page
    m.content->transform().GetChild(1)->gameObject().GetComponent<SliderView_Item_velmora>()->DownloadNow();
    EXPECT_EQ(m.store->OpenedLinks().back(), "market://details?id=com.example.racer");
}

TEST(MoreGamesSlider, ClosingRemovesOnlyItsOwnBackEntry) {
    MoreGamesMenu m({"com.example.racer", "com.example.diver"}, {});
    m.handler->ShowMenuAdIcon();
    m.handler->OnIconClick();
    EXPECT_TRUE(m.handler->SliderMenuAd->activeSelf());
    ASSERT_EQ(m.stack->pages.size(), 1u);
    // Push returns an id that IsTop can look for later, which tells this entry from the slider's
    // own.
    const int above = m.stack->Push([] {});  // another page opened above the slider
    m.handler->OnSliderAdClose();
    EXPECT_FALSE(m.handler->SliderMenuAd->activeSelf());
    // The slider's entry lay underneath. Popping the top instead would also leave one entry, but
    // the wrong one, hence the IsTop check.
    ASSERT_EQ(m.stack->pages.size(), 1u);
    EXPECT_TRUE(m.stack->IsTop(above));
    m.handler->OnIconClick();  // opened again: the back key closes it through its new entry
    ASSERT_TRUE(m.stack->IsTop(m.stack->pages.back().id));
    services::VelmoraLibHandler_Velmora::Instance->OnBackButton();
    EXPECT_FALSE(m.handler->SliderMenuAd->activeSelf());
    ASSERT_EQ(m.stack->pages.size(), 1u);
    EXPECT_TRUE(m.stack->IsTop(above));
}

TEST(MoreGamesSlider, NothingShowsWhenEveryGameIsInstalledOrANewerSetIsDue) {
    // The only recorded game is installed, so filtering leaves no page and neither the slider nor
    // its icon may appear.
    MoreGamesMenu m({"com.example.racer"}, {"com.example.racer"});
    m.handler->ShowMenuAdSlider();
    m.handler->ShowMenuAdIcon();
    EXPECT_FALSE(m.handler->SliderMenuAd->activeSelf());
    EXPECT_FALSE(m.handler->SliderMenuAdIcon->activeSelf());

    MoreGamesMenu newer({"com.example.racer"}, {});
    // The recorded set stays at version 1. No frame runs between this change and the call, so the
    // handler has to read the configuration when it is asked.
    newer.tw.world().Find("Config")->GetComponent<FakeConfig>()->CommonData.MiniMoreGames.version = 2;
    newer.handler->ShowMenuAdSlider();
    EXPECT_FALSE(newer.handler->SliderMenuAd->activeSelf());
}

}  // namespace
