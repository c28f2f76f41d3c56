// The driver's view of the native stand-in: what was called, what is on screen, and the device's side
// of it (answering the dialog, sending a message, the architecture, the back key).
#include <algorithm>

#include "engine/Driver.h"
#include "engine/ui/Input.h"
#include "platform/NativePluginStandIn.h"

namespace platform {
namespace {

using Json = engine::Driver::Json;

// The visit assigns whichever type the argument holds, so the value keeps its own JSON kind
// instead of becoming text.
Json ArgJson(const ports::NativeArg& a) {
    Json value;
    std::visit([&value](const auto& v) { value = v; }, a);
    return Json{{"type", ports::NativeArgType(a)}, {"value", value}};
}

// A missing field and one of the wrong type give the same error, so callers test `contains` first
// when a field is optional.
engine::Result<std::string> StringField(const Json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_string()) return engine::Fail(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

}  // namespace

void AddNativeCommands(engine::Driver& driver, NativePluginStandIn& plugin) {
    driver.AddCommand(
        "native",
        "{since?, arch?, send?, arg?}: the native plugin's calls, toasts, loading, web view; sets os.arch, "
        "sends a named message",
        [&plugin](const Json& r) -> engine::Result<Json> {
            // The fields act in order: the architecture is set, then the message is sent, and then
            // the reply is built, so it shows the state after both. A bad "since" is found only
            // after these two have taken effect.
            if (r.contains("arch")) {
                auto arch = StringField(r, "arch");
                if (!arch) return engine::Fail(arch.error());
                plugin.SetArchitecture(*arch);
            }
            if (r.contains("send")) {
                auto message = StringField(r, "send");
                if (!message) return engine::Fail(message.error());
                // Without "arg" the message goes out with an empty text.
                std::string arg;
                if (r.contains("arg")) {
                    auto a = StringField(r, "arg");
                    if (!a) return engine::Fail(a.error());
                    arg = *a;
                }
                plugin.Send(*message, arg);
            }
            std::size_t since = 0;
            if (auto it = r.find("since"); it != r.end()) {
                if (!it->is_number_unsigned())
                    return engine::Fail("\"since\" must be a call number (0 or more)");
                since = it->get<std::size_t>();
            }
            Json calls = Json::array();
            // Call numbers count from the first call and do not shift when old records are
            // dropped. With since 5, first kept call 8 and 10 calls in all, the reply lists 8 and
            // 9. A "since" at or past the count gives an empty list.
            for (std::size_t i = std::max(since, plugin.FirstKeptCall()); i < plugin.CallCount(); ++i) {
                const NativeCallRecord& call = plugin.CallAt(i);
                Json args = Json::array();
                for (const auto& a : call.args) args.push_back(ArgJson(a));
                calls.push_back(
                    {{"n", i}, {"class", call.className}, {"method", call.method}, {"args", args}});
            }
            const NativeWebView& web = plugin.WebView();
            // Passing "next" back as "since" fetches only the calls made after this reply, so a
            // driver can poll without repeats.
            return Json{{"calls", calls},
                        {"next", plugin.CallCount()},
                        {"toasts", plugin.Toasts()},
                        {"loading", plugin.LoadingShown()},
                        {"webview", {{"shown", web.shown}, {"url", web.url}}}};
        });

    driver.AddCommand("dialog", "{answer?: \"yes\"|\"no\"}: the open native dialog, or null; answers it",
                      [&plugin](const Json& r) -> engine::Result<Json> {
                          const auto& open = plugin.Dialog();
                          // Copied into JSON before any answer is given, because `open` refers to
                          // the plugin's own dialog, which answering may change. The reply
                          // therefore shows the dialog that was answered, not what follows it.
                          Json dialog = open ? Json{{"title", open->title},
                                                    {"message", open->message},
                                                    {"yes", open->yes},
                                                    {"no", open->no},
                                                    {"cancelable", open->cancelable}}
                                             : Json();
                          if (r.contains("answer")) {
                              const Json& a = r["answer"];
                              if (!a.is_string() || (a != "yes" && a != "no"))
                                  return engine::Fail("\"answer\" must be \"yes\" or \"no\"");
                              if (auto done = plugin.AnswerDialog(a == "yes"); !done)
                                  return engine::Fail(done.error());
                          }
                          return Json{{"dialog", dialog}};
                      });

    driver.AddCommand("back", "presses the device's back key (seen in the next frame)",
                      [](const Json&) -> engine::Result<Json> {
                          // Press and release are queued together, so the key is not left held
                          // down after the command.
                          engine::Input::QueueKey(engine::KeyCode::Escape, true);
                          engine::Input::QueueKey(engine::KeyCode::Escape, false);
                          return Json::object();
                      });
}

}  // namespace platform
