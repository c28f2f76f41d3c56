// The stand-in's native windows, drawn as engine UI on a canvas of their own above every scene's:
// the toast at the bottom, the loading indicator in the middle, the alert dialog and the web view.
#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/NativePluginStandIn.h"
#include "platform/OverlayWidgets.h"

namespace platform {
namespace {

using overlay::Label;
using overlay::Panel;
using overlay::Rect;

// The overlay's buttons: the game's blue, one size.
engine::Text& AddButton(engine::World& world, engine::GameObject& parent, const char* name,
                        engine::Vector2 position, std::function<void()> onClick) {
    return overlay::Button(world, *world.Find("/NativeOverlay"), parent, name, position, {220, 70},
                           {0.16f, 0.45f, 0.85f, 1}, std::move(onClick));
}

}  // namespace

struct NativePluginStandIn::Overlay {
    engine::ObjectRef root, toast, loading, dialog, webView;
    engine::Text *toastText = nullptr, *loadingText = nullptr, *title = nullptr, *message = nullptr;
    engine::Text *yes = nullptr, *no = nullptr, *page = nullptr;
};

NativePluginStandIn::NativePluginStandIn(engine::World& world) : world_(world) {}
NativePluginStandIn::~NativePluginStandIn() = default;

void NativePluginStandIn::DrawOverlay() {
    if (!overlay_ || !overlay_->root) {
        overlay_ = std::make_unique<Overlay>();
        Overlay& o = *overlay_;
        engine::World& w = world_;
        engine::GameObject& root = overlay::CreateCanvas(w, "NativeOverlay");
        o.root = &root;

        // The web view: the loaded page's address and the actions such a page offers.
        engine::GameObject& web = Rect(w, &root, "WebView", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        web.AddComponent<engine::Image>().color = {0.93f, 0.95f, 0.98f, 1};
        o.page = &Label(w, web, 30, {0.1f, 0.1f, 0.2f, 1}, {0, 120}, {1100, 200});
        AddButton(w, web, "Stay", {-250, -150}, [this] { Send("WebViewCallback", "no"); }).SetText("Stay");
        AddButton(w, web, "RateIt", {0, -150}, [this] {
            Send("WebViewCallback", "rateit");
        }).SetText("Rate it");
        AddButton(w, web, "Quit", {250, -150}, [this] { Send("WebViewCallback", "close"); }).SetText("Quit");
        o.webView = &web;
        // The dialog's shade covers the screen, so nothing under it can be pressed while it is open.
        engine::GameObject& dialog = Rect(w, &root, "Dialog", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        dialog.AddComponent<engine::Image>().color = {0, 0, 0, 0.55f};
        engine::GameObject& box = Panel(w, &dialog, "Box", {0, 0}, {720, 340}, {0.96f, 0.96f, 0.96f, 1});
        o.title = &Label(w, box, 32, {0.1f, 0.1f, 0.1f, 1}, {0, 115}, {660, 60});
        o.message = &Label(w, box, 28, {0.2f, 0.2f, 0.2f, 1}, {0, 30}, {660, 100});
        o.yes = &AddButton(w, box, "Yes", {-140, -105}, [this] { (void)AnswerDialog(true); });
        o.no = &AddButton(w, box, "No", {140, -105}, [this] { (void)AnswerDialog(false); });
        o.dialog = &dialog;

        engine::GameObject& toast = Rect(w, &root, "Toast", {0.5f, 0}, {0.5f, 0}, {0, 50}, {700, 64});
        toast.AddComponent<engine::Image>().color = {0.12f, 0.12f, 0.12f, 0.9f};
        toast.GetComponent<engine::Image>()->raycastTarget = false;
        o.toastText = &Label(w, toast, 28, {1, 1, 1, 1});
        o.toast = &toast;

        engine::GameObject& loading =
            Panel(w, &root, "Loading", {0, 0}, {380, 150}, {0.12f, 0.12f, 0.12f, 0.92f});
        o.loadingText = &Label(w, loading, 30, {1, 1, 1, 1});
        o.loading = &loading;
    }
    Overlay& o = *overlay_;
    const bool toastShown = !toasts_.empty() && toasts_.front().shownAt >= 0;
    if (toastShown) o.toastText->SetText(toasts_.front().text);
    o.toast->SetActive(toastShown);
    // The dots move on the device's clock, so a long wait shows that something is still going on.
    const int dots = 1 + static_cast<int>(engine::Time::unscaledTime * 3) % 3;
    if (loading_) o.loadingText->SetText(loading_->first + "\n" + loading_->second + std::string(dots, '.'));
    o.loading->SetActive(loading_.has_value());
    if (dialog_) {
        o.title->SetText(dialog_->title);
        o.message->SetText(dialog_->message);
        o.yes->SetText(dialog_->yes);
        o.no->SetText(dialog_->no);
    }
    o.dialog->SetActive(dialog_.has_value());
    o.page->SetText(webView_.url.empty() ? "No page loaded" : webView_.url);
    o.webView->SetActive(webView_.shown);
}

}  // namespace platform
