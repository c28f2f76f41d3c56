// The back key and the native stand-in's windows in a real window: Escape through SDL opens the exit page
// on the main menu and closes it again; the exit dialog keeps Escape while it is open and its "No",
// pressed by the pointer, resumes the game; a toast shows at the bottom and the web view's Stay closes
// it. Screenshots of each are kept beside the menu's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "app/BackKey.h"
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
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/ui/RectTransform.h"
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
#include "platform/NativePluginStandIn.h"
#include "services/StackManager.h"
#include "services/VelmoraLibHandler_Velmora.h"
#include "tests/engine/render/TestDisplay.h"
#include "tests/menu/window/MenuWindowRig.h"
#include "tests/support/SdlEvents.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST(NativeWindow, EscapeOpensAndClosesTheExitPageAndTheExitDialogKeepsItUntilNoIsPressed) {
    const std::string assets = menu_window::PrepareProcess();
    AudioClipLibrary::SetRoot(assets);
    Registry registry;
    RegisterAllComponents(registry);  // the program's own list
    World world(registry);
    InstallEngineSystems(world);
    herorider::InstallBackKey(world);
    world.MakeCurrent();
    platform::NativePluginStandIn& plugin = platform::UseNativePlugin(world);
    GameObject& services = world.CreateObject("PluginManager");
    world.DontDestroyOnLoad(&services);
    auto& bridge = services.AddComponent<services::VelmoraLibHandler_Velmora>();
    services.AddComponent<services::StackManager>();
    SceneManager scenes(world, assets, {"BaseScene", "MenuScene", "GameSceneLevels"});
    menu_window::SkipStartPages();
    ASSERT_TRUE(scenes.LoadSceneNow("MenuScene"));

    auto window = menu_window::OpenWindow();
    ASSERT_TRUE(window);
    render::WindowRenderer& renderer = *window;
    auto frames = [&](int n) { menu_window::RunFrames(renderer, world, n); };
    frames(60);
    const fs::path dir = std::string(HR_BINARY_DIR) + "/screenshots";
    fs::create_directories(dir);

    auto escape = [&] {
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        frames(1);
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        frames(1);
    };
    GameObject* exitPage = MenuHandler::Instance.Get() ? MenuHandler::Instance->ExitPage_UI.Get() : nullptr;
    ASSERT_NE(exitPage, nullptr);
    escape();
    ASSERT_TRUE(exitPage->activeInHierarchy()) << "Escape on the main menu did not open the exit page";
    EXPECT_FALSE(plugin.Dialog().has_value()) << "one press acts once";
    frames(20);
    ASSERT_TRUE(renderer.Screenshot(world, (dir / "back_exit_page.png").string()));
    escape();
    EXPECT_FALSE(exitPage->activeInHierarchy()) << "the page on top closes";
    EXPECT_FALSE(plugin.Dialog().has_value());

    // What the key does where the game has nothing to close: the exit dialog, which freezes time.
    bridge.OnBackButton();
    frames(1);
    ASSERT_TRUE(plugin.Dialog().has_value());
    EXPECT_EQ(plugin.Dialog()->message, "Do you want to exit");
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(bridge.nativeDialogType, services::NativeDialogType::EXITPAGE);
    ASSERT_TRUE(renderer.Screenshot(world, (dir / "native_dialog.png").string()));

    // Escape while it is open: the dialog keeps the back key; nothing opens under it, nothing stacks up.
    escape();
    EXPECT_TRUE(plugin.Dialog().has_value());
    EXPECT_FALSE(exitPage->activeInHierarchy());
    EXPECT_EQ(plugin.PendingMessages(), 0u);

    GameObject* no = world.FindByPath("/NativeOverlay/Dialog/Box/No");
    ASSERT_NE(no, nullptr);
    const Vector2 c = RectTransform::ScreenRectOf(*no).center();
    hr_test::PushMouse(SDL_MOUSEMOTION, c.x, c.y);
    hr_test::PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    frames(1);
    hr_test::PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    frames(2);  // the answer reaches the game a frame after the press
    EXPECT_FALSE(plugin.Dialog().has_value());
    EXPECT_EQ(Time::timeScale, 1.0f);

    bridge.ShowToast("Internet Not Available");
    frames(30);
    EXPECT_EQ(plugin.Toasts(), std::vector<std::string>{"Internet Not Available"});
    ASSERT_TRUE(renderer.Screenshot(world, (dir / "native_toast.png").string()));

    // The web view covers the screen; its Stay, pressed by the pointer, hides it again even offline.
    bridge.isWebViewShown = true;
    plugin.Call(bridge.nativeFunctionalities, "showWebView", {});
    frames(2);
    ASSERT_TRUE(renderer.Screenshot(world, (dir / "native_webview.png").string()));
    GameObject* stay = world.FindByPath("/NativeOverlay/WebView/Stay");
    ASSERT_NE(stay, nullptr);
    const Vector2 s = RectTransform::ScreenRectOf(*stay).center();
    hr_test::PushMouse(SDL_MOUSEMOTION, s.x, s.y);
    hr_test::PushMouse(SDL_MOUSEBUTTONDOWN, s.x, s.y);
    frames(1);
    hr_test::PushMouse(SDL_MOUSEBUTTONUP, s.x, s.y);
    frames(2);
    EXPECT_FALSE(plugin.WebView().shown);
    EXPECT_FALSE(bridge.isWebViewShown);
    PlayerPrefs::Close();
    Time::timeScale = 1;
}

}  // namespace
