/*
 * Tests the toast from its text to its movement. ToastText cuts a reward message into its leading
 * amount and a phrase, has the phrase translated and puts the amount back; ShowToast writes the
 * result to the panel's text and starts the slides. The fixture builds a canvas, panel and text by
 * hand and hands the panel to a facade whose start-up is off. ToastPopupScript::Instance and the
 * installed translator are static, so they are reset around each test.
 */
#include <map>

#include "SdkFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/LanguageText.h"
#include "sdk/ToastPopupScript.h"

using namespace sdk_test;
using sdk::BridgeManager_Velmora;

namespace {

// Stands in for the localisation component, which only needs to exist by name.
class LanguageHandler : public engine::Behaviour {};

// Gives back the key itself when the table has no entry, so an untranslated phrase appears in
// English.
std::string Translate(const std::string& key) {
    static const std::map<std::string, std::string> table = {
        {"Coins Added Successfully", "Munten toegevoegd"},
        {"Keys Added Successfully", "Sleutels toegevoegd"},
        {"Scorebooster Added Successfully", "Scoreversneller toegevoegd"},
    };
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
}
// The phrase for language 13 carries its own 0 as a placeholder, here twice, so a test can see
// that both are replaced.
std::string TranslateLanguage13(const std::string& key) {
    return key == "Coins Added Successfully" ? "0 coins! 0!" : key;
}

TEST(ToastText, RewardPhrasesGetTheAmountAndTheTranslation) {
    struct Case {
        const char* msg;
        int language;
        bool zeroForm;
        const char* expected;
    };
    // 500 Coins Added Successfully splits into 500 and the key Coins Added Successfully, which
    // becomes 500 Munten toegevoegd. For coins in language 13 the amount replaces the zeros
    // instead of being put in front, so 0 coins! 0! becomes 500 coins! 500!. Text without a
    // leading amount stays whole.
    const Case cases[] = {
        {"500 Coins Added Successfully", 0, false, "500 Munten toegevoegd"},
        {"3 Keys Added Successfully", 5, false, "3 Sleutels toegevoegd"},
        {"2 Wings Added Successfully", 0, false, "2 Wings Added Successfully"},  // no translation: the key
        {"1 Scorebooster Added Successfully", 13, false,
         "1 Scoreversneller toegevoegd"},  // 13 is for coins only
        {"500 Coins Added Successfully", 13, true, "500 coins! 500!"},
        {"Internet Not Available", 13, true, "Internet Not Available"},
        {"", 0, false, ""},
        {"  7 Hoverboards Added Successfully", 0, false, "7 Hoverboards Added Successfully"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(
            BridgeManager_Velmora::ToastText(c.msg, c.language, c.zeroForm ? TranslateLanguage13 : Translate),
            c.expected);
    }
}

class Toast : public testing::Test {
protected:
    void SetUp() override {
        // Registered by name, because the text stays English until a component of this class
        // exists in the world.
        rig_.tw_.registry().Class<LanguageHandler>("LanguageHandler");
        sdk::ToastPopupScript::Instance = nullptr;  // a panel of an earlier test's world is gone with it
        // The facade without its start-up, which would change scenes under the test.
        facade_ = rig_.MakeFacade([](StartupRig::Facade& f) { f.plugin->SetEnabled(false); });
        auto& canvas = rig_.tw_.Spawn("ToastCanvas");
        panel_ = &rig_.tw_.Spawn("ToastPopUp", &canvas.transform());
        rect_ = &panel_->AddComponent<engine::RectTransform>();
        rect_->anchoredPosition = {0, -250};
        toast_ = &panel_->AddComponent<sdk::ToastPopupScript>();
        text_ = &rig_.tw_.Spawn("Text", &panel_->transform()).AddComponent<engine::Text>();
        facade_.plugin->toastPopUp = panel_;
    }
    void TearDown() override { sdk::LanguageText::Uninstall(); }

    // Declared first: the facade and the pointers below refer to objects in this rig's world.
    StartupRig rig_;
    StartupRig::Facade facade_;
    engine::GameObject* panel_ = nullptr;
    engine::RectTransform* rect_ = nullptr;
    sdk::ToastPopupScript* toast_ = nullptr;
    engine::Text* text_ = nullptr;
};

TEST_F(Toast, TextIsEnglishUntilTranslationsExistThenTranslated) {
    facade_.plugin->ShowToast("500 Coins Added Successfully");
    EXPECT_EQ(text_->text, "500 Coins Added Successfully");
    // A stored language index means nothing without the localisation: still English.
    sdk::LanguageText::Install(TranslateLanguage13, [] { return 13; });
    facade_.plugin->ShowToast("500 Coins Added Successfully");
    EXPECT_EQ(text_->text, "500 Coins Added Successfully");
    rig_.tw_.Spawn("Localisation").AddComponent<LanguageHandler>();
    facade_.plugin->ShowToast("500 Coins Added Successfully");
    EXPECT_EQ(text_->text, "500 coins! 500!");
}

TEST_F(Toast, SlidesInAtHalfASecondRestsAndSlidesOutByTwoAndAHalf) {
    rig_.tw_.Step();  // Start takes the rectangle
    facade_.plugin->ShowToast("Hello");
    struct Sample {
        double at;
        float y;
    };
    const Sample samples[] = {{0.4, -250}, {1.1, 250}, {1.9, 250}, {2.6, -250}};
    double t = 0;
    for (const Sample& s : samples) {
        // Advance takes a span, not a moment, so the steps are 0.4, 0.7, 0.8 and 0.7 s.
        rig_.tw_.Advance(s.at - t);
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(rect_->anchoredPosition.y, s.y, 0.5f);
    }
    // Overshoot on the way in: the back-out curve passes 250 before it settles.
    facade_.plugin->ShowToast("Again");
    // Below both end positions, so the first frame replaces it.
    float highest = -1000;
    for (int i = 0; i < 60; ++i) {
        rig_.tw_.Step();
        highest = std::max(highest, rect_->anchoredPosition.y);
    }
    // 5 above the resting place, more than the 0.5 tolerance, so a curve that merely arrives would
    // fail.
    EXPECT_GT(highest, 255.0f);
}

TEST_F(Toast, ANewToastReplacesTheSlidesOfTheOneBefore) {
    rig_.tw_.Step();
    facade_.plugin->ShowToast("first");
    rig_.tw_.Advance(1.5);
    facade_.plugin->ShowToast("second");
    rig_.tw_.Advance(1.0);  // 2.5 s after the first: its slide-out would have ended
    EXPECT_NEAR(rect_->anchoredPosition.y, 250, 0.5f);
    EXPECT_EQ(text_->text, "second");
}

TEST_F(Toast, WithoutAPanelNothingIsAnimatedAndNoErrorIsLogged) {
    facade_.plugin->toastPopUp = engine::ObjectRef{};
    rig_.tw_.Step();
    facade_.plugin->ShowToast("Hello");
    rig_.tw_.Advance(1.0);
    // Exact comparison holds because nothing has written to the start position.
    EXPECT_EQ(rect_->anchoredPosition.y, -250);
    EXPECT_EQ(text_->text, "");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

TEST_F(Toast, TheFirstPanelSurvivesSceneLoadsAndALaterOneRemovesItsOwnParent) {
    EXPECT_EQ(sdk::ToastPopupScript::Instance, toast_);
    EXPECT_TRUE(panel_->transform().parent()->gameObject().persistent());
    auto& otherCanvas = rig_.tw_.Spawn("OtherCanvas");
    auto& otherPanel = rig_.tw_.Spawn("OtherToast", &otherCanvas.transform());
    otherPanel.AddComponent<sdk::ToastPopupScript>();
    // One frame for the later panel to find Instance taken and have its parent removed.
    rig_.tw_.Step();
    EXPECT_EQ(rig_.tw_.world().Find("/OtherCanvas"), nullptr);
    EXPECT_EQ(sdk::ToastPopupScript::Instance, toast_);
    rig_.scenes_->LoadScene("MenuScene");
    rig_.tw_.Step();
    EXPECT_EQ(rig_.scenes_->ActiveSceneName(), "MenuScene");
    EXPECT_EQ(sdk::ToastPopupScript::Instance, toast_);
    // Found by its full path, so both the canvas and the panel came through the scene change.
    EXPECT_NE(rig_.tw_.world().Find("/ToastCanvas/ToastPopUp"), nullptr);
}

}  // namespace
