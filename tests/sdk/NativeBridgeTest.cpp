// The native bridge with the real facade beside it and the desktop plugin stand-in under it: what
// reaches the plugin for each bridge operation, how the plugin's answers are routed, the back key.
#include <filesystem>
#include <functional>
#include <sstream>

#include "SdkFixture.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "platform/NativePluginStandIn.h"
#include "services/StackManager.h"
#include "services/VelmoraLibHandler_Velmora.h"

using namespace sdk_test;
using services::NativeDialogType;
using services::VelmoraLibHandler_Velmora;

namespace {

// "method(string:a, int32:3)": one recorded call, as the tables below write them.
std::string Shape(const platform::NativeCallRecord& call) {
    std::ostringstream out;
    out << call.method << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out << ", ";
        // The type is written out beside the value because the plugin picks its method by argument
        // types; a number sent as int32 instead of int64 must show up as a difference in the
        // tables.
        out << ports::NativeArgType(call.args[i]) << ":";
        // Bools print as "true" and "false", which keeps them apart from numbers. The visitor
        // takes any alternative of the argument that can be written to a stream.
        std::visit([&out](const auto& v) { out << std::boolalpha << v; }, call.args[i]);
    }
    out << ")";
    return out.str();
}

// Counts the menu's exit-page hook, which the facade's ExitPage reaches by name.
class FakeMenuHandler : public engine::Behaviour {
public:
    // The count is static because the facade finds the handler by name and the test keeps no
    // pointer to it. It therefore survives a case and has to be set to 0 before each one.
    static inline int exitPages = 0;
    void ShowExitPage() { ++exitPages; }
};

// The start-up object with the bridge on it, the stand-in installed and the plugin created.
struct BridgeRig : StartupRig {
    Facade f;
    platform::NativePluginStandIn* plugin = nullptr;
    VelmoraLibHandler_Velmora* bridge = nullptr;
    services::StackManager* stack = nullptr;

    // The plugin is installed first, so it is there when the bridge starts. The scene is named
    // MenuScene because the back key does nothing in the start-up scene. The closing call to Since
    // throws away the creation and initialisation calls, so a test sees only what it caused
    // itself.
    explicit BridgeRig(bool online = true) {
        plugin = &platform::UseNativePlugin(tw_.world());
        tw_.world().activeSceneName = "MenuScene";
        f = MakeFacade([&](Facade& x) {
            x.plugin->SetEnabled(false);  // no start-up run: each case drives what it needs
            bridge = &x.object->AddComponent<VelmoraLibHandler_Velmora>();
            x.plugin->isInternetAvailable = online;
        });
        stack = f.object->GetComponent<services::StackManager>();
        // A fresh record makes each case start with an unrated player, whatever game data an
        // earlier case may have left on disk.
        services::GameDataHandler::Instance->GameData = std::make_unique<services::GameData>();
        tw_.Step();  // Start: the plugin is created and initialised
        Since();
    }
    // The calls made since the last look.
    std::vector<std::string> Since() {
        // Every look moves the mark to the end of the recorded calls, so a second look straight
        // after the first is empty. A test that needs the calls twice must keep the returned list.
        std::vector<std::string> shapes;
        for (std::size_t i = seen_; i < plugin->CallCount(); ++i) shapes.push_back(Shape(plugin->CallAt(i)));
        seen_ = plugin->CallCount();
        return shapes;
    }
    // The answer travels back as a message that is delivered with the next frame, so the step
    // belongs to it: without it the bridge would not have heard the answer yet. It fails when no
    // dialog is open.
    void Answer(bool yes) {
        ASSERT_TRUE(plugin->AnswerDialog(yes).ok());
        tw_.Step();
    }
    std::size_t seen_ = 0;
};

}  // namespace

// Uses the plain rig, as BridgeRig already discards the two calls looked for here. Creating the
// object is itself recorded as call 0, and call 1 passes on the name of the object that is to
// receive the plugin's answers.
TEST(NativeBridge, CreatesThePluginAndInitialisesItWithTheCallbackObject) {
    StartupRig rig;
    auto& plugin = platform::UseNativePlugin(rig.tw_.world());
    rig.MakeFacade([](StartupRig::Facade& x) {
        x.plugin->SetEnabled(false);
        x.object->AddComponent<VelmoraLibHandler_Velmora>();
    });
    rig.tw_.Step();
    ASSERT_EQ(plugin.CallCount(), 2u);
    EXPECT_EQ(plugin.CallAt(0).className, VelmoraLibHandler_Velmora::kPluginClass);
    EXPECT_EQ(Shape(plugin.CallAt(1)), "Initilize(string:PluginManager)");
    EXPECT_GT(VelmoraLibHandler_Velmora::Instance->nativeFunctionalities, 0);
}

TEST(NativeBridge, EveryOperationCallsItsPluginMethodWithTypedArgumentsInOrder) {
    struct Case {
        const char* what;
        std::function<void(VelmoraLibHandler_Velmora&, sdk::PluginManager&)> call;
        const char* sent;
    };
    // The expected texts pin down order and type as well as value. The notification delay of
    // 86,400,000,000 does not fit into 32 bits, so it must arrive as int64 beside the int32 id.
    // The method names are matched letter for letter, including their uneven capitals.
    const Case cases[] = {
        {"toast through the facade", [](auto&, auto& p) { p.ShowToast("Hi"); }, "showMessage(string:Hi)"},
        {"loading", [](auto&, auto& p) { p.ShowLoading(); }, "showLoading(string:Loading, string:Wait)"},
        {"dismiss", [](auto&, auto& p) { p.DismissLoading(); }, "dismissLoading()"},
        {"installed check", [](auto& b, auto&) { b.IsGameAlreadyInstalled("com.whatsapp"); },
         "isAppInstalled(string:com.whatsapp)"},
        {"alert dialog",
         [](auto& b, auto&) { b.ShowAlertDialog("Go?", "Yes", "No", NativeDialogType::SHAREPOPUP); },
         "showAlertDialog(string:Hero Rider, string:Go?, string:Yes, string:No, bool:false)"},
        {"hide icon", [](auto& b, auto&) { b.HideIcon(5, 60); }, "hideIcon(int32:5, int32:60)"},
        {"unhide icon", [](auto& b, auto&) { b.UnHideIcon(); }, "unHideIcon()"},
        {"notification", [](auto& b, auto&) { b.SetLocalNotification(7, 86'400'000'000LL, "Ride!"); },
         "SetNotification(int32:7, int64:86400000000, string:Hero Rider, string:Ride!, "
         "string:ic_onesignal_large_icon_default, string:ic_stat_onesignal_default, "
         "string:com.herorider.game, "
         "string:channel_id)"},
        {"cancel notification", [](auto& b, auto&) { b.CancelNotification(7); },
         "CancelNotification(int32:7)"},
        {"channel", [](auto& b, auto&) { b.CreateNotificationChannel("n", "d", "c"); },
         "createNotificationChannel(string:n, string:d, string:c)"},
        {"facebook share", [](auto&, auto& p) { p.NativeShare(0); },
         "nativeShare(string:com.facebook.katana, string:fb-text)"},
        {"twitter share", [](auto&, auto& p) { p.NativeShare(1); },
         "nativeShare(string:com.twitter.android, string:tw-text)"},
        {"whatsapp share", [](auto&, auto& p) { p.NativeShare(2); },
         "nativeShare(string:com.whatsapp, string:wa-text)"},
        {"instagram shares the facebook text", [](auto&, auto& p) { p.NativeShare(3); },
         "nativeShare(string:com.instagram.android, string:fb-text)"},
        {"common share sheet", [](auto&, auto& p) { p.NativeShare(4); },
         "nativeIntentShare(string:https://store.herorider.example/apps/details?id=com.herorider.game)"},
        {"web view", [](auto& b, auto&) { b.ShowWebView(); }, "showWebView()"},
        {"load web view", [](auto& b, auto&) { b.LoadWebView(); },
         "showWebView(string:https://exit.herorider.example/land.html, string:PluginManager)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeRig rig;
        // The order here is Facebook, WhatsApp, Twitter, while the share targets count Facebook 0,
        // Twitter 1, WhatsApp 2. Target 1 must therefore send the third text and target 2 the
        // second.
        rig.f.config->BaseData.Share = {"fb-text", "wa-text", "tw-text"};
        rig.f.config->CommonData.ExitPage.Landscape_Link = "https://exit.herorider.example/land.html";
        c.call(*rig.bridge, *rig.f.plugin);
        // The whole list is compared, so an operation that makes an extra call fails just like one
        // that makes the wrong call.
        EXPECT_EQ(rig.Since(), std::vector<std::string>{c.sent});
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    }
}

TEST(NativeBridge, ShareWithoutNetworkOrAnInvalidTargetSharesNothing) {
    BridgeRig offline(false);
    offline.f.plugin->NativeShare(0);
    // Offline, the facade replaces the share with a toast, and that toast is the only call to
    // reach the plugin.
    EXPECT_EQ(offline.Since(), std::vector<std::string>{"showMessage(string:Internet Not Available)"});
    BridgeRig online;
    // Targets 0 to 4 exist. A 9 is reported as one error and reaches neither the plugin nor the
    // player.
    online.f.plugin->NativeShare(9);
    EXPECT_TRUE(online.Since().empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
}

TEST(NativeBridge, AMissingShareAppAnswersInALaterFrameWithItsToast) {
    struct Case {
        int target;
        const char* toast;  // nullptr: the app is installed, nothing comes back
    };
    const Case cases[] = {
        {0, "Facebook App Not Installed"},
        {1, "Twitter App Not Installed"},
        {2, "WhatsApp Not Installed"},
        {3, "Instagram App Not Installed"},
        {2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        BridgeRig rig;
        // Only the last case installs an app, the one target 2 shares to. It shows that silence
        // means success: the same target without the app brings back a toast.
        if (!c.toast) rig.store_->SetInstalledApps({"com.whatsapp"});
        rig.f.plugin->NativeShare(c.target);
        EXPECT_TRUE(rig.plugin->Toasts().empty());  // never in the frame of the call
        rig.tw_.Step();
        EXPECT_EQ(rig.plugin->Toasts(),
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
    }
}

TEST(NativeBridge, DialogAnswersAreRoutedByTheDialogThatWasOpened) {
    struct Case {
        const char* what;
        // The plugin answers only "yes" or "no" and does not say to what. The bridge's record of
        // the dialog type is all that decides where an answer goes.
        NativeDialogType type;
        const char* answer;
        bool quits;
        float timeScale;
        const char* storeLink;  // nullptr: none opened
        bool rated;
        const char* lastCall;  // the plugin call the answer led to; nullptr: none
    };
    const char* app = "market://details?id=com.herorider.game";
    // Time starts at 0 in every case, so the 1 in the "no" row of the exit dialog shows that only
    // this answer sets time going again. The other rows leave it at 0.
    const Case cases[] = {
        {"exit yes quits", NativeDialogType::EXITPAGE, "yes", true, 0, nullptr, false, nullptr},
        {"exit no resumes time", NativeDialogType::EXITPAGE, "no", false, 1, nullptr, false, nullptr},
        {"share yes opens the share sheet", NativeDialogType::SHAREPOPUP, "yes", false, 0, nullptr, false,
         "nativeIntentShare(string:https://store.herorider.example/apps/details?id=com.herorider.game)"},
        {"share no", NativeDialogType::SHAREPOPUP, "no", false, 0, nullptr, false, nullptr},
        {"rate yes rates", NativeDialogType::RATEPOPUP, "yes", false, 0, app, true, nullptr},
        {"rate no leaves the player unrated", NativeDialogType::RATEPOPUP, "no", false, 0, nullptr, false,
         nullptr},
        {"another answer does nothing", NativeDialogType::RATEPOPUP, "maybe", false, 0, nullptr, false,
         nullptr},
        {"watch video opens nothing", NativeDialogType::WATCHVIDEO, "yes", false, 0, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeRig rig;
        engine::Time::timeScale = 0;
        rig.bridge->nativeDialogType = c.type;
        // The message is sent directly, without a dialog having been opened, so the routing is
        // tested on its own and an answer that no button gives, "maybe", can be tried as well.
        rig.plugin->Send("AlertCallback", c.answer);
        rig.tw_.Step();
        EXPECT_EQ(engine::Application::QuitRequested(), c.quits);
        EXPECT_EQ(engine::Time::timeScale, c.timeScale);
        const auto links = rig.store_->OpenedLinks();
        EXPECT_EQ(links, c.storeLink ? std::vector<std::string>{c.storeLink} : std::vector<std::string>{});
        EXPECT_EQ(services::GameDataHandler::Instance->GameData->isRated, c.rated);
        const auto calls = rig.Since();
        EXPECT_EQ(calls, c.lastCall ? std::vector<std::string>{c.lastCall} : std::vector<std::string>{});
        // Time scale and the request to quit belong to the process and not to the rig. Left as
        // they are, the quit of the first case would make the next one fail.
        engine::Time::timeScale = 1;
        engine::Application::Reset();
    }
}

TEST(NativeBridge, WebPageActionsOpenOnlyCheckedStorePages) {
    struct Case {
        const char* action;
        const char* storeLink;  // nullptr: none
        bool quits;
        const char* call;  // nullptr: none
        int warnings;
    };
    // "rateit", "no" and "close" are commands of the page; other texts are taken as a package name
    // and checked before a link is built. A refused text leaves one warning and opens nothing.
    const Case cases[] = {
        {"com.maker.othergame", "market://details?id=com.maker.othergame", false, nullptr, 0},
        {"com.maker.x&id=evil", nullptr, false, nullptr, 1},
        {"javascript:alert(1)", nullptr, false, nullptr, 1},
        {"rateit", "market://details?id=com.herorider.game", false, nullptr, 0},
        {"no", nullptr, false, "hideWebView()", 0},
        {"close", nullptr, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        BridgeRig rig;
        // Removing the file first makes its presence after "close" a proof that the game data was
        // saved on the way out, and not a leftover from an earlier run.
        std::filesystem::remove(services::GameConstants_Velmora::LocalGameDataPath);
        rig.plugin->Send("WebViewCallback", c.action);
        rig.tw_.Step();
        const auto links = rig.store_->OpenedLinks();
        EXPECT_EQ(links, c.storeLink ? std::vector<std::string>{c.storeLink} : std::vector<std::string>{});
        EXPECT_EQ(engine::Application::QuitRequested(), c.quits);
        if (c.quits) {
            EXPECT_TRUE(std::filesystem::exists(services::GameConstants_Velmora::LocalGameDataPath));
        }
        EXPECT_EQ(rig.Since(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), static_cast<std::size_t>(c.warnings));
        engine::Application::Reset();
    }
}

TEST(NativeBridge, LoadWebViewPassesOnlyWebAddresses) {
    // Even the store address is refused, as only http and https may be shown in the web view. The
    // empty text stands for an exit page that was never configured.
    const char* links[] = {"file:///etc/passwd", "javascript:alert(1)", "", "market://details?id=a.b"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        BridgeRig rig;
        rig.f.config->CommonData.ExitPage.Landscape_Link = link;
        rig.bridge->LoadWebView();
        EXPECT_TRUE(rig.Since().empty());
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    }
    BridgeRig portrait;
    // With this flag set, the portrait link is used instead of the landscape one. The scheme is
    // recognised in capitals too, and the address is passed on with its letters unchanged.
    portrait.f.plugin->isPotraitGame = true;
    portrait.f.config->CommonData.ExitPage.Portrait_Link = "HTTPS://exit.herorider.example/p.html";
    portrait.bridge->LoadWebView();
    EXPECT_EQ(portrait.Since(),
              std::vector<std::string>{
                  "showWebView(string:HTTPS://exit.herorider.example/p.html, string:PluginManager)"});
}

TEST(NativeBridge, ArchitectureIsTheFirstThreeCharactersUpperCased) {
    struct Case {
        const char* answer;
        const char* arch;
    };
    // Shorter answers are used whole: "x8" gives "X8", and an empty answer gives an empty text
    // that still counts as success. Only a missing plugin is a failure.
    const Case cases[] = {{"amd64", "AMD"}, {"aarch64", "AAR"}, {"x86", "X86"}, {"x8", "X8"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        BridgeRig rig;
        rig.plugin->SetArchitecture(c.answer);
        auto arch = rig.bridge->GetArchitecture();
        ASSERT_TRUE(arch.ok());
        EXPECT_EQ(*arch, c.arch);
    }
    StartupRig bare;  // no plugin at all: the failure passes on
    auto& lone = bare.tw_.Spawn("PluginManager").AddComponent<VelmoraLibHandler_Velmora>();
    EXPECT_FALSE(lone.GetArchitecture().ok());
}

TEST(NativeBridge, BackButtonCallsTheTopPageByItsKindAndLeavesItOnTheStack) {
    BridgeRig rig;
    std::string got;
    services::CallMethod parameterized;
    // The kind decides which of the function members is called and with what: the stored parameter
    // in this case, and the back button's own object for the entry below. The plain function
    // pushed further down needs neither.
    parameterized.MethodType = services::MethodType::PARAMETERIZED;
    parameterized.parameter = "levels";
    parameterized.function = [&](const std::string& p) { got = "param " + p; };
    services::CallMethod withObject;
    withObject.MethodType = services::MethodType::GAMEOBJECTPARAM;
    withObject.functionGameObject = [&](engine::GameObject* go) { got = "object " + go->name(); };

    rig.stack->Push([&] { got = "plain"; });
    rig.bridge->OnBackButton();
    EXPECT_EQ(got, "plain");
    // Push returns an id that later removes exactly this page, even from the middle of the stack:
    // another page lies above it by the time it is removed. Removing the same id twice answers
    // false and changes nothing.
    const int param = rig.stack->Push(parameterized);
    rig.bridge->OnBackButton();
    EXPECT_EQ(got, "param levels");
    rig.stack->Push(withObject);
    rig.bridge->OnBackButton();
    EXPECT_EQ(got, "object BTN_BACK");
    EXPECT_EQ(rig.stack->pages.size(), 3u);  // removing is the page's own business
    EXPECT_TRUE(rig.stack->Remove(param));
    EXPECT_FALSE(rig.stack->Remove(param));
    EXPECT_EQ(rig.stack->pages.size(), 2u);
    // As long as a page is open, the configured exit flow is not touched, so the plugin hears
    // nothing of the three presses.
    EXPECT_TRUE(rig.Since().empty());
}

TEST(NativeBridge, BackButtonWithNothingOpenFollowsTheConfiguredExitFlow) {
    struct Case {
        const char* what;
        bool online;
        int exitPageAdType;
        const char* scene;
        // Both presses are covered in one list, which shows what the second one does: it hides the
        // web view the first one opened, calls the exit hook again, or adds nothing while the exit
        // dialog is up.
        std::vector<std::string> calls;  // of two presses
        int exitPages;
    };
    const std::string exitDialog =
        "showAlertDialog(string:Hero Rider, string:Do you want to exit, string:Yes, string:No, bool:false)";
    // The offline row is configured with 1, the web view, and still expects the dialog: without a
    // network the configured kind is not followed.
    const Case cases[] = {
        {"0: the exit dialog", true, 0, "MenuScene", {exitDialog}, 0},
        {"1: the web view, shown then hidden", true, 1, "MenuScene", {"showWebView()", "hideWebView()"}, 0},
        {"1 in the start-up scene: nothing", true, 1, "BaseScene", {}, 0},
        {"2: the facade's exit hook", true, 2, "MenuScene", {}, 2},
        {"3: nothing", true, 3, "MenuScene", {}, 0},
        {"offline: always the exit dialog", false, 1, "MenuScene", {exitDialog}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeRig rig(c.online);
        // The facade looks the handler up by class name and operation name, so both have to be
        // registered under exactly these texts before the key is pressed.
        rig.tw_.registry()
            .Class<FakeMenuHandler>("MenuHandler")
            .Operation("ShowExitPage", &FakeMenuHandler::ShowExitPage);
        rig.tw_.Spawn("MenuControl").AddComponent<FakeMenuHandler>();
        FakeMenuHandler::exitPages = 0;
        rig.f.config->BaseData.exitPageAdType = c.exitPageAdType;
        // Set after the rig is built, because its constructor names the scene MenuScene. The scene
        // matters for kind 1, which does nothing in BaseScene.
        rig.tw_.world().activeSceneName = c.scene;
        for (int press = 0; press < 2; ++press) {
            rig.bridge->OnBackKeyPressed();
            rig.tw_.Step();
        }
        // The second press of the exit dialog meets the open dialog, which keeps the back key.
        EXPECT_EQ(rig.Since(), c.calls);
        EXPECT_EQ(FakeMenuHandler::exitPages, c.exitPages);
        const bool dialog = !c.calls.empty() && c.calls[0] == exitDialog;
        EXPECT_EQ(engine::Time::timeScale, dialog ? 0.0f : 1.0f);  // the exit dialog freezes game time
        ASSERT_EQ(rig.plugin->Dialog().has_value(), dialog);
        if (dialog) {
            // Answering "no" takes the dialog down and must give back the time that opening it
            // stopped, here the normal speed of 1.
            rig.Answer(false);
            EXPECT_EQ(engine::Time::timeScale, 1.0f);
        }
        engine::Time::timeScale = 1;
        engine::Input::Reset();
    }
}

TEST(NativeBridge, ACancelableDialogClosesOnBackAsNo) {
    BridgeRig rig;
    rig.bridge->nativeDialogType = NativeDialogType::RATEPOPUP;
    // The dialog is opened on the plugin directly with true as its last argument. The exit dialog
    // the bridge opens passes false there, and that is why it stays open on the back key while
    // this one closes.
    rig.plugin->Call(rig.bridge->nativeFunctionalities, "showAlertDialog",
                     {std::string("t"), std::string("m"), std::string("y"), std::string("n"), true});
    rig.bridge->OnBackKeyPressed();
    EXPECT_FALSE(rig.plugin->Dialog().has_value());
    // The dialog disappears within the press itself, but its "no" reaches the bridge only with the
    // next frame.
    rig.tw_.Step();
    EXPECT_FALSE(services::GameDataHandler::Instance->GameData->isRated);
    EXPECT_EQ(rig.bridge->nativeDialogType, NativeDialogType::RATEPOPUP);  // answered "no": nothing
}

TEST(UpdateDialog, OfferedOnlyOnlineForAnotherVersionAndAnyAnswerGoesOnOnce) {
    struct Case {
        const char* what;
        bool online;
        const char* configured;
        const char* answer;  // nullptr: no dialog expected
        bool resume;         // come back from the store afterwards
        int menuLoads;
    };
    // Any difference counts as another version: "1.0" against "1.0.0" is offered an update
    // although neither is newer. Where no dialog is expected the menu loads by itself. After "yes"
    // it loads only on the return from the store, so the row that never comes back stays at 0.
    const Case cases[] = {
        {"newer version, cancel", true, "1.1", "no", true, 1},
        {"newer version, update then back from the store", true, "1.1", "yes", true, 1},
        {"newer version, update and never back", true, "1.1", "yes", false, 0},
        {"1.0 against 1.0.0 differs", true, "1.0.0", "no", false, 1},
        {"same version", true, "1.0", nullptr, false, 1},
        {"offline", false, "1.1", nullptr, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeRig rig(c.online);
        rig.f.config->BaseData.version.armv7 = c.configured;
        rig.f.plugin->CheckGameUpdatedVersion();
        rig.tw_.Step();
        ASSERT_EQ(rig.plugin->Dialog().has_value(), c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(rig.plugin->Dialog()->message, "Please Update The Game To Latest Version");
            EXPECT_EQ(rig.plugin->Dialog()->yes, "Update");
            EXPECT_EQ(rig.plugin->Dialog()->no, "Cancel");
            // While the question is open the start-up is held, so no answer means no menu.
            EXPECT_EQ(rig.menuLoads_, 0);
            rig.Answer(std::string(c.answer) == "yes");
        }
        if (c.resume) {
            // Two round trips are played. The first finishes an update that was accepted; after a
            // "no" the menu has already been loaded, and neither trip may load it again.
            rig.tw_.world().ApplicationPause(true);
            rig.tw_.world().ApplicationPause(false);
            rig.tw_.world().ApplicationPause(true);
            rig.tw_.world().ApplicationPause(false);  // a second return loads nothing more
        }
        rig.tw_.Step();
        rig.tw_.Step();
        EXPECT_EQ(rig.menuLoads_, c.menuLoads);
        if (c.resume) {
            EXPECT_EQ(rig.bridge->nativeDialogType, NativeDialogType::NONE);
        }
        if (c.answer && std::string(c.answer) == "yes") {
            EXPECT_EQ(rig.store_->OpenedLinks(),
                      std::vector<std::string>{"market://details?id=com.herorider.game"});
        }
    }
}

// On the desktop nobody leaves for a store by themselves: the store stand-in leaves the game at the
// link (a pause) and comes back a second later (a resume), so "Update" goes on to the next scene as it
// does on a phone once the player returns.
TEST(UpdateDialog, OnTheDesktopUpdateVisitsTheStoreAndTheGameGoesOn) {
    BridgeRig rig;
    // Connects the application's pause events to the world, so the store visit itself pauses and
    // resumes the game. The listener holds a reference to the rig, so it must be removed before
    // the rig goes away.
    const std::uint64_t device = engine::Application::AddPauseListener(
        [&rig](bool paused) { rig.tw_.world().ApplicationPause(paused); });
    rig.f.config->BaseData.version.armv7 = "1.1";
    rig.f.plugin->CheckGameUpdatedVersion();
    rig.tw_.Step();
    ASSERT_TRUE(rig.plugin->Dialog().has_value());
    rig.Answer(true);
    EXPECT_TRUE(rig.store_->Away()) << "the store page is in front";
    EXPECT_TRUE(engine::Application::IsPaused());
    EXPECT_EQ(rig.menuLoads_, 0);
    // The visit lasts one second. After 0.5 s the store is still in front; the next 1.0 s brings
    // the total to 1.5 s, past the return.
    rig.tw_.Advance(0.5);
    EXPECT_EQ(rig.menuLoads_, 0) << "still on the store page";
    rig.tw_.Advance(1.0);
    EXPECT_FALSE(rig.store_->Away());
    EXPECT_FALSE(engine::Application::IsPaused());
    rig.tw_.Step(2);
    EXPECT_EQ(rig.menuLoads_, 1);
    EXPECT_EQ(rig.bridge->nativeDialogType, NativeDialogType::NONE);
    EXPECT_EQ(rig.store_->OpenedLinks(), std::vector<std::string>{"market://details?id=com.herorider.game"});
    engine::Application::RemoveListener(device);
    engine::Application::Reset();
}

TEST(RateDialog, OpensAtAConfiguredLevelAndRateUsMarksThePlayer) {
    BridgeRig rig;
    rig.f.config->BaseData.RatePopUp.isEnabled = true;
    // The popup opens only on levels in this list: level 4 is passed over, and level 5 opens it
    // for as long as the player has not rated.
    rig.f.config->BaseData.RatePopUp.levelNumbers = {5};
    rig.f.plugin->ShowRatePopUp(4);
    EXPECT_FALSE(rig.plugin->Dialog().has_value());
    rig.f.plugin->ShowRatePopUp(5);
    ASSERT_TRUE(rig.plugin->Dialog().has_value());
    EXPECT_EQ(rig.plugin->Dialog()->message, "Please Rate this game");
    EXPECT_EQ(rig.plugin->Dialog()->yes, "Rate US");
    EXPECT_EQ(rig.plugin->Dialog()->no, "Cancel");
    rig.Answer(true);
    EXPECT_TRUE(services::GameDataHandler::Instance->GameData->isRated);
    EXPECT_EQ(rig.store_->OpenedLinks(), std::vector<std::string>{"market://details?id=com.herorider.game"});
    rig.f.plugin->ShowRatePopUp(5);  // rated: not offered again
    EXPECT_FALSE(rig.plugin->Dialog().has_value());
}

TEST(NativeStandIn, ToastsShowTwoSecondsEachOneAfterAnother) {
    BridgeRig rig;
    rig.f.plugin->ShowToast("one");
    rig.f.plugin->ShowToast("two");
    rig.tw_.Step();
    // Both toasts are listed although only the first is on show; the second waits its turn.
    EXPECT_EQ(rig.plugin->Toasts(), (std::vector<std::string>{"one", "two"}));
    engine::Time::timeScale = 0;  // toasts run on the device's time, not the game's
    // Slightly more than two seconds, so the first toast is certainly over and the second has only
    // just begun. The same span again, 4.10 s in all, empties the list.
    rig.tw_.Advance(2.05);
    EXPECT_EQ(rig.plugin->Toasts(), std::vector<std::string>{"two"});
    rig.tw_.Advance(2.05);
    EXPECT_TRUE(rig.plugin->Toasts().empty());
    engine::Time::timeScale = 1;
}

TEST(NativeStandIn, ACallOfTheWrongShapeIsAnErrorAndDoesNothing) {
    BridgeRig rig;
    const int h = rig.bridge->nativeFunctionalities;
    // Three different mistakes, each worth one error: an argument of the wrong type, a method name
    // that does not exist, and the handle 0, which no created object has.
    rig.plugin->Call(h, "showMessage", {std::int32_t{3}});
    rig.plugin->Call(h, "showMessagee", {std::string("x")});
    rig.plugin->Call(0, "showMessage", {std::string("x")});
    EXPECT_TRUE(rig.plugin->Toasts().empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 3u);
    EXPECT_FALSE(rig.plugin->AnswerDialog(true).ok());  // no dialog open
}

TEST(NativeStandIn, TheDialogsButtonsClickAndAnswer) {
    BridgeRig rig;
    // The click sound is loaded from the asset folder, so the library needs its root before the
    // button is pressed.
    engine::AudioClipLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    rig.bridge->nativeDialogType = NativeDialogType::EXITPAGE;
    engine::Time::timeScale = 0;
    rig.plugin->Call(rig.bridge->nativeFunctionalities, "showAlertDialog",
                     {std::string("t"), std::string("m"), std::string("Yes"), std::string("No"), false});
    rig.tw_.Step();  // drawn
    engine::GameObject* no = rig.tw_.world().FindByPath("/NativeOverlay/Dialog/Box/No");
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(no->activeInHierarchy());
    ASSERT_TRUE(no->GetComponent<engine::Button>()->Click());
    // The sound plays from the overlay's root and not from the button, which is hidden together
    // with the dialog one frame later.
    EXPECT_TRUE(
        rig.tw_.world().FindByPath("/NativeOverlay")->GetComponent<engine::AudioSource>()->isPlaying());
    rig.tw_.Step();
    EXPECT_FALSE(no->activeInHierarchy());
    // The exit type was set beforehand, so "No" is routed as the exit dialog's answer and sets
    // time going again from 0.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST(NativeStandIn, AWebViewWithoutAPageSaysSoAndOffersItsActions) {
    BridgeRig rig;
    rig.bridge->ShowWebView();
    rig.tw_.Step();
    // A path that leads nowhere gives "<missing>", so the comparison fails with a readable text
    // instead of following a null pointer.
    auto text = [&](const char* path) {
        engine::GameObject* go = rig.tw_.world().FindByPath(path);
        return go ? go->GetComponent<engine::Text>()->text : std::string("<missing>");
    };
    EXPECT_EQ(text("/NativeOverlay/WebView/Text"), "No page loaded");
    // The three actions must be usable even with no page loaded, or the player would have no way
    // out of the web view.
    for (const char* action :
         {"/NativeOverlay/WebView/Stay", "/NativeOverlay/WebView/RateIt", "/NativeOverlay/WebView/Quit"})
        EXPECT_TRUE(rig.tw_.world().FindByPath(action)->activeInHierarchy()) << action;
    rig.f.config->CommonData.ExitPage.Landscape_Link = "https://exit.herorider.example/land.html";
    rig.bridge->LoadWebView();
    rig.tw_.Step();
    EXPECT_EQ(text("/NativeOverlay/WebView/Text"), "https://exit.herorider.example/land.html");
}

TEST(NativeBridge, NoOnTheExitDialogGivesBackTheTimeItFroze) {
    for (float before : {1.0f, 0.0f, 0.5f}) {  // playing, under the pause page, slowed
        SCOPED_TRACE(before);
        // The offline rig makes the back key open the exit dialog, with no need to set a kind of
        // exit page.
        BridgeRig rig(false);
        engine::Time::timeScale = before;
        rig.bridge->OnBackKeyPressed();
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        rig.Answer(false);
        // "No" has to restore the earlier speed and not simply set 1: opened over the pause page
        // at 0, the game must stay paused, and a slowed 0.5 must come back as 0.5.
        EXPECT_EQ(engine::Time::timeScale, before);
        engine::Time::timeScale = 1;
    }
}
