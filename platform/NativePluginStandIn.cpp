#include "platform/NativePluginStandIn.h"

#include <algorithm>
#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/ports/Port.h"
#include "platform/ports/StorePort.h"

namespace platform {
namespace {

constexpr const char* kLog = "native";
constexpr const char* kPluginClass = "com.velmora.nativefunctionalities.MainActivity";

using Types = std::vector<std::size_t>;  // the variant indices: 0 string, 1 int32, 2 int64, 3 bool
// Fits compares these with index(), so they must follow the order of the alternatives in the
// variant behind ports::NativeArgs.
constexpr std::size_t S = 0, I = 1, L = 2, B = 3;

// The plugin's methods and their signatures; a call of another shape is a fault of the caller.
const std::map<std::string, std::vector<Types>, std::less<>>& Methods() {
    // Each name maps to a list of overloads: showWebView takes nothing or two strings, and {{}} is
    // one overload without arguments, not an empty list. Names without a branch in Act, such as
    // SetNotification, pass the check and leave only their record.
    static const std::map<std::string, std::vector<Types>, std::less<>> m = {
        {"Initilize", {{S}}},
        {"isAppInstalled", {{S}}},
        {"showMessage", {{S}}},
        {"showLoading", {{S, S}}},
        {"dismissLoading", {{}}},
        {"nativeShare", {{S, S}}},
        {"nativeIntentShare", {{S}}},
        {"showWebView", {{}, {S, S}}},
        {"hideWebView", {{}}},
        {"showAlertDialog", {{S, S, S, S, B}}},
        {"hideIcon", {{I, I}}},
        {"unHideIcon", {{}}},
        {"SetNotification", {{I, L, S, S, S, S, S, S}}},
        {"CancelNotification", {{I}}},
        {"createNotificationChannel", {{S, S, S}}},
    };
    return m;
}

// The match is exact, with no widening: an int32 given as the second argument of SetNotification
// has index 1 where 2 is required, so the call is refused.
bool Fits(const ports::NativeArgs& args, const Types& types) {
    if (args.size() != types.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i].index() != types[i]) return false;
    return true;
}

// Call it only after Fits has accepted the arguments: the index is not checked, and std::get
// throws when the argument is not a string.
const std::string& Str(const ports::NativeArgs& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

}  // namespace

void NativePluginStandIn::Record(std::string className, std::string method, const ports::NativeArgs& args) {
    calls_.push_back({std::move(className), std::move(method), args});
    // Dropping the oldest call raises dropped_, which keeps the numbering steady. After call
    // 10,001 the deque holds 10,000, dropped_ is 1, CallCount() is still 10,001 and CallAt(1)
    // reads calls_[0].
    if (calls_.size() > kMaxCalls) {
        calls_.pop_front();
        ++dropped_;
    }
}

int NativePluginStandIn::Construct(const std::string& className) {
    Record(className, "<init>", {});
    if (className != kPluginClass) {
        engine::Log::Error(kLog) << "no plugin class " << className;
        return 0;
    }
    // Instance numbers start at 1, so 0 can mean failure; Call and CallBool accept 1 to
    // instances_.
    return ++instances_;
}

void NativePluginStandIn::Call(int instance, const std::string& method, const ports::NativeArgs& args) {
    // Recorded ahead of the checks, so refused calls can be read back too.
    Record(kPluginClass, method, args);
    if (instance <= 0 || instance > instances_) {
        engine::Log::Error(kLog) << method << ": called on no plugin instance";
        return;
    }
    auto it = Methods().find(method);
    if (it == Methods().end()) {
        engine::Log::Error(kLog) << "the plugin has no method " << method;
        return;
    }
    // One fitting overload is enough. showWebView with a single string fits neither its empty nor
    // its two-string form and stops here.
    if (std::none_of(it->second.begin(), it->second.end(), [&](const Types& t) { return Fits(args, t); })) {
        engine::Log::Error(kLog) << method << ": no such signature (" << args.size() << " argument(s))";
        return;
    }
    Act(method, args);
}

// Reads the arguments by position without checking them again, so it relies on Call having matched
// the signature first.
void NativePluginStandIn::Act(const std::string& method, const ports::NativeArgs& args) {
    if (method == "Initilize") {
        // Only the name is kept and Deliver looks it up, so messages already queued go to the new
        // object as well.
        callbackObject_ = Str(args, 0);
    } else if (method == "showMessage") {
        toasts_.push_back({Str(args, 0)});
    } else if (method == "showLoading") {
        loading_.emplace(Str(args, 0), Str(args, 1));
    } else if (method == "dismissLoading") {
        loading_.reset();
    } else if (method == "showAlertDialog") {
        NativeDialog d{
            Str(args, 0), Str(args, 1), Str(args, 2), Str(args, 3), std::get<bool>(args[4]), {}, 0};
        // The plugin's own dialog replaces its earlier one, but waits behind another stand-in's.
        if (dialog_ && dialog_->answered)
            waitingDialogs_.push_back(std::move(d));
        else
            dialog_ = std::move(d);
    } else if (method == "showWebView") {
        // The form without arguments shows the page loaded last; the second string of the other
        // form is only recorded.
        if (!args.empty()) webView_.url = Str(args, 0);
        webView_.shown = true;
    } else if (method == "hideWebView") {
        webView_.shown = false;
    } else if (method == "nativeShare") {
        const std::string& package = Str(args, 0);
        if (!ports::Of<ports::StorePort>(world_).IsAppInstalled(package))
            Send("OnShareAppNotFound", package);
        else
            engine::Log::Info(kLog) << "shared to " << package << ": " << Str(args, 1);
    } else if (method == "nativeIntentShare") {
        engine::Log::Info(kLog) << "share sheet: " << Str(args, 0);
    }
}

bool NativePluginStandIn::CallBool(int instance, const std::string& method, const ports::NativeArgs& args) {
    Record(kPluginClass, method, args);
    // Fits comes last in the condition but still before Str reads the argument below.
    if (instance <= 0 || instance > instances_ || method != "isAppInstalled" || !Fits(args, {S})) {
        engine::Log::Error(kLog) << method << ": no such method answering a boolean";
        return false;
    }
    return ports::Of<ports::StorePort>(world_).IsAppInstalled(Str(args, 0));
}

engine::Result<std::string> NativePluginStandIn::CallStaticString(const std::string& className,
                                                                  const std::string& method,
                                                                  const ports::NativeArgs& args) {
    Record(className, method, args);
    if (className != "java.lang.System" || method != "getProperty" || !Fits(args, {S}))
        return engine::Fail(className + "." + method + ": no such static method");
    if (Str(args, 0) != "os.arch") return engine::Fail("no property " + Str(args, 0));
    return arch_;
}

// True means the key is used up. A dialog that is not cancelable stays open and still swallows it.
bool NativePluginStandIn::TakeBackKey() {
    if (!dialog_) return false;
    // A dialog owns the back key while it is open; a cancelable one closes as if "no" was pressed.
    if (dialog_->cancelable) (void)AnswerDialog(false);
    return true;
}

void NativePluginStandIn::Send(std::string message, std::string argument) {
    outbox_.push_back({std::move(message), std::move(argument)});
}

engine::Result<void> NativePluginStandIn::AnswerDialog(bool yes) {
    if (!dialog_) return engine::Fail("no dialog is open");
    // The dialog is moved out and the next one opened before the callback runs, so a dialog shown
    // from that callback queues up behind those already waiting and cannot overwrite the one being
    // answered.
    NativeDialog answered = std::move(*dialog_);
    dialog_.reset();
    if (!waitingDialogs_.empty()) {
        dialog_ = std::move(waitingDialogs_.front());
        waitingDialogs_.pop_front();
    }
    if (answered.answered)
        answered.answered(yes);
    else
        Send("AlertCallback", yes ? "yes" : "no");
    return engine::Ok();
}

int NativePluginStandIn::ShowDialog(NativeDialog dialog) {
    // Ids start at 1; the plugin's own dialogs keep id 0.
    dialog.id = ++dialogIds_;
    const int id = dialog.id;
    if (dialog_)
        waitingDialogs_.push_back(std::move(dialog));
    else
        dialog_ = std::move(dialog);
    return id;
}

void NativePluginStandIn::CloseDialog(int id) {
    // Id 0 belongs to the plugin's own dialogs, which must not be closed through here.
    if (id <= 0) return;
    std::erase_if(waitingDialogs_, [id](const NativeDialog& d) { return d.id == id; });
    if (!dialog_ || dialog_->id != id) return;
    dialog_.reset();
    if (!waitingDialogs_.empty()) {
        dialog_ = std::move(waitingDialogs_.front());
        waitingDialogs_.pop_front();
    }
}

std::vector<std::string> NativePluginStandIn::Toasts() const {
    std::vector<std::string> texts;
    for (const Toast& t : toasts_) texts.push_back(t.text);
    return texts;
}

// The object is looked up at delivery, so one created after Send still receives the message; when
// none is found the message is dropped with a warning.
void NativePluginStandIn::Deliver(const Message& m) {
    engine::GameObject* target = world_.Find(callbackObject_);
    if (!target) {
        engine::Log::Warn(kLog) << m.name << "(" << m.argument << "): no object \"" << callbackObject_
                                << "\"";
        return;
    }
    // As a message to an object: every component there with an operation of that name taking one text.
    static constexpr engine::ArgKind kText[] = {engine::ArgKind::String};
    bool received = false;
    for (const auto& c : target->components()) {
        const engine::ClassInfo* info = c->classInfo();
        const engine::OperationInfo* op = info ? info->FindOperation(m.name, kText) : nullptr;
        if (!op) continue;
        const engine::Arg arg[] = {engine::Arg(m.argument)};
        if (auto done = op->invoke(*c, arg); !done)
            engine::Log::Error(kLog) << m.name << ": " << done.error();
        // Set even when the operation failed: that is logged as an error, and the warning below is
        // only for a message without a receiver.
        received = true;
    }
    if (!received) engine::Log::Warn(kLog) << "nobody on \"" << callbackObject_ << "\" receives " << m.name;
}

void NativePluginStandIn::Tick() {
    std::vector<Message> due;
    due.swap(outbox_);  // messages sent while delivering wait for the next frame
    for (const Message& m : due) Deliver(m);
    const double now = engine::Time::unscaledTime;
    // A toast first seen at time 10.0 is stamped 10.0 and leaves on the first Tick at 12.0 or
    // later. Removal comes before stamping, so the next toast starts in that same Tick with no
    // empty frame between.
    if (!toasts_.empty() && toasts_.front().shownAt >= 0 && now - toasts_.front().shownAt >= kToastSeconds)
        toasts_.pop_front();
    if (!toasts_.empty() && toasts_.front().shownAt < 0) toasts_.front().shownAt = now;
    DrawOverlay();
}

NativePluginStandIn& UseNativePlugin(engine::World& world, engine::Driver* driver) {
    auto* standIn = dynamic_cast<NativePluginStandIn*>(world.FindSystem<ports::NativePluginPort>());
    // Null when the world has no plugin port yet or one of another type. The hook is added only
    // along with the install; a second one would run Tick twice a frame.
    if (!standIn) {
        standIn = static_cast<NativePluginStandIn*>(
            &ports::Install<ports::NativePluginPort>(world, std::make_unique<NativePluginStandIn>(world)));
        world.AddFrameHook(engine::FramePhase::Input, [standIn] { standIn->Tick(); });
    }
    if (driver) AddNativeCommands(*driver, *standIn);
    return *standIn;
}

}  // namespace platform
