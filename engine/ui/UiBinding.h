#pragma once
// A designer's binding of a widget event to an operation of a scene object, the way a button is bound
// to MenuHandler.OnBtnClick("Btn_Play"). Written in documents and by the driver as
//   {"target": "/Canvas/Menu", "component": "MenuHandler", "method": "OnBtnClick", "arg": "Btn_Play"}
// "component" is optional (the first component of the target that has the operation is used); "arg"
// is optional: null or absent means none. The argument is read by the operation's own argument kind,
// so "/Canvas/X" is a path for an object operation and plain text for a string one.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"
#include "engine/Refs.h"

namespace engine {

class Component;

struct UiBinding {
    ObjectRef target;
    std::string targetPath;  // as written; kept for messages once the target is gone
    std::string component;
    std::string method;
    nlohmann::json arg;  // null: no argument of its own

    nlohmann::json ToJson() const;
};

template <>
struct FieldCodec<UiBinding> {
    static std::string TypeName() { return "binding"; }
    static nlohmann::json Write(const UiBinding& b) { return b.ToJson(); }
    static Result<void> Read(const nlohmann::json& j, UiBinding& b, FieldContext& ctx);
};

// Runs the bindings in order. A broken binding (target gone, no such component or operation, an
// argument of the wrong kind) logs one error line naming the widget's path, the event and the binding;
// the rest still run. `value` is the event's own value (a toggle's bool, a dropdown's int): a binding
// without an argument of its own receives it, as a dynamic binding does.
void RunBindings(const std::vector<UiBinding>& bindings, const Component& source, std::string_view event,
                 const nlohmann::json& value = nullptr);

}  // namespace engine
