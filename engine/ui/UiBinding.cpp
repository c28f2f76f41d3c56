/*
 * Reads, writes and runs bindings from widget events to operations on scene objects. Read checks
 * the JSON shape, stores the fields and then resolves the binding, at once or through the deferred
 * list. RunBindings resolves it again on each event, since the target's components may have
 * changed since loading. Both go through Resolve, which finds the component, and PickOperation,
 * which chooses the overload, so load-time checks and calls follow the same rules.
 */
#include "engine/ui/UiBinding.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"

namespace engine {

nlohmann::json UiBinding::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    GameObject* go = target.Get();
    // A live target is written by its current path, so a moved or renamed object is followed; the
    // stored text serves only once it is gone.
    j["target"] = go ? go->Path() : targetPath;
    if (!component.empty()) j["component"] = component;
    j["method"] = method;
    if (!arg.is_null()) j["arg"] = arg;
    return j;
}

namespace {

// The component of `go` that the binding calls and the operation it runs: the overload taking the
// binding's own argument, or (without one) the one taking none, else the one taking the event's value.
Result<std::pair<Component*, const OperationInfo*>> PickOperation(const UiBinding& b, Component& c) {
    const ClassInfo* info = c.classInfo();
    if (!info) return Fail(c.ClassName() + " is not registered");
    std::vector<const OperationInfo*> overloads = info->Overloads(b.method);
    if (overloads.empty()) return Fail(info->name + " has no operation " + b.method);
    if (!b.arg.is_null()) {
        std::vector<Arg> args;
        // ResolveJson takes an argument list, so the single argument is wrapped in an array.
        Resolution res = info->ResolveJson(b.method, nlohmann::json::array({b.arg}), FieldContext{}, args);
        if (!res.op) return Fail(res.error);
        return std::pair{&c, res.op};
    }
    const OperationInfo* one = nullptr;
    for (const OperationInfo* o : overloads) {
        // An overload without arguments wins wherever it stands in the list. With overloads (int)
        // and (), the second is chosen; with only (int), the event's value is passed to it. Among
        // several one-argument overloads, the first is kept.
        if (o->args.empty()) return std::pair{&c, o};
        if (o->args.size() == 1 && !one) one = o;
    }
    if (!one) return Fail(info->name + "." + b.method + " takes more than one argument");
    return std::pair{&c, one};
}

// Finds the component to call. A named component must exist on the object; otherwise the first
// live, registered component with the operation is taken, so component order decides when several
// have it.
Result<std::pair<Component*, const OperationInfo*>> Resolve(const UiBinding& b, GameObject& go) {
    if (!b.component.empty()) {
        Component* c = go.GetComponent(b.component);
        if (!c) return Fail("no component " + b.component);
        return PickOperation(b, *c);
    }
    for (const auto& c : go.components()) {
        if (c->IsBeingDestroyed() || !c->classInfo() || !c->classInfo()->FindOperation(b.method)) continue;
        return PickOperation(b, *c);
    }
    return Fail("no component with operation " + b.method);
}

}  // namespace

Result<void> FieldCodec<UiBinding>::Read(const nlohmann::json& j, UiBinding& b, FieldContext& ctx) {
    if (!j.is_object()) return TypeError("binding {\"target\", \"method\", ...}", j);
    // Unknown keys are refused, so a misspelt optional key such as "args" is reported instead of
    // being ignored.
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
    // Only scalars and null pass; an object path is written as a string.
    if (arg != j.end() && (arg->is_object() || arg->is_array()))
        return Fail("binding.arg: " + TypeError("int, float, bool, string or object path", *arg).message);

    // Failures above leave b untouched; those below come after its fields are overwritten.
    b.targetPath = target->get<std::string>();
    b.method = method->get<std::string>();
    b.component = component != j.end() && component->is_string() ? component->get<std::string>() : "";
    // An absent arg and an explicit null both end up as null, meaning the event's value is used.
    b.arg = arg != j.end() ? *arg : nlohmann::json(nullptr);
    if (auto r = FieldCodec<ObjectRef>::Read(*target, b.target, ctx); !r)
        return Fail("binding.target: " + r.error());
    // The binding is checked as soon as its target is there (after the whole document, in a load), so
    // a misspelt component or operation, or an argument it does not take, fails the load, not the tap.
    auto check = [&b]() -> Result<void> {
        GameObject* go = b.target.Get();
        if (!go) return Fail("binding.target: " + b.targetPath + " is gone");
        if (auto r = Resolve(b, *go); !r) return Fail("binding " + b.ToJson().dump() + ": " + r.error());
        return Ok();
    };
    if (ctx.deferred) {
        // The check holds b by reference, so the binding must stay at the same address until the
        // deferred list has run.
        ctx.deferred->push_back(check);
        return Ok();
    }
    return check();
}

void RunBindings(const std::vector<UiBinding>& bindings, const Component& source, std::string_view event,
                 const nlohmann::json& value) {
    // A called operation may change the list (or destroy the widget, which is deferred): run a copy.
    const std::vector<UiBinding> list = bindings;
    // Taken before any operation runs, so all error lines name the path the widget had when the
    // event fired.
    const std::string where = source.gameObject().Path();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UiBinding& b = list[i];
        auto fail = [&](const std::string& why) {
            Log::Error("ui") << where << ": " << event << "[" << i << "] " << b.ToJson().dump() << ": "
                             << why;
        };
        // Looked up per binding, because an earlier one in the list may have destroyed this
        // target.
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
        // The binding's own argument takes precedence: a toggle bound with arg 3 passes 3, not its
        // bool.
        const nlohmann::json& given = b.arg.is_null() ? value : b.arg;
        // The operation's argument kind decides how the JSON is read, with its first component
        // type, if it has one, passed along.
        auto arg = ArgFromJson(op->arg, given, FieldContext{},
                               op->componentTypes.empty() ? nullptr : op->componentTypes[0]);
        if (!arg) {
            fail(std::string("argument for ") + ArgKindName(op->arg) + " operation: " + arg.error());
            continue;
        }
        op->call(*component, *arg);
    }
}

}  // namespace engine
