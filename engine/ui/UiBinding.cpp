#include "engine/ui/UiBinding.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

nlohmann::json UiBinding::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    GameObject* go = target.Get();
    j["target"] = go ? go->Path() : targetPath;
    if (!component.empty()) j["component"] = component;
    j["method"] = method;
    if (!arg.is_null()) j["arg"] = arg;
    return j;
}

Result<void> FieldCodec<UiBinding>::Read(const nlohmann::json& j, UiBinding& b, FieldContext& ctx) {
    if (!j.is_object()) return TypeError("binding {\"target\", \"method\", ...}", j);
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "arg")
            return Fail("binding: unknown key \"" + key + "\"");
    }
    auto target = j.find("target");
    if (target == j.end() || !target->is_string()) return Fail("binding.target: expected object path");
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        return Fail("binding.method: expected operation name");
    auto component = j.find("component");
    if (component != j.end() && !component->is_string() && !component->is_null())
        return Fail("binding.component: " + TypeError("class name", *component).message);
    auto arg = j.find("arg");
    if (arg != j.end() && (arg->is_object() || arg->is_array()))
        return Fail("binding.arg: " + TypeError("int, float, bool, string or object path", *arg).message);

    b.targetPath = target->get<std::string>();
    b.method = method->get<std::string>();
    b.component = component != j.end() && component->is_string() ? component->get<std::string>() : "";
    b.arg = arg != j.end() ? *arg : nlohmann::json(nullptr);
    if (auto r = FieldCodec<ObjectRef>::Read(*target, b.target, ctx); !r)
        return Fail("binding.target: " + r.error());
    return Ok();
}

namespace {

// The component of `go` that the binding calls and its operation; an error text when there is none.
Result<std::pair<Component*, const OperationInfo*>> Resolve(const UiBinding& b, GameObject& go) {
    if (!b.component.empty()) {
        Component* c = go.GetComponent(b.component);
        if (!c) return Fail("no component " + b.component);
        const OperationInfo* op = c->classInfo() ? c->classInfo()->FindOperation(b.method) : nullptr;
        if (!op) return Fail(b.component + " has no operation " + b.method);
        return std::pair{c, op};
    }
    for (const auto& c : go.components()) {
        if (c->IsBeingDestroyed() || !c->classInfo()) continue;
        if (const OperationInfo* op = c->classInfo()->FindOperation(b.method)) return std::pair{c.get(), op};
    }
    return Fail("no component with operation " + b.method);
}

}  // namespace

void RunBindings(const std::vector<UiBinding>& bindings, const Component& source, std::string_view event,
                 const nlohmann::json& value) {
    // A called operation may change the list (or destroy the widget, which is deferred): run a copy.
    const std::vector<UiBinding> list = bindings;
    const std::string where = source.gameObject().Path();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UiBinding& b = list[i];
        auto fail = [&](const std::string& why) {
            Log::Error("ui") << where << ": " << event << "[" << i << "] " << b.ToJson().dump() << ": "
                             << why;
        };
        GameObject* go = b.target.Get();
        if (!go || go->IsBeingDestroyed()) {
            fail("target " + b.targetPath + " is gone");
            continue;
        }
        auto resolved = Resolve(b, *go);
        if (!resolved) {
            fail(resolved.error());
            continue;
        }
        auto [component, op] = *resolved;
        const nlohmann::json& given = b.arg.is_null() ? value : b.arg;
        auto arg = ArgFromJson(op->arg, given, FieldContext{});
        if (!arg) {
            fail(std::string("argument for ") + ArgKindName(op->arg) + " operation: " + arg.error());
            continue;
        }
        op->call(*component, *arg);
    }
}

}  // namespace engine
