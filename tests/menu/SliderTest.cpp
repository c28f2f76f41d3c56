// The more-games slider's paging: where a released drag goes and how the strip glides there, as
// rules and as a person drags the strip with the pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/RegisterEngine.h"
#include "engine/Screen.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "menu/SliderPaging.h"
#include "menu/SliderView_Velmora.h"
#include "tests/support/TestWorld.h"

namespace {


struct ReleaseCase {
    const char* name;
    int showing;
    float lastDx;
    float travel;
    int page;
    float speed;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderRelease : public testing::TestWithParam<ReleaseCase> {};

// Three pages on a 1280-pixel screen: a quarter is 320.
TEST_P(SliderRelease, PicksThePageAndTheSnapSpeed) {
    const ReleaseCase& c = GetParam();
    const auto r = SliderPaging::OnRelease(c.showing, 3, c.lastDx, c.travel, 1280);
    EXPECT_EQ(r.page, c.page);
    EXPECT_FLOAT_EQ(std::abs(r.speed), c.speed);
}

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

TEST(SliderGlide, MovesBySpeedAndLandsExactlyOnThePage) {
    EXPECT_FLOAT_EQ(SliderPaging::Glide(0, 1, 1280, 100), -100);
    EXPECT_FLOAT_EQ(SliderPaging::Glide(-1230, 1, 1280, -100), -1280);  // within one step: lands
    EXPECT_FLOAT_EQ(SliderPaging::Glide(-2560, 0, 1280, 50), -2510);
    EXPECT_EQ(SliderPaging::Wrap(-1, 3), 2);
    EXPECT_EQ(SliderPaging::Wrap(3, 3), 0);
    EXPECT_EQ(SliderPaging::Wrap(5, 0), 0);
}

// A slider of three pages, dragged by pointer events as the window delivers them.
class SliderDrag : public testing::Test {
protected:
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
    void TearDown() override { engine::Input::Reset(); }
    void Frame() { tw_.Step(); }  // the world's input phase applies the queued pointer events
    // Press at x0, move in the given per-frame steps, then release where the pointer is.
    void Drag(float x0, std::initializer_list<float> steps) {
        float x = x0;
        engine::Input::QueuePointerDown({x, 360});
        Frame();
        for (float s : steps) {
            x += s;
            engine::Input::QueuePointerMove({x, 360});
            Frame();
        }
        engine::Input::QueuePointerUp({x, 360});
        Frame();
    }
    engine::testing::TestWorld tw_;
    SliderView_Velmora* slider_ = nullptr;
    engine::RectTransform* strip_ = nullptr;
};

TEST_F(SliderDrag, AFlickPagesAndTheStripGlidesToThePage) {
    EXPECT_EQ(slider_->childCount, 3);
    Drag(900, {-60, -60, -250});  // a fast flick to the left
    EXPECT_EQ(slider_->ShowingItem, 1);
    EXPECT_FLOAT_EQ(std::abs(slider_->delta.x), 100);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280);
}

TEST_F(SliderDrag, ASlowShortDragGlidesBackAtFifty) {
    slider_->SnapTo(1);
    Drag(600, {100, 100, 0});  // held still before letting go: the last frame moved nothing
    EXPECT_EQ(slider_->ShowingItem, 1);
    // The strip followed the finger by 200 and glides back by 50 a frame from the release on.
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280 + 200 - 50);
    Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280 + 200 - 100);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(strip_->anchoredPosition.x, -1280);
}

TEST_F(SliderDrag, ADragPastAQuarterOfTheScreenTurnsThePage) {
    Drag(100, {200, 200, 0});
    EXPECT_EQ(slider_->ShowingItem, 2);  // dragged right on the first page: back, wrapping to the last
}

TEST_F(SliderDrag, ArrowsWrapAtBothEnds) {
    slider_->Arrow("Left");
    EXPECT_EQ(slider_->ShowingItem, 2);
    slider_->Arrow("Right");
    slider_->Arrow("Right");
    EXPECT_EQ(slider_->ShowingItem, 1);
    slider_->Arrow("Up");
    EXPECT_EQ(slider_->ShowingItem, 1);
}

}  // namespace
