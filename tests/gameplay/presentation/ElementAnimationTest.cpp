/*
 * Checks when UI entry and exit animations start, where they end and how long they take, by
 * advancing the test world's clock to just before and just after each expected end. The helpers
 * Slide and MakeMover set a component's fields while its object is inactive, because enabling it
 * records the home position and moves the element to its hidden start. A test then starts the
 * entry, samples it, and in several cases starts the exit as well. The tests that use documents
 * build whole pages and look their parts up by path. Some also count logged errors as part of the
 * result.
 */
#include <cmath>

#include "AnimFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/FadeWastedPage.h"
#include "ui/AlphaFadeScript.h"
#include "ui/MenuPage.h"
#include "ui/MoveUIBase.h"
#include "ui/PageAnimHandler.h"
#include "ui/TweenHandler.h"

using namespace engine;
using uianim::AnimTest;

namespace {

struct Element {
    GameObject* go;
    TweenHandler* tween;
    RectTransform* rect;
};

class ElementAnimation : public AnimTest {
protected:
    // Builds one sliding element at the given home and returns it already enabled, so it is parked
    // at its hidden start but not yet moving. The entry begins only when the test calls Call_Anim.
    // Linear easing keeps the distance left proportional to the time left, which the mid-flight
    // checks rely on.
    Element Slide(TweenHandler::e_SlideFrom from, Vector2 home, float time, float delay) {
        GameObject& go = tw.Spawn("E");
        auto* rt = &go.AddComponent<RectTransform>();
        rt->anchoredPosition = home;
        go.SetActive(false);  // so the fields are set before it is enabled, as a document does
        auto* t = &go.AddComponent<TweenHandler>();
        t->m_EffectType = TweenHandler::e_EffectType::Slide;
        t->m_SlideFrom = from;
        t->effectType = Ease::Linear;
        t->mf_Time = time;
        t->mf_Delay = delay;
        go.SetActive(true);
        return {&go, t, rt};
    }
};

}  // namespace

// With a delay of 0.5 s and a time of 1 s, the entry must end at 1.5 s, so it is sampled at 1.45 s
// and 1.55 s. The exit must end after 1 s, so it is sampled at 0.95 s and 1.05 s. A side replaces
// one coordinate with 1500 or -1500 and leaves the other at its home value.
TEST_F(ElementAnimation, SlideEntersAfterDelayPlusTimeAndExitsOffScreenAfterTimeOnEverySide) {
    using S = TweenHandler::e_SlideFrom;
    struct Case {
        S from;
        Vector2 hidden;  // where enabling puts it, from home (100, 50)
        Vector2 gone;    // where the exit ends
    };
    const Case cases[] = {
        {S::Left, {-1500, 50}, {-1500, 50}}, {S::Right, {1500, 50}, {1500, 50}},
        {S::Up, {100, 1500}, {100, 1500}},   {S::Down, {100, -1500}, {100, -1500}},
        {S::None, {100, 50}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        Element e = Slide(c.from, {100, 50}, 1.0f, 0.5f);
        EXPECT_EQ(e.rect->anchoredPosition.x, c.hidden.x);
        EXPECT_EQ(e.rect->anchoredPosition.y, c.hidden.y);
        // The home is recorded although the rect itself has already been moved away. Without that
        // record the entry would have nowhere to return to.
        EXPECT_EQ(e.tween->mv_PosVec.x, 100);
        e.tween->Call_Anim();
        tw.Advance(0.45);
        EXPECT_EQ(e.rect->anchoredPosition.x, c.hidden.x) << "still waiting for its delay";
        tw.Advance(1.0);  // 1.45 s: not yet home
        // With no side the hidden place is the home itself, so there is no distance left to
        // measure.
        if (c.from != S::None) {
            // From the left the way is 1600 units, from -1500 to 100. After 0.95 of the linear
            // second about 80 units remain, far above the bound of 1.
            EXPECT_GT(
                std::fabs(e.rect->anchoredPosition.x - 100) + std::fabs(e.rect->anchoredPosition.y - 50),
                1.0f);
        }
        tw.Advance(0.1);  // 1.55 s
        EXPECT_FLOAT_EQ(e.rect->anchoredPosition.x, 100);
        EXPECT_FLOAT_EQ(e.rect->anchoredPosition.y, 50);

        e.tween->Reverse_Anim();  // exits do not wait for the delay
        tw.Advance(0.95);
        if (c.from != S::None) {
            // Only one axis moves in an exit, so comparing the sums of the coordinates is enough
            // to show that it has not arrived.
            EXPECT_NE(e.rect->anchoredPosition.x + e.rect->anchoredPosition.y, c.gone.x + c.gone.y);
        }
        tw.Advance(0.1);
        EXPECT_FLOAT_EQ(e.rect->anchoredPosition.x, c.gone.x);
        EXPECT_FLOAT_EQ(e.rect->anchoredPosition.y, c.gone.y);
        // Destroyed at once, so each side starts without the element of the one before.
        world().DestroyImmediate(e.go);
    }
}

// On the second enable the element stands at its parked place (1500, 20). Taking that as the home
// would make the entry end off screen, so the recorded (10, 20) has to survive. A position changed
// while the element was hidden does replace the record.
TEST_F(ElementAnimation, ReEnablingBeforeTheSlideKeepsItsHomeButAMovedElementRecordsANewOne) {
    Element e = Slide(TweenHandler::e_SlideFrom::Right, {10, 20}, 0.5f, 0);
    e.go->SetActive(false);
    e.go->SetActive(true);  // still parked off screen: its home stays where it was
    EXPECT_EQ(e.tween->mv_PosVec, (Vector2{10, 20}));
    EXPECT_EQ(e.go->GetComponent<RectTransform>()->anchoredPosition, (Vector2{1500, 20}));
    e.go->SetActive(false);
    e.go->GetComponent<RectTransform>()->anchoredPosition = {-30, 40};  // laid out anew while hidden
    e.go->SetActive(true);
    EXPECT_EQ(e.tween->mv_PosVec, (Vector2{-30, 40}));
}

// Starts the entry of a whole page with one call and samples its parts in the order in which they
// finish: fill, scale, then text fade. Each "less than" check shows that a part is still running
// shortly before the check that expects its final value.
TEST_F(ElementAnimation, PageFromADocumentPlaysScaleFadeFillAndBackdropWithTheirTimes) {
    GameObject* page = Prefab("TweenPage");
    ASSERT_NE(page, nullptr);
    auto* anim = page->GetComponent<PageAnimHandler>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->Tween_Objs.size(), 5u) << "the inactive element is left out";

    GameObject& scaleUp = At("/TweenPage/ScaleUp");
    auto* text = At("/TweenPage/FadeText").GetComponent<Text>();
    auto* fill = At("/TweenPage/Fill").GetComponent<Image>();
    auto* back = At("/TweenPage/Backdrop").GetComponent<Image>();
    // Hidden start state.
    EXPECT_EQ(scaleUp.transform().localScale().x, 0);
    EXPECT_EQ(text->alpha(), 0);
    EXPECT_EQ(fill->fillAmount(), 0);
    EXPECT_EQ(back->alpha(), 0);
    // The hidden backdrop is both transparent and disabled. The entry enables it immediately,
    // while its alpha still has to rise to 0.6.
    EXPECT_FALSE(back->enabled());

    anim->Call_TweenIn();
    EXPECT_TRUE(back->enabled()) << "a background shows while its page does";
    tw.Advance(0.45);
    EXPECT_LT(fill->fillAmount(), 0.75f);
    tw.Advance(0.1);  // 0.55 s: the 0.5 s fill is done
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    EXPECT_LT(scaleUp.transform().localScale().x, 1);
    tw.Advance(0.1);  // 0.65 s: the 0.6 s scale is done
    EXPECT_FLOAT_EQ(scaleUp.transform().localScale().x, 1);
    EXPECT_LT(text->alpha(), 0.8f);
    tw.Advance(0.3);  // 0.95 s: a 1 s fade takes 0.9 s
    EXPECT_FLOAT_EQ(text->alpha(), 0.8f);
    EXPECT_FLOAT_EQ(text->color.r, 1);
    EXPECT_FLOAT_EQ(text->color.g, 0.5f) << "the fade keeps the colour";
    EXPECT_FLOAT_EQ(back->alpha(), 0.6f);

    anim->Call_TweenOut();
    // The backdrop is switched off as soon as the exit starts, although the alphas and the fill of
    // the page still run down.
    EXPECT_FALSE(back->enabled());
    tw.Advance(0.12);  // a scale exit takes 0.1 s, to (0, 0, 1)
    EXPECT_EQ(scaleUp.transform().localScale().x, 0);
    EXPECT_EQ(scaleUp.transform().localScale().z, 1);
    // This reaches 0.57 s after the exit began, just past the 0.5 s of the fill.
    tw.Advance(0.45);  // fill exit 0.5 s
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
    // This reaches 1.07 s. The fade out uses the whole second, whereas the fade in above needed
    // only 0.9 s of it.
    tw.Advance(0.5);  // text fade exit over the full 1 s, ending at 0
    EXPECT_FLOAT_EQ(text->alpha(), 0);
    // The image exit fades towards the alpha recorded when it was hidden, then clears.
    EXPECT_FLOAT_EQ(back->alpha(), 0);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// No test code calls Call_TweenIn here, so the final scale and position can only come from the
// page being started by the MenuPage. The 1.6 s leave time for both the scale and the slide to
// end.
TEST_F(ElementAnimation, MenuPagePlaysItsPagesEntryWhenItStarts) {
    GameObject* page = Prefab("TweenPage");
    ASSERT_NE(page, nullptr);
    GameObject& holder = tw.Spawn("Holder");
    // Kept inactive until Settings_UI is set, since activation is what lets the component start.
    holder.SetActive(false);
    holder.AddComponent<MenuPage>().Settings_UI = page;
    holder.SetActive(true);
    tw.Advance(1.6);
    EXPECT_FLOAT_EQ(At("/TweenPage/ScaleUp").transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(At("/TweenPage/SlideLeft").GetComponent<RectTransform>()->anchoredPosition.x, 100);
}

// Calls the operation through its name with a list of typed arguments. Two numbers are accepted
// and applied at once, without a clock step.
TEST_F(ElementAnimation, MoveToObjByNameTakesTwoNumbersAndRejectsAnythingElse) {
    Element e = Slide(TweenHandler::e_SlideFrom::Left, {0, 0}, 1, 0);
    ASSERT_TRUE(CallOperation(*e.tween, "MoveToObj", {Arg{12.5f}, Arg{-3}}));  // the int widens to float
    EXPECT_EQ(e.rect->anchoredPosition.x, 12.5f);
    EXPECT_EQ(e.rect->anchoredPosition.y, -3);
    // In turn: too few arguments, both numbers packed into one string, too many arguments, and a
    // bool where a number belongs. A rejected call must return false and leave the element where
    // the good call put it.
    const std::vector<std::vector<Arg>> bad = {{Arg{12.5f}},
                                               {Arg{std::string("12.5,-3")}},
                                               {Arg{1.0f}, Arg{2.0f}, Arg{3.0f}},
                                               {Arg{true}, Arg{1.0f}}};
    for (const auto& args : bad) {
        EXPECT_FALSE(CallOperation(*e.tween, "MoveToObj", args)) << KindsText(args);
        EXPECT_EQ(e.rect->anchoredPosition.x, 12.5f) << KindsText(args);
    }
    // Each rejected call reports exactly one error, and the accepted one reports none.
    EXPECT_EQ(Log::Count(LogLevel::Error), bad.size());
    EXPECT_TRUE(Log::Contains("TweenHandler.MoveToObj(string): no overload takes these arguments"));
}

namespace {

struct Mover {
    GameObject* go;
    MoveUIBase* m;
};

// Builds a MoveUIBase at home (3, 4, 0). The configure callback runs while the object is inactive,
// so Awake sees the final settings. Easing is set before the callback, which can therefore
// override it. The optional Text is added first, so it is already present when Awake runs.
template <typename F>
Mover MakeMover(engine::testing::TestWorld& tw, F configure, bool withText = false) {
    GameObject& go = tw.Spawn("Mover");
    go.transform().SetPosition({3, 4, 0});
    if (withText) go.AddComponent<Text>().color = {0.2f, 0.4f, 0.6f, 1};
    go.SetActive(false);
    auto& m = go.AddComponent<MoveUIBase>();
    m.effectType = Ease::Linear;
    configure(m);
    go.SetActive(true);  // Awake: takes its home and offsets itself
    return {&go, &m};
}

}  // namespace

// The time is left unset in every case and must be read as 1 s. The offset is addValue units along
// the chosen axis: moving left by 3 from x = 3 gives 0, and moving down by 2 from y = 4 gives 2.
TEST_F(ElementAnimation, MoveUIBaseWithTimeZeroSlidesHomeOverOneSecond) {
    struct Case {
        bool xDir, yDir, leftOrUp;
        int addValue;
        Vector3 offset;  // where Awake puts it
    };
    const Case cases[] = {
        {true, false, false, 0, {4, 4, 0}},  // addValue 0 means 1
        {true, false, true, 3, {0, 4, 0}},
        {false, true, false, 2, {3, 2, 0}},
        {false, true, true, 1, {3, 5, 0}},
    };
    for (const Case& c : cases) {
        Mover mv = MakeMover(tw, [&](MoveUIBase& m) {
            m.xDir = c.xDir;
            m.yDir = c.yDir;
            // Both flags get the same value because only the one belonging to the enabled axis
            // matters in a case.
            m.left = m.up = c.leftOrUp;
            m.addValue = c.addValue;
        });
        EXPECT_EQ(mv.m->time, 1);
        Vector3 p = mv.go->transform().position();
        EXPECT_FLOAT_EQ(p.x, c.offset.x);
        EXPECT_FLOAT_EQ(p.y, c.offset.y);
        mv.m->CallStart();
        tw.Advance(0.95);
        // Home is 3 + 4 = 7 and only one axis is offset, so the sum differs from 7 until the
        // element has arrived.
        EXPECT_NE(mv.go->transform().position().x + mv.go->transform().position().y, 7.0f);
        tw.Advance(0.1);
        EXPECT_FLOAT_EQ(mv.go->transform().position().x, 3);
        EXPECT_FLOAT_EQ(mv.go->transform().position().y, 4);
        world().DestroyImmediate(mv.go);
    }
}

// Both xDir and alphaFade are set, and the fade wins on entry. Awake still offsets the element by
// the default 1 unit to x = 4, and the entry leaves it there.
TEST_F(ElementAnimation, MoveUIBaseAlphaFadeFadesAndDoesNotSlide) {
    Mover mv = MakeMover(
        tw,
        [](MoveUIBase& m) {
            m.xDir = true;
            m.alphaFade = true;
            m.IsText = true;
            // The same colour as the Text has, so the blue of 0.6 can be checked after the fade.
            m._textColor = {0.2f, 0.4f, 0.6f, 1};
        },
        true);
    auto* text = mv.go->GetComponent<Text>();
    EXPECT_EQ(mv.m->alphaVal, 1) << "0 means 1 for a fade";
    EXPECT_EQ(text->alpha(), 0) << "hidden start state";
    mv.m->CallStart();
    tw.Advance(0.95);  // a 1 s fade takes 0.9 s
    EXPECT_FLOAT_EQ(text->alpha(), 1);
    EXPECT_FLOAT_EQ(text->color.b, 0.6f);
    EXPECT_FLOAT_EQ(mv.go->transform().position().x, 4) << "a fading element stays where it was put";
    mv.m->Reverse();  // the exit slides 1 unit and fades out
    tw.Advance(1.05);
    EXPECT_FLOAT_EQ(text->alpha(), 0);
    EXPECT_FLOAT_EQ(mv.go->transform().position().x, 4) << "home 3 + exit offset 1";
}

// With a time of 2 s the entry ends at 2 s, the element rests at home, and the exit begins at 2 +
// 1 = 3 s and ends at 5 s. The pending exit is visible as an invoke named "Reverse", which
// disappears once it has fired.
TEST_F(ElementAnimation, CallWithReverseStartsTheExitTimePlusOneSecondsLater) {
    Mover mv = MakeMover(tw, [](MoveUIBase& m) {
        m.xDir = true;
        m.addValue = 5;
        m.time = 2;
        m.revdelay = 0;
    });
    mv.m->CallWithReverse();
    tw.Advance(2.05);
    EXPECT_FLOAT_EQ(mv.go->transform().position().x, 3);
    tw.Advance(0.9);  // 2.95 s: the exit has not begun
    EXPECT_FLOAT_EQ(mv.go->transform().position().x, 3);
    EXPECT_TRUE(mv.m->IsInvoking("Reverse"));
    tw.Advance(0.1);  // 3.05 s
    EXPECT_FALSE(mv.m->IsInvoking("Reverse"));
    // This reaches 5.05 s, when the exit is over. The entry had come in from 3 + 5 = 8, but the
    // exit ends at 3 + 1 = 4.
    tw.Advance(2.0);
    EXPECT_FLOAT_EQ(mv.go->transform().position().x, 4) << "exit offset is 1 unit whatever addValue is";
}

// The first mover grows from half size while it travels to an absolute point, both within the same
// second. The second one needs no CallStart because directPlay starts it on activation.
TEST_F(ElementAnimation, MoveUIBasePopsInPulsesAndMovesToItsPoint) {
    Mover pop = MakeMover(tw, [](MoveUIBase& m) {
        m.popup = true;
        m.moveToPos = true;
        m._pos = {10, 0, 0};
    });
    EXPECT_FLOAT_EQ(pop.m->_val, 0.5f) << "default pop-in start: x scale - 0.5";
    pop.m->CallStart();
    EXPECT_FLOAT_EQ(pop.go->transform().localScale().x, 0.5f);
    tw.Advance(1.05);
    EXPECT_FLOAT_EQ(pop.go->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(pop.go->transform().position().x, 10);

    Mover pulse = MakeMover(tw, [](MoveUIBase& m) {
        m.scale = true;
        m.loopType = LoopType::PingPong;
        m.directPlay = true;
    });
    // The pulse takes 1 s from scale 1 to 0.5 and another second back, so it is sampled at both
    // turning points. The tolerance allows for a frame that does not fall exactly on them.
    tw.Advance(1.0);
    EXPECT_NEAR(pulse.go->transform().localScale().x, 0.5f, 0.02f);
    tw.Advance(1.0);
    EXPECT_NEAR(pulse.go->transform().localScale().x, 1.0f, 0.02f) << "ping-pong pulses back";
}

// The page is built inactive and its three fades run on separate timings: the background for 1 s,
// the frame for 0.5 s, and the label for 1 s after waiting 1 s.
TEST_F(ElementAnimation, WastedPageFadesItsPartsFromNearlyOpaqueEachTimeItIsSwitchedOn) {
    auto built = Build(R"([
      {"name": "Wasted", "active": false,
       "components": [{"type": "FadeWastedPage", "Bg": "/Wasted/Bg", "Frame": "/Wasted/Frame", "MyText": "/Wasted/Label"}],
       "children": [
         {"name": "Bg", "components": [{"type": "Image"}, {"type": "AlphaFadeScript", "AlphaValue": 0.2, "TimeInSec": 1}]},
         {"name": "Frame", "components": [{"type": "Image"},
            {"type": "AlphaFadeScript", "AlphaValue": 0, "TimeInSec": 0.5, "IsNeedImageFalse": true}]},
         {"name": "Label", "components": [{"type": "Text"},
            {"type": "AlphaFadeScript", "IsText": true, "AlphaValue": 1, "TimeInSec": 1, "Delay": 1}]}]}
    ])");
    ASSERT_EQ(built.size(), 1u);
    GameObject& page = *built[0];
    auto* bg = At("/Wasted/Bg").GetComponent<Image>();
    auto* label = At("/Wasted/Label").GetComponent<Text>();
    page.SetActive(true);
    EXPECT_FLOAT_EQ(bg->alpha(), 0.99f);
    EXPECT_FLOAT_EQ(label->alpha(), 0.99f);
    tw.Advance(0.5);
    // The background runs from 0.99 to 0.2, a range of 0.79, so halfway it is at about 0.595.
    EXPECT_NEAR(bg->alpha(), 0.99f - 0.79f * 0.5f, 0.02f) << "linear";
    EXPECT_FLOAT_EQ(label->alpha(), 0.99f) << "waits for its delay";
    tw.Advance(0.1);
    EXPECT_FALSE(At("/Wasted/Frame").activeSelf()) << "an image fade that asks for it hides its object";
    // This reaches 2.1 s, just after the label's wait and fade, which take 2 s together.
    tw.Advance(1.5);
    EXPECT_FLOAT_EQ(bg->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(label->alpha(), 1);
    EXPECT_EQ(AlphaFadeScript::Instance, At("/Wasted/Label").GetComponent<AlphaFadeScript>())
        << "the last created";

    // Both calls happen within one frame, so the reset to 0.99 must come from the activation
    // itself.
    page.SetActive(false);
    page.SetActive(true);
    EXPECT_FLOAT_EQ(bg->alpha(), 0.99f) << "again on every switch-on";
}
