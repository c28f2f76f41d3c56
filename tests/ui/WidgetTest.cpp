/*
 * Checks the UI widgets without pointer input: their methods are called directly and their fields
 * are written by name from JSON. Event bindings name a target object by its path and an operation
 * on it; the fixture's Recorder sits on /Canvas/Menu and notes each call it gets, so a test can
 * compare the calls, their order and their arguments. The value tests cover limits, the order of
 * updates and notifications, and the difference between setting a value in code and writing it
 * from a document.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

// Records every call a binding makes, with its argument.
class Recorder : public Behaviour {
public:
    // Grows for the life of the component, so tests clear it before the step they want to look at.
    std::vector<std::string> calls;
    void OnBtnClick(std::string name) { calls.push_back("OnBtnClick:" + name); }
    void Bare() { calls.push_back("Bare"); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }
    // std::to_string prints six decimals, so 0.5 is noted as Amount:0.500000.
    void Amount(float f) { calls.push_back("Amount:" + std::to_string(f)); }
    void Pick(GameObject* go) { calls.push_back("Pick:" + (go ? go->name() : std::string("null"))); }
    // Makes the methods callable by name; a binding can only name operations listed here.
    static void Register(Registry& r) {
        r.Class<Recorder>("Recorder")
            .Operation("OnBtnClick", &Recorder::OnBtnClick)
            .Operation("Bare", &Recorder::Bare)
            .Operation("Count", &Recorder::Count)
            .Operation("Flag", &Recorder::Flag)
            .Operation("Amount", &Recorder::Amount)
            .Operation("Pick", &Recorder::Pick);
    }
};

class WidgetTest : public UiTest {
protected:
    // The base constructor has already registered the engine's components and made the world
    // current. Recorder has to be registered too before one is added. The object names matter: the
    // bindings in the tests find the recorder as /Canvas/Menu.
    WidgetTest() {
        Recorder::Register(tw.registry());
        canvas = &MakeCanvas();
        menu = &tw.Spawn("Menu", &canvas->transform());
        rec = &menu->AddComponent<Recorder>();
    }
    // Sets a field the way a document or the driver does: by name, from JSON.
    Result<void> Set(Component& c, const char* field, const nlohmann::json& value) {
        // EXPECT_NE notes a failure but does not stop, so the null check after it is what prevents
        // the call through a null pointer. A refused value comes back as a failed Result for the
        // caller to judge.
        const FieldInfo* f = c.classInfo()->FindField(field);
        EXPECT_NE(f, nullptr) << field;
        if (!f) return Fail("no field");
        FieldContext ctx;
        return f->set(c, value, ctx);
    }
    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    Recorder* rec = nullptr;
};

}  // namespace

TEST_F(WidgetTest, ButtonBindingsPassTheirArgumentsInOrder) {
    auto& button = *Widget<Button>("Btn_Play", *canvas, {0, 0}, {100, 40}).GetComponent<Button>();
    // One binding for each kind of argument: text, none, whole number, bool, float and an object
    // given by its path. Only the first names its component; for the others the operation's name
    // is enough to find it on the target.
    ASSERT_TRUE(Set(button, "onClick", nlohmann::json::parse(R"([
        {"target": "/Canvas/Menu", "component": "Recorder", "method": "OnBtnClick", "arg": "Btn_Play"},
        {"target": "/Canvas/Menu", "method": "Bare"},
        {"target": "/Canvas/Menu", "method": "Count", "arg": 3},
        {"target": "/Canvas/Menu", "method": "Flag", "arg": true},
        {"target": "/Canvas/Menu", "method": "Amount", "arg": 0.5},
        {"target": "/Canvas/Menu", "method": "Pick", "arg": "/Canvas/Btn_Play"}
    ])")));
    EXPECT_TRUE(button.Click());
    std::vector<std::string> want = {"OnBtnClick:Btn_Play", "Bare",         "Count:3", "Flag:true",
                                     "Amount:0.500000",     "Pick:Btn_Play"};
    EXPECT_EQ(rec->calls, want);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
    // The bindings read back as they were written.
    auto written = button.classInfo()->FindField("onClick")->get(button);
    // Only the first binding is compared, the one with all four keys. JSON objects are equal
    // whatever the order of their keys.
    EXPECT_EQ(
        written[0],
        nlohmann::json::parse(
            R"({"target":"/Canvas/Menu","component":"Recorder","method":"OnBtnClick","arg":"Btn_Play"})"));
}

// The checks run when the field is written, not at the click: the operation, the component, the
// kind of argument and the object that an argument names must all be there at that moment.
TEST_F(WidgetTest, ABindingThatCannotRunIsRefusedWhenWritten) {
    struct Case {
        const char* what;
        const char* binding;
        const char* error;
    };
    const Case cases[] = {
        {"no such operation", R"({"target": "/Canvas/Menu", "method": "Missing"})",
         "no component with operation Missing"},
        {"no such component", R"({"target": "/Canvas/Menu", "component": "MenuHandler", "method": "Bare"})",
         "no component MenuHandler"},
        {"argument of the wrong kind", R"({"target": "/Canvas/Menu", "method": "Count", "arg": "three"})",
         "Recorder.Count(string): no overload takes these arguments"},
        {"object argument that is not there",
         R"({"target": "/Canvas/Menu", "method": "Pick", "arg": "/Nowhere"})", "no object at /Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& button = *Widget<Button>("Btn_X", *canvas, {0, 0}, {10, 10}).GetComponent<Button>();
        auto r = Set(button, "onClick", nlohmann::json::array({nlohmann::json::parse(c.binding)}));
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        // The button is new in each case, so its value before the write was an empty list.
        EXPECT_TRUE(button.onClick.empty()) << "the field keeps its value";
        // Keeps a single Btn_X on the canvas, so its path stays unique from case to case.
        tw.world().DestroyImmediate(&button.gameObject());
    }
}

TEST_F(WidgetTest, ABindingWhoseTargetWentAwayLogsOneLineAndTheOthersStillRun) {
    GameObject& doomed = tw.Spawn("Doomed", &canvas->transform());
    // Doomed needs a recorder of its own, or the write would be refused for want of an operation
    // Bare.
    doomed.AddComponent<Recorder>();
    GameObject& go = Widget<Button>("Btn_X", *canvas, {0, 0}, {10, 10});
    auto& button = *go.GetComponent<Button>();
    // Each inner list of name and value pairs becomes a JSON object; the array() call makes the
    // outer list an array.
    auto list = nlohmann::json::array({{{"target", "/Canvas/Doomed"}, {"method", "Bare"}},
                                       {{"target", "/Canvas/Menu"}, {"method", "Bare"}}});
    ASSERT_TRUE(Set(button, "onClick", list));
    // Destroyed after the write, so the binding passed its checks and can fail only at the click.
    tw.world().DestroyImmediate(&doomed);
    // Clears both records, so the counts below come from this one click.
    rec->calls.clear();
    Log::Clear();
    button.Click();
    // The call comes from the second binding: a failure of the first does not end the run through
    // the list.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"Bare"});
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::Contains("/Canvas/Btn_X: onClick[0]")) << "names the button and the binding";
    EXPECT_TRUE(Log::Contains("target /Canvas/Doomed is gone"));
}

TEST_F(WidgetTest, BadBindingDocumentsAreRejected) {
    auto& button = *Widget<Button>("Btn", *canvas, {0, 0}, {10, 10}).GetComponent<Button>();
    // In order: no target, no method, an unknown key, an array as argument, a target that does not
    // exist, and an entry that is not an object.
    const char* bad[] = {
        R"([{"method": "Bare"}])",
        R"([{"target": "/Canvas/Menu"}])",
        R"([{"target": "/Canvas/Menu", "method": "Bare", "extra": 1}])",
        R"([{"target": "/Canvas/Menu", "method": "Bare", "arg": [1, 2]}])",
        R"([{"target": "/Canvas/Nobody", "method": "Bare"}])",
        R"(["Bare"])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Set(button, "onClick", nlohmann::json::parse(text)));
    }
    EXPECT_TRUE(button.onClick.empty()) << "a failed write leaves the field as it was";
}

TEST_F(WidgetTest, ClickDoesNothingWhenNotInteractableOrHidden) {
    GameObject& go = Widget<Button>("Btn", *canvas, {0, 0}, {10, 10});
    auto& button = *go.GetComponent<Button>();
    // Counts the listener's runs apart from Click's return value: of the three calls below, only
    // the last may reach it.
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;
    go.SetActive(false);
    EXPECT_FALSE(button.Click());
    go.SetActive(true);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ToggleNotifiesOnlyOnChangeAndWithItsValue) {
    GameObject& go = Widget<Toggle>("Tgl", *canvas, {0, 0}, {10, 10});
    auto& toggle = *go.GetComponent<Toggle>();
    auto& check = *Widget<Image>("Check", go, {0, 0}, {5, 5}).GetComponent<Image>();
    // The toggle enables and disables this graphic to show its state.
    toggle.graphic = Ref<Graphic>(&check);
    ASSERT_TRUE(
        Set(toggle, "onValueChanged", nlohmann::json::parse(R"([{"target": "/Canvas/Menu", "method": "Flag"},
                                             {"target": "/Canvas/Menu", "method": "Count", "arg": 7}])")));
    toggle.SetIsOn(true);  // already on
    EXPECT_TRUE(rec->calls.empty());
    toggle.OnPointerClick();
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(check.enabled()) << "the check mark follows the state";
    // Flag has no "arg" and receives the new state, false. Count was written with 7 and receives
    // that in place of the state.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Flag:false", "Count:7"})) << "a static argument wins";
    rec->calls.clear();
    // The write still brings the check mark up to date, though no binding runs.
    ASSERT_TRUE(Set(toggle, "isOn", true));  // a document write: no notification
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_TRUE(check.enabled());
}

TEST_F(WidgetTest, DropdownClampsUpdatesCaptionBeforeNotifying) {
    GameObject& go = Widget<Dropdown>("Lang", *canvas, {0, 0}, {200, 30});
    auto& dd = *go.GetComponent<Dropdown>();
    auto& caption = *Widget<Text>("Label", go, {0, 0}, {200, 30}).GetComponent<Text>();
    dd.options = {"English", "Deutsch", "Español"};
    dd.captionText = Ref<Text>(&caption);
    std::vector<std::string> seen;
    // Notes the caption as it stands when the listener runs. If the caption changed only after the
    // notification, choosing 2 would give the old text here in place of 2:Español.
    dd.listeners.push_back([&](int v) { seen.push_back(std::to_string(v) + ":" + caption.text); });
    ASSERT_TRUE(Set(dd, "onValueChanged",
                    nlohmann::json::parse(R"([{"target": "/Canvas/Menu", "method": "Count"}])")));

    struct Step {
        int set;
        int value;
        bool notified;
    };
    // Runs as one sequence from value 0. 2 is a change, and 2 again is not. 9 is cut to the last
    // index, 2, which is the current value, so nothing is notified. -4 is cut to 0, which is a
    // change, and so is 1.
    const Step steps[] = {{2, 2, true}, {2, 2, false}, {9, 2, false}, {-4, 0, true}, {1, 1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        seen.clear();
        dd.SetValue(s.set);
        EXPECT_EQ(dd.value, s.value);
        EXPECT_EQ(caption.text, dd.options[s.value]);
        EXPECT_EQ(seen.size(), s.notified ? 1u : 0u);
        if (s.notified) {
            EXPECT_EQ(seen[0], std::to_string(s.value) + ":" + dd.options[s.value]);
        }
    }
    EXPECT_EQ(rec->calls.back(), "Count:1") << "bindings get the index";
    // With no options there is no last index to cut to: the value settles at 0 and the caption is
    // emptied.
    dd.options.clear();
    dd.SetValue(3);
    EXPECT_EQ(dd.value, 0);
    EXPECT_EQ(caption.text, "");
}

TEST_F(WidgetTest, ScrollbarLimitsValuesAndSteps) {
    auto& bar = *Widget<Scrollbar>("Bar", *canvas, {0, 0}, {200, 20}).GetComponent<Scrollbar>();
    std::vector<float> seen;
    bar.listeners.push_back([&](float v) { seen.push_back(v); });
    struct Case {
        int steps;
        float set, want;
    };
    // 0 steps means a free value, cut to the range 0 to 1, with NaN read as 0. With 5 steps the
    // stops are 0, 0.25, 0.5, 0.75 and 1: 0.3 x 4 = 1.2 goes to stop 1, which is 0.25, and 0.9 x 4
    // = 3.6 to stop 4, which is 1.
    const Case cases[] = {{0, 0.25f, 0.25f},        {0, 1.027f, 1.0f}, {0, -0.5f, 0.0f},
                          {0, std::nanf(""), 0.0f}, {5, 0.3f, 0.25f},  {5, 0.9f, 1.0f}};
    for (const Case& c : cases) {
        bar.numberOfSteps = c.steps;
        bar.SetValue(c.set);
        EXPECT_FLOAT_EQ(bar.value(), c.want) << c.set;
    }
    // Six values were set but five are noted: NaN became 0 while the bar already stood at 0.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f, 0.25f, 1.0f})) << "only changes notify";
    ASSERT_TRUE(Set(bar, "value", 7));
    EXPECT_FLOAT_EQ(bar.value(), 1.0f) << "a document's value is limited too";
}

TEST_F(WidgetTest, ImageFillAmountIsLimited) {
    auto& image = *Widget<Image>("Bar", *canvas, {0, 0}, {10, 10}).GetComponent<Image>();
    // Values outside 0 to 1 are cut to the nearer end, and NaN counts as 0.
    const std::pair<float, float> cases[] = {{0.57f, 0.57f}, {1.15f, 1}, {-1, 0}, {std::nanf(""), 0}};
    for (auto [set, want] : cases) {
        image.SetFillAmount(set);
        EXPECT_FLOAT_EQ(image.fillAmount(), want) << set;
    }
    ASSERT_TRUE(Set(image, "fillAmount", 2.5));
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    // A number out of range is corrected, but text is refused.
    EXPECT_FALSE(Set(image, "fillAmount", "full")) << "wrong type is an error";
}
