/*
 * Checks where UI elements land on the screen, how a canvas scales to other screen sizes, whether
 * text fits its element and which widgets end up in the draw list. Tests build a small tree under
 * a canvas, set layout fields and read the result at once, without stepping the world. Expected
 * rectangles are in screen pixels from the top-left corner, whereas anchors, pivots and positions
 * have y pointing up, so vertical values change sign on the way.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBounds.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

// Compares within a thousandth of a pixel, which leaves room for float rounding in the layout
// sums.
void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

}  // namespace

TEST_F(UiTest, AnchorsPivotAndPositionPlaceTheRectangleOnTheScreen) {
    struct Case {
        const char* what;
        // Anchors and pivot are fractions from the bottom-left corner, of the parent and of the
        // element itself. The size is added to the span between the anchors, so it is the full
        // size when they coincide and a difference, often negative, when they are apart.
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect want;  // screen pixels, origin top-left, y down; the screen is 1280 x 720
    };
    // For the second row the screen centre is 640, 360: x is 640 + 10 - 100 = 550 and the top is
    // 360 - 50 - 50 = 260. With inset, the width is 1280 - 40 = 1240, leaving 20 on each side. In
    // the bottom strip the lower edge sits 10 above the screen's, at 710, so the top is 630.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"y up moves it towards the top",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 50},
         {200, 100},
         {550, 260, 200, 100}},
        {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 40}, {20, 650, 100, 40}},
        {"top-right anchor and pivot", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 40}, {1160, 30, 100, 40}},
        {"stretched full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"stretched across the bottom strip",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {0, 80},
         {0, 630, 1280, 80}},
    };
    GameObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& go = tw.Spawn(c.what, &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        ExpectRect(rt.ScreenRect(), c.want);
    }
}

TEST_F(UiTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel =
        Widget("Panel", canvas, {100, 0}, {400, 200});  // x 540..940, y 260..460 on the screen
    GameObject& child = tw.Spawn("Child", &panel.transform());
    auto& rt = child.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 1};  // the panel's top-left corner
    rt.pivot = {0, 1};
    rt.sizeDelta = {50, 20};
    // Negative y moves the child down from the corner: 540 + 10 and 260 + 10 give the 550, 270
    // expected below.
    rt.anchoredPosition = {10, -10};
    ExpectRect(rt.ScreenRect(), {550, 270, 50, 20});

    // A page scaled to zero has no area, and neither has anything on it.
    panel.transform().SetLocalScale({0, 0, 1});
    // The child's own size is still 50 x 20; it is the parent's zero scale that takes its area
    // away.
    EXPECT_EQ(rt.ScreenRect().width, 0);
    EXPECT_EQ(rt.ScreenRect().height, 0);

    // Scale works around the pivot: half size, still centred where the panel's pivot is.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(RectTransform::ScreenRectOf(panel), {640, 310, 200, 100});
    // The child's offset shrinks with its size: the panel's corner is now 640, 310, the offset of
    // 10 becomes 5, and 50 x 20 becomes 25 x 10.
    ExpectRect(rt.ScreenRect(), {645, 315, 25, 10});
}

// A plain grouping object takes over its parent's whole rectangle, so widgets placed under it are
// laid out as if they hung from the parent directly.
TEST_F(UiTest, ObjectWithoutRectTransformFillsItsParent) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = Widget("Panel", canvas, {0, 0}, {400, 200});
    GameObject& group = tw.Spawn("Group", &panel.transform());
    ExpectRect(RectTransform::ScreenRectOf(group), RectTransform::ScreenRectOf(panel));
}

TEST_F(UiTest, CanvasScalerKeepsTheReferenceLayoutOnOtherScreens) {
    struct Case {
        const char* what;
        int screenW, screenH;
        float match;
        float factor;
        // Rows that leave the mode out are blended by match: 0 follows the width, 1 the height.
        ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
    };
    // At 1600 x 600 the width ratio is 2 and the height ratio 1. Halfway between them in log space
    // is 2 to the power 0.5, about 1.414, not the plain average of 1.5. Expand takes the smaller
    // ratio, so the wide phone with 1.95 and 1 gets 1, and Shrink takes the larger.
    const Case cases[] = {
        {"same as reference", 800, 600, 0, 1},
        {"twice as wide, match width", 1600, 600, 0, 2},
        {"twice as wide, match height", 1600, 600, 1, 1},
        {"twice as wide, halfway in log space", 1600, 600, 0.5f, 1.41421356f},
        {"half size", 400, 300, 0.3f, 0.5f},
        // Expand keeps the whole layout on a phone wider than the reference and on a squarer tablet.
        {"wide phone, expand", 1560, 600, 0, 1, ScreenMatchMode::Expand},
        {"square tablet, expand", 800, 800, 1, 1, ScreenMatchMode::Expand},
        {"twice as tall, expand", 800, 1200, 0.5f, 1, ScreenMatchMode::Expand},
        {"twice as wide, shrink", 1600, 600, 0, 2, ScreenMatchMode::Shrink},
    };
    GameObject& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {800, 600};
    GameObject& box = Widget("Box", canvas, {0, 0}, {100, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout reads the screen size when asked, so a new size counts from the next call on.
        Screen::width = c.screenW;
        Screen::height = c.screenH;
        scaler.matchWidthOrHeight = c.match;
        scaler.screenMatchMode = c.mode;
        EXPECT_NEAR(RectTransform::ScaleFactor(*canvas.GetComponent<Canvas>()), c.factor, 1e-4f);
        Rect r = RectTransform::ScreenRectOf(box);
        // The factor scales the box's size, while its centre has to stay in the middle of the
        // screen whatever the factor.
        EXPECT_NEAR(r.width, 100 * c.factor, 1e-3f);
        EXPECT_NEAR(r.center().x, c.screenW / 2.0f, 1e-3f);
        EXPECT_NEAR(r.center().y, c.screenH / 2.0f, 1e-3f);
    }
    // A half-written scaler (reference 0) must not divide by zero.
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    scaler.referenceResolution = {0, 600};
    EXPECT_EQ(RectTransform::ScaleFactor(*canvas.GetComponent<Canvas>()), 1.0f);
}

TEST_F(UiTest, CornerAnchorStaysInTheCornerOnAWiderScreen) {
    GameObject& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 1;  // follow height: a wider screen gets more canvas width
    GameObject& go = tw.Spawn("Coins", &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    // With the pivot on the same corner as the anchors, the element's own top-right corner is what
    // stays fixed, and it grows inwards.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.sizeDelta = {200, 50};
    Screen::width = 2560;
    // The factor is 1080 / 720, so the width of 200 becomes 300 pixels, ending at the right edge,
    // 2560.
    Screen::height = 1080;  // factor 1.5
    Rect r = rt.ScreenRect();
    EXPECT_NEAR(r.xMax(), 2560, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 300, 1e-3f);
}

// A label's text measured as the window lays it out: what the every-page check in the window tests
// relies on to say whether a text runs outside its element.
TEST_F(UiTest, LaidOutTextSaysWhenALabelsTextRunsOutsideItsElement) {
    struct Case {
        const char* what;
        const char* text;
        Vector2 size;
        int fontSize;
        TextAnchor alignment;
        // Lets the text shrink to its box. The second and fourth TAP THE BIKE rows differ only in
        // this flag and in the result.
        bool bestFit;
        bool fits;
    };
    const Case cases[] = {
        {"a price in its box", "1500", {200, 36}, 28, TextAnchor::MiddleCenter, false, true},
        {"a word wider than its box, centred: out both sides",
         "CONGRATULATIONS",
         {120, 40},
         28,
         TextAnchor::MiddleCenter,
         false,
         false},
        {"wrapped lines taller than the box",
         "TAP THE BIKE TO RIDE IT OUT",
         {90, 30},
         24,
         TextAnchor::UpperLeft,
         false,
         false},
        {"the same with best fit shrinks to fit",
         "TAP THE BIKE TO RIDE IT OUT",
         {90, 30},
         24,
         TextAnchor::UpperLeft,
         true,
         true},
        {"a glyph taller than a thin strip", "Go", {80, 10}, 28, TextAnchor::MiddleLeft, false, false},
    };
    GameObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& go = Widget<Text>(c.what, canvas, {0, 0}, c.size);
        Text& t = *go.GetComponent<Text>();
        t.text = c.text;
        t.fontSize = c.fontSize;
        t.alignment = c.alignment;
        t.bestFit = c.bestFit;
        // This canvas has no scaler, so the box has the row's size in pixels and the font size can
        // be compared with pixelSize directly.
        const Rect box = RectTransform::ScreenRectOf(go);
        const TextBounds laid = LaidOutText(t, box);
        EXPECT_EQ(laid.fits, c.fits) << "text " << laid.text.x << "," << laid.text.y << " " << laid.text.width
                                     << "x" << laid.text.height << " in " << box.width << "x" << box.height;
        // An empty layout would fit any box, so this makes sure that text was really measured.
        EXPECT_GT(laid.text.width, 0);
        // Best fit may only make the text smaller than asked, never larger.
        EXPECT_LE(laid.pixelSize, c.fontSize);
    }
}

// What the renderer draws and the pointer can reach: a page scaled to nothing on either axis (how the
// menu hides its pages) lists none of its widgets, a half-scaled one still lists them all.
TEST_F(UiTest, APageScaledToNothingListsNoneOfItsWidgets) {
    struct Case {
        Vector3 scale;
        std::size_t listed;  // of the page's image and label, beside the canvas's own image
    };
    // Zero on a single axis is enough to hide the page, since nothing with no width or no height
    // has any area.
    const Case cases[] = {
        {{1, 1, 1}, 2}, {{0.5f, 0.5f, 1}, 2}, {{0, 0, 0}, 0}, {{0, 1, 1}, 0}, {{1, 0, 1}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale.x << " " << c.scale.y);
        GameObject& canvas = MakeCanvas();
        // Sits on the canvas beside the page, so it is listed whatever the page's scale and comes
        // first.
        Widget<Image>("Backdrop", canvas, {0, 0}, {200, 100});
        GameObject& page = tw.Spawn("Page", &canvas.transform());
        GameObject& panel = Widget<Image>("Panel", page, {0, 0}, {100, 40});
        Widget<Text>("Label", panel, {0, 0}, {80, 20}).GetComponent<Text>()->text = "PLAY";
        page.transform().SetLocalScale(c.scale);
        const std::vector<UiDrawItem> items = UiDrawList::Collect(tw.world());
        // Stops the row on an empty list: the subtraction below is unsigned and would wrap round,
        // and front needs an item.
        ASSERT_GE(items.size(), 1u);
        EXPECT_EQ(items.size() - 1, c.listed);
        EXPECT_EQ(items.front().graphic->gameObject().name(), "Backdrop");
        // The list is collected from the whole world, so a canvas left over from this row would be
        // counted in the next.
        tw.world().DestroyImmediate(&canvas);
    }
}
