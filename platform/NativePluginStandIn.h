#pragma once
// The desktop stand-in of the device's native plugin. Every call is recorded with its typed
// arguments; the plugin's answers (a dialog's "yes"/"no", a missing share app, a web page's action) go
// to the callback object as named messages in a later frame. Toasts (2 s each, one after another), the
// loading indicator, the alert dialog and the web view are drawn in the window on an overlay canvas
// of their own, and can be read and answered by the driver.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/NativePluginPort.h"

namespace engine {
class Driver;
class GameObject;
class World;
}  // namespace engine

namespace platform {

struct NativeCallRecord {
    std::string className;
    std::string method;
    ports::NativeArgs args;
};

struct NativeDialog {
    std::string title, message, yes, no;
    bool cancelable = false;  // the trailing boolean: true lets the back key close it (as "no")
    // Another stand-in's dialog (the games service's sign-in): its answer goes here instead of to the
    // callback object.
    std::function<void(bool yes)> answered;
    int id = 0;
};

struct NativeWebView {
    bool shown = false;
    std::string url;  // the page loaded last; empty: none loaded yet (the view shows a blank page)
};

class NativePluginStandIn final : public ports::NativePluginPort {
public:
    static constexpr double kToastSeconds = 2.0;

    explicit NativePluginStandIn(engine::World& world);
    ~NativePluginStandIn() override;

    int Construct(const std::string& className) override;
    void Call(int instance, const std::string& method, const ports::NativeArgs& args) override;
    bool CallBool(int instance, const std::string& method, const ports::NativeArgs& args) override;
    engine::Result<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                 const ports::NativeArgs& args) override;
    bool TakeBackKey() override;

    // The device's side, for the driver, tests and the overlay's buttons.
    void SetArchitecture(std::string arch) { arch_ = std::move(arch); }
    // A named message to the callback object, delivered at the start of the next frame.
    void Send(std::string message, std::string argument);
    // Answers the open dialog; an error when none is open. The next waiting dialog, if any, opens.
    engine::Result<void> AnswerDialog(bool yes);
    // Another stand-in's dialog on this overlay, answered by a click, the driver's "dialog" answer or the
    // back key like the plugin's own; it waits while another dialog is open. Returns its id.
    int ShowDialog(NativeDialog dialog);
    // Closes that dialog without an answer (its stand-in was answered another way).
    void CloseDialog(int id);

    // The record keeps the latest kMaxCalls calls; numbers count every call of the run.
    static constexpr std::size_t kMaxCalls = 10'000;
    std::size_t CallCount() const { return dropped_ + calls_.size(); }
    std::size_t FirstKeptCall() const { return dropped_; }
    const NativeCallRecord& CallAt(std::size_t n) const { return calls_[n - dropped_]; }  // kept ones only
    const std::optional<NativeDialog>& Dialog() const { return dialog_; }
    const NativeWebView& WebView() const { return webView_; }
    bool LoadingShown() const { return loading_.has_value(); }
    // The toast on screen now, then those waiting, oldest first.
    std::vector<std::string> Toasts() const;
    std::size_t PendingMessages() const { return outbox_.size(); }

    // One frame: delivers the waiting messages, moves the toasts on and redraws the overlay.
    void Tick();

private:
    struct Message {
        std::string name, argument;
    };
    struct Toast {
        std::string text;
        double shownAt = -1;  // unscaled time it came on screen; -1 while waiting
    };
    void Deliver(const Message& m);
    void Act(const std::string& method, const ports::NativeArgs& args);
    void DrawOverlay();

    engine::World& world_;
    void Record(std::string className, std::string method, const ports::NativeArgs& args);
    std::deque<NativeCallRecord> calls_;
    std::size_t dropped_ = 0;
    std::vector<Message> outbox_;
    std::deque<Toast> toasts_;
    std::optional<std::pair<std::string, std::string>> loading_;  // title, message
    std::optional<NativeDialog> dialog_;
    std::deque<NativeDialog> waitingDialogs_;
    int dialogIds_ = 0;
    NativeWebView webView_;
    std::string callbackObject_ = "PluginManager";
    std::string arch_ = "amd64";
    int instances_ = 0;
    struct Overlay;
    std::unique_ptr<Overlay> overlay_;
};

// Installs the stand-in as the world's native plugin (once), and adds its driver commands when a driver
// is given: "native", "dialog", "device" and "back".
NativePluginStandIn& UseNativePlugin(engine::World& world, engine::Driver* driver = nullptr);
void AddNativeCommands(engine::Driver& driver, NativePluginStandIn& plugin);

}  // namespace platform
