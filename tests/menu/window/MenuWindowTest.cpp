// The menu scene in a real window: screenshots of the main page and the hero page, and a pointer
// press through SDL's queue on "Btn_Play" switching the page.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <stb/stb_image.h>

#include "app/Modules.h"
#include "engine/EngineSystems.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/BtnAct_AdsRelated.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/GameManager.h"
#include "menu/CharSelection.h"
#include "menu/DailyBonusPage.h"
#include "menu/LevelSelectionManager.h"
#include "menu/MenuHandler.h"
#include "menu/RatePopHandler.h"
#include "menu/RatePopUp_Velmora.h"
#include "menu/UI_Handler.h"
#include "tests/engine/render/TestDisplay.h"
#include "tests/menu/window/MenuWindowRig.h"
#include "tests/support/SdlEvents.h"
#include "ui/LanguageHandler.h"
#include "ui/TextReader.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

using hr_test::PushMouse;

// Distinct colours in a screenshot: a rendered page shows far more than a blank frame.
int DistinctColours(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Three channels are requested whatever the file holds, so a pixel is always three bytes; n
    // only reports the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    // A file that cannot be read gives -1, which fails the callers' greater-than checks as a blank
    // picture would.
    if (!data) return -1;
    std::set<int> seen;
    // Every seventh pixel is enough to tell a drawn page from a blank one. The result is a lower
    // bound, as a rare colour can be missed. Red, green and blue are packed into one number, so
    // pure red becomes 16711680.
    for (int i = 0; i < w * h; i += 7)
        seen.insert(data[i * 3] << 16 | data[i * 3 + 1] << 8 | data[i * 3 + 2]);
    stbi_image_free(data);
    return static_cast<int>(seen.size());
}

// Pixels of a colour class in a rectangle of a screenshot.
int CountIn(const std::string& path, int x0, int y0, int x1, int y1, bool (*is)(const stbi_uc*)) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return -1;
    int count = 0;
    // The rectangle is cut to the picture, so no read leaves the buffer; x1 and y1 are exclusive.
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            count += is(data + (static_cast<std::size_t>(y) * w + x) * 3);
    stbi_image_free(data);
    return count;
}

TEST(MenuWindow, MainAndHeroPagesRenderAndAClickOnPlaySwitchesThePage) {
    // Comes first because it closes the preferences and resets process state, which would undo
    // settings made earlier.
    const std::string assets = menu_window::PrepareProcess();
    // The colour counts at the end need Hero 1 drawn from its model, so the model files must be
    // findable.
    ModelLibrary::SetRoot(assets);
    Registry registry;
    RegisterAllComponents(registry);  // the program's own list
    // Declared after the registry, so it is destroyed first and never outlives the class list it
    // was built from.
    World world(registry);
    InstallEngineSystems(world);
    world.MakeCurrent();
    SceneManager scenes(world, assets, {"BaseScene", "MenuScene", "GameSceneLevels"});
    // The preferences are written before the scene loads, so no bonus page covers the main page or
    // takes the click meant for Play.
    menu_window::SkipStartPages();
    ASSERT_TRUE(scenes.LoadSceneNow("MenuScene"));

    auto window = menu_window::OpenWindow();
    ASSERT_TRUE(window);
    render::WindowRenderer& renderer = *window;
    std::printf("[ video    ] %s (%s)\n", renderer.videoDriver().c_str(),
                engine::testing::AcquireTestDisplay().kind.c_str());
    auto frames = [&](int n) { menu_window::RunFrames(renderer, world, n); };
    // A second and a half of game time for the page to settle before its picture is taken.
    frames(90);
    const fs::path dir = std::string(HR_BINARY_DIR) + "/screenshots";
    fs::create_directories(dir);
    const std::string mainShot = (dir / "menu_main.png").string();
    ASSERT_TRUE(renderer.Screenshot(world, mainShot));
    EXPECT_GT(DistinctColours(mainShot), 8);
    UI_Handler* pages = UI_Handler::_instance.Get();
    ASSERT_EQ(pages->Shown(), 1);

    GameObject* play = world.FindByPath("/Canvas/Menu_UI/Btn_Play");
    ASSERT_NE(play, nullptr);
    // The click point comes from the laid-out rectangle, so the test still hits the button if the
    // layout moves.
    const Vector2 c = RectTransform::ScreenRectOf(*play).center();
    // The motion puts the pointer over the button before the press. Press and release go into
    // separate frames, so the interface sees the button held for a frame and then let go.
    PushMouse(SDL_MOUSEMOTION, c.x, c.y);
    PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    frames(1);
    EXPECT_EQ(pages->Shown(), 5);
    frames(90);
    const std::string heroShot = (dir / "menu_heroes.png").string();
    ASSERT_TRUE(renderer.Screenshot(world, heroShot));
    EXPECT_GT(DistinctColours(heroShot), 8);
    EXPECT_TRUE(world.FindByPath("/Heros/Hero1")->activeSelf());
    // Hero 1 stands in the middle of the page as its model: the red suit, and the blue of its mask,
    // emblem, gloves and boots (a box or a capsule in one colour would show no blue).
    const auto red = [](const stbi_uc* p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; };
    // The two classes cannot overlap, since red needs a red value above 120 and blue one below 60.
    // White and light grey fail both.
    const auto blue = [](const stbi_uc* p) { return p[2] > 90 && p[0] < 60 && p[1] < 80; };
    // The rectangle is 400 by 500, or 200000 pixels, so the thresholds ask for only 1.5 percent
    // red and 0.5 percent blue, which leaves room for pose and lighting.
    EXPECT_GT(CountIn(heroShot, 440, 200, 840, 700, red), 3000);
    EXPECT_GT(CountIn(heroShot, 440, 200, 840, 700, blue), 1000);
    // Models and preferences are held for the whole process, so they are released for the next
    // test.
    ModelLibrary::Clear();
    PlayerPrefs::Close();
}

// The main page in Hindi: every label's white pixels lie inside its own rectangle, and there are plenty.
TEST(MenuWindow, HindiLabelsStayInsideTheirRectangles) {
    const std::string assets = menu_window::PrepareProcess();
    Registry registry;
    RegisterAllComponents(registry);  // the program's own list
    World world(registry);
    InstallEngineSystems(world);
    world.MakeCurrent();
    // The language state is static; it is reset before the handler is created so an earlier test's
    // language does not carry over.
    LanguageHandler::ResetState();
    world.BeginBatch();
    GameObject& l10n = world.CreateObject("Localization");
    auto& reader = l10n.AddComponent<Localization::TextReader>();
    reader.resourceFileName = "";
    l10n.AddComponent<LanguageHandler>();
    world.EndBatch();
    std::ifstream table(assets + "/MultiLanguageData.txt", std::ios::binary);
    // The text table is in place before the scene loads, so the labels can find their words.
    reader.LoadFromText(std::string(std::istreambuf_iterator<char>(table), {}), "MultiLanguageData");
    SceneManager scenes(world, assets, {"BaseScene", "MenuScene", "GameSceneLevels"});
    menu_window::SkipStartPages();
    // Index 1 selects Hindi, which the Devanagari check below confirms. It is set before the scene
    // loads so the labels start in that language.
    PlayerPrefs::SetInt("LanguageIndex", 1);
    ASSERT_TRUE(scenes.LoadSceneNow("MenuScene"));

    auto window = menu_window::OpenWindow();
    ASSERT_TRUE(window);
    render::WindowRenderer& renderer = *window;
    menu_window::RunFrames(renderer, world, 90);
    const fs::path dir = std::string(HR_BINARY_DIR) + "/screenshots";
    fs::create_directories(dir);
    const std::string shot = (dir / "menu_main_hindi.png").string();
    ASSERT_TRUE(renderer.Screenshot(world, shot));
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    // The labels' ink: white words and the title's yellow (red and green both high).
    auto white = [&](int x, int y) {
        // The scanned margin can reach past the edge of the screenshot, where the index would fall
        // outside the buffer.
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const stbi_uc* p = data + (static_cast<std::size_t>(y) * w + x) * 3;
        // Blue is not tested, so white (255, 255, 255) and a yellow such as (255, 220, 0) both
        // count as ink.
        return p[0] > 200 && p[1] > 180;
    };
    int labels = 0;
    for (const char* path :
         {"/Canvas/Menu_UI/Title", "/Canvas/Menu_UI/Btn_Play/Label", "/Canvas/Menu_UI/Btn_Settings/Label",
          "/Canvas/Menu_UI/Btn_Rate/Label", "/Canvas/Menu_UI/Btn_Exit/Label"}) {
        SCOPED_TRACE(path);
        GameObject* go = world.FindByPath(path);
        ASSERT_NE(go, nullptr);
        // These two bytes begin the UTF-8 form of U+0900 to U+093F, which holds the Devanagari
        // consonants, so any Hindi word matches.
        EXPECT_NE(go->GetComponent<Text>()->text.find("\xE0\xA4"), std::string::npos) << "Devanagari text";
        const Rect r = RectTransform::ScreenRectOf(*go);
        // A button's icon sits beside its words: its pixels are not the label's.
        Rect icon;
        if (Transform* parent = go->transform().parent())
            if (Transform* i = parent->Find("Icon")) icon = RectTransform::ScreenRectOf(i->gameObject());
        int inside = 0, ring = 0;
        const int margin = 8;
        // The scan covers the label and a band of 8 pixels around it: a label from x 100 to 300 is
        // read from 92 to 307. Ink in the band means the text runs over its rectangle.
        for (int y = static_cast<int>(r.y) - margin; y < static_cast<int>(r.yMax()) + margin; ++y)
            for (int x = static_cast<int>(r.x) - margin; x < static_cast<int>(r.xMax()) + margin; ++x) {
                if (!white(x, y) || icon.Contains({static_cast<float>(x), static_cast<float>(y)})) continue;
                (r.Contains({static_cast<float>(x), static_cast<float>(y)}) ? inside : ring)++;
            }
        // Without this an empty label would pass, since it has no ink outside its rectangle
        // either.
        EXPECT_GT(inside, 100);
        EXPECT_EQ(ring, 0);
        ++labels;
    }
    EXPECT_EQ(labels, 5);
    // Freed only after the loop, because the ink test reads from this buffer.
    stbi_image_free(data);
    LanguageHandler::ResetState();
    PlayerPrefs::Close();
}

}  // namespace
