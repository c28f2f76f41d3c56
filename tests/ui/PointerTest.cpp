/*
 * Drives pointer and key input through the engine and checks which widget reacts. Each test builds
 * canvases and widgets in the 1280 x 720 test world, queues input events and then steps the world,
 * because queued events are handled only by a step. Button clicks land by name in one list of the
 * fixture, so a test that taps more than once clears the list before it looks at the next tap.
 * Canvas positions count from the centre with y upwards, while queued pointer positions count from
 * the top-left with y downwards.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

class PointerTest : public UiTest {
protected:
    // A button with an image, centred at pos on `parent`, counting its clicks into `clicks`.
    Button& MakeButton(const char* name, GameObject& parent, Vector2 pos = {0, 0}) {
        // The image is what the pointer hits: with it disabled or not a raycast target, a tap goes
        // through to whatever lies below.
        GameObject& go = Widget<Image, Button>(name, parent, pos, {100, 40});
        auto& b = *go.GetComponent<Button>();
        // The listener keeps the pointer, not the text, so name must outlive the button; string
        // literals do.
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release go into the same step and are handled in that order, so a whole click
    // takes one frame.
    void Tap(Vector2 p) {
        Input::QueuePointerDown(p);
        Input::QueuePointerUp(p);
        tw.Step();
    }
    std::vector<std::string> clicks;
    // Half of 1280 x 720: a widget at {0, 0} on a root canvas lies under this point.
    const Vector2 centre{640, 360};
};

}  // namespace

TEST_F(PointerTest, TopmostWidgetWinsByCanvasOrderThenHierarchy) {
    GameObject& low = MakeCanvas("Low", 0);
    GameObject& high = MakeCanvas("High", 5);
    MakeButton("UnderHigh", high);
    MakeButton("Low1", low);
    MakeButton("Low2", low);  // later sibling: drawn over Low1
    Tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"UnderHigh"})
        << "higher sortingOrder draws last, though created first";
    clicks.clear();
    // With the upper canvas off, sibling order inside the lower one decides between Low1 and Low2.
    high.GetComponent<Canvas>()->SetEnabled(false);
    Tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"Low2"});
}

// A widget that is hidden or takes no raycasts lets the tap through to Under. One that is still
// drawn but cannot be clicked swallows the tap, so nothing is clicked at all.
TEST_F(PointerTest, HiddenDisabledAndNonInteractableWidgetsAreFiltered) {
    struct Case {
        const char* what;
        std::function<void(Button& top, Image& topImage)> change;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"as built", [](Button&, Image&) {}, {"Top"}},
        {"top object inactive", [](Button& b, Image&) { b.gameObject().SetActive(false); }, {"Under"}},
        {"top page scaled to zero",
         [](Button& b, Image&) {
             b.transform().parent()->SetLocalScale({0, 0, 1});
         },
         {"Under"}},
        {"top image not a raycast target", [](Button&, Image& i) { i.raycastTarget = false; }, {"Under"}},
        {"top image disabled", [](Button&, Image& i) { i.SetEnabled(false); }, {"Under"}},
        {"top not interactable still blocks", [](Button& b, Image&) { b.interactable = false; }, {}},
        {"top button disabled still blocks", [](Button& b, Image&) { b.SetEnabled(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        GameObject& canvas = MakeCanvas();
        MakeButton("Under", canvas);
        GameObject& page = tw.Spawn("Page", &canvas.transform());
        Button& top = MakeButton("Top", page);
        c.change(top, *top.GetComponent<Image>());
        Tap(centre);
        EXPECT_EQ(clicks, c.want);
        // The next case must not find this case's buttons under the same point.
        tw.world().DestroyImmediate(&canvas);
    }
}

TEST_F(PointerTest, ClickNeedsReleaseOverThePressedButtonAndTextBubblesUp) {
    GameObject& canvas = MakeCanvas();
    Button& a = MakeButton("A", canvas, {-200, 0});
    MakeButton("B", canvas, {200, 0});
    Widget<Text>("Label", a.gameObject(), {0, 0}, {80, 20});  // text over the button, raycastTarget on
    // A sits at -200 from the centre, so its middle is at 640 - 200 = 440 on the screen; B's is at
    // 840.
    Input::QueuePointerDown({440, 360});
    tw.Step();
    EXPECT_EQ(EventSystem::Pressed(), &a);
    Input::QueuePointerMove({840, 360});
    Input::QueuePointerUp({840, 360});  // released over B
    tw.Step();
    EXPECT_TRUE(clicks.empty());
    // The four events are handled in one step. A covers x 390 to 490 and y 340 to 380, so {700,
    // 600} is outside and {445, 365} inside again; only the place of the release decides the
    // click.
    Input::QueuePointerDown({440, 360});
    Input::QueuePointerMove({700, 600});
    Input::QueuePointerMove({445, 365});  // wandered off and came back
    Input::QueuePointerUp({445, 365});
    tw.Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"}) << "the label's hit belongs to the button under it";
    // Down and up both happened within this frame, so both report true while the button is no
    // longer held.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(PointerTest, HoldButtonAndJoystickFollowTheirOwnPointers) {
    GameObject& canvas = MakeCanvas();
    auto& throttle =
        *Widget<Image, HoldButton>("Throttle", canvas, {400, -200}, {100, 100}).GetComponent<HoldButton>();
    auto& stick =
        *Widget<Image, Joystick>("Stick", canvas, {-400, -200}, {200, 200}).GetComponent<Joystick>();
    // Canvas y -200 is below the centre, which on the screen is 360 + 200 = 560.
    const Vector2 throttleAt{1040, 560}, stickAt{240, 560};
    Input::QueuePointerDown(throttleAt, 1);
    Input::QueuePointerDown(stickAt, 0);
    // The stick is 200 wide, so its radius is 100 and a move of 50 gives 0.5. Screen y falls by
    // 50, which is up and therefore +0.5.
    Input::QueuePointerMove({stickAt.x + 50, stickAt.y - 50}, 0);  // right and up
    tw.Step();
    EXPECT_TRUE(throttle.pressed);
    EXPECT_NEAR(stick.value.x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick.value.y, 0.5f, 1e-4f);
    // 500 to the left would be -5 radii; the value is cut to length 1.
    Input::QueuePointerMove({stickAt.x - 500, stickAt.y}, 0);  // far left: limited to the circle
    Input::QueuePointerMove({0, 0}, 1);  // the throttle finger slides off and stays held
    tw.Step();
    EXPECT_NEAR(stick.value.x, -1.0f, 1e-4f);
    EXPECT_NEAR(stick.value.y, 0.0f, 1e-4f);
    EXPECT_TRUE(throttle.pressed);
    Input::QueuePointerUp({0, 0}, 1);
    Input::QueuePointerUp(stickAt, 0);
    tw.Step();
    EXPECT_FALSE(throttle.pressed);
    EXPECT_EQ(stick.value, Vector2(0, 0));
}

TEST_F(PointerTest, OpenDropdownListTakesThePressFirst) {
    GameObject& canvas = MakeCanvas();
    auto& dd = *Widget<Image, Dropdown>("Lang", canvas, {0, 0}, {200, 30}).GetComponent<Dropdown>();
    dd.options = {"English", "Deutsch", "Español"};
    MakeButton("Below", canvas, {0, -60});  // under the list's second row
    Tap(centre);
    EXPECT_TRUE(dd.expanded);
    // Options count from zero, so 2 is the last of the three.
    Rect row = dd.OptionRect(2);
    Tap(row.center());
    EXPECT_EQ(dd.value, 2);
    EXPECT_FALSE(dd.expanded);
    EXPECT_TRUE(clicks.empty());
    // Opens the list again, so that the next tap has something to close.
    Tap(centre);
    Tap({10, 10});  // elsewhere: closes, chooses nothing
    EXPECT_FALSE(dd.expanded);
    EXPECT_EQ(dd.value, 2);
}

TEST_F(PointerTest, KeysAreDownForOneFrameAndReadByName) {
    Input::QueueKey(KeyCode::Escape, true);
    tw.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey("Escape"));
    // A step without new key events ends the down state, but the key stays held until its release
    // is queued.
    tw.Step();
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKey(KeyCode::Escape, false);
    Input::QueueKey(KeyCode::D, true);
    tw.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // An unknown name reads as not held.
    EXPECT_FALSE(Input::GetKey("no such key"));
    Input::QueuePointerMove({100, 700});
    tw.Step();
    // The height is 720, so y 700 from the top becomes 720 - 700 = 20 from the bottom.
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 20, 0)) << "scripts read the pointer from the bottom-left";
}
