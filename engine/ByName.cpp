/*
 * Finds components, fields, operations and statics by their registered names and reads, writes or
 * calls what it finds. The finders hand a component, or null, to the call and set functions, and
 * every component call ends in CallWith, which passes it to CallOperation. No state is kept
 * between calls: searches and statics go to World::Current() afresh, while a field write uses the
 * world of the component's own object. A lookup that misses answers null, false or nullopt, and a
 * value that a setter refuses is logged under "scene".
 */
#include "engine/ByName.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {
namespace {

// The lambda holds the world by reference, so a context must not outlive it. Both users keep it as
// a local for a single set call.
engine::FieldContext Context(World& world) {
    engine::FieldContext ctx;
    ctx.findObject = [&world](const std::string& path) { return world.FindByPath(path); };
    return ctx;
}

// No argument for a monostate, otherwise the one given.
std::span<const Arg> OneOrNone(const Arg& arg) {
    // The span points at the caller's argument without copying it, so it may be used only while
    // that argument lives.
    return std::holds_alternative<std::monostate>(arg) ? std::span<const Arg>()
                                                       : std::span<const Arg>(&arg, 1);
}

}  // namespace

bool ByName::Accepts(const OperationInfo& op, const Arg& arg) {
    return op.Fit(OneOrNone(arg)) >= 0;
}

Component* ByName::FindAny(std::string_view className) {
    World* world = World::Current();
    // An unregistered class name ends here, before any object is walked.
    if (!world || !world->registry().Find(className)) return nullptr;
    Component* found = nullptr;
    world->ForEachObject([&](GameObject& go) {
        // The walk has no early exit, so the test on found keeps the first match and makes later
        // visits do nothing. Inactive objects count here, unlike in FindLive.
        if (!found && !go.IsBeingDestroyed()) found = go.GetComponent(className);
    });
    return found;
}

Component* ByName::Find(GameObject* go, std::string_view className) {
    return go ? go->GetComponent(className) : nullptr;
}

Component* ByName::FindLive(std::string_view className, std::string_view instanceField) {
    World* world = World::Current();
    if (!world) return nullptr;
    // For class "Bike_Trig" and the default field this looks up "Bike_Trig.Instance", whose value
    // is read as an object path.
    std::string staticName = std::string(className) + "." + std::string(instanceField);
    if (const engine::StaticFieldInfo* s = world->registry().FindStatic(staticName)) {
        Json path = s->get();
        // A registered static without a path gives null even if the scene holds such a component.
        // The search below runs only when no such static is registered or its path leads to no
        // such component.
        if (!path.is_string()) return nullptr;  // the singleton is not set
        // Paths need not be unique; when the one named holds no such component, search.
        if (Component* c = Find(world->FindByPath(path.get<std::string>()), className)) return c;
    }
    Component* found = nullptr;
    world->ForEachObject([&](GameObject& go) {
        if (!found && go.activeInHierarchy()) found = go.GetComponent(className);
    });
    return found;
}

bool ByName::Call(Component* c, std::string_view operation, const engine::Arg& arg) {
    return CallWith(c, operation, OneOrNone(arg));
}

bool ByName::CallWith(Component* c, std::string_view operation, std::span<const engine::Arg> args) {
    // A component without class info has no registered operations to look up, so it is treated
    // like a missing one.
    if (!c || !c->classInfo()) return false;
    return CallOperation(*c, operation, args).ok();  // logs a missing operation or arguments that do not fit
}

bool ByName::CallWith(Component* c, std::string_view operation, std::initializer_list<engine::Arg> args) {
    // The list's backing array lives until the caller's full expression ends, so the span stays
    // valid for the whole call.
    return CallWith(c, operation, std::span<const engine::Arg>(args.begin(), args.size()));
}

bool ByName::Call(GameObject* go, std::string_view className, std::string_view operation,
                  const engine::Arg& arg) {
    // A missing object or component arrives as null, which CallWith turns into false without a log
    // line.
    return Call(Find(go, className), operation, arg);
}

bool ByName::CallLive(std::string_view className, std::string_view operation, const engine::Arg& arg) {
    return Call(FindLive(className), operation, arg);
}

bool ByName::CallAny(std::string_view className, std::string_view operation, const Arg& arg) {
    Component* target = FindAny(className);
    if (!target) return false;
    return CallWith(target, operation, OneOrNone(arg));  // logs a missing operation or arguments that do not fit
}

bool ByName::SetFieldAny(std::string_view className, std::string_view field, const Json& value) {
    Component* target = FindAny(className);
    if (!target) return false;
    // Checked here because SetField returns false for an unknown field without logging it.
    if (!target->classInfo()->FindField(field)) {
        Log::Error("scene") << className << " has no field " << field;
        return false;
    }
    return SetField(target, field, value);  // logs a value that does not fit
}

bool ByName::SetField(Component* c, std::string_view field, const Json& value) {
    if (!c || !c->classInfo()) return false;
    const engine::FieldInfo* f = c->classInfo()->FindField(field);
    if (!f) return false;
    // Object paths in the value are resolved in the component's own world, which need not be the
    // current one.
    engine::FieldContext ctx = Context(c->gameObject().world());
    if (auto r = f->set(*c, value, ctx); !r) {
        Log::Error("scene") << c->ClassName() << "." << field << ": " << r.error();
        return false;
    }
    return true;
}

std::optional<Json> ByName::GetField(const Component* c, std::string_view field) {
    // nullopt means there was no field to read; whatever the getter returns, a JSON null included,
    // comes back as a value.
    if (!c || !c->classInfo()) return std::nullopt;
    const engine::FieldInfo* f = c->classInfo()->FindField(field);
    if (!f) return std::nullopt;
    return f->get(*c);
}

bool ByName::SetEnabled(GameObject* go, std::string_view className, bool on) {
    Component* c = Find(go, className);
    // The cast below is valid only for a Behaviour, so a plain component is refused. True means
    // the behaviour was found, even if it already had that state.
    if (!c || !c->IsBehaviour()) return false;
    static_cast<engine::Behaviour*>(c)->SetEnabled(on);
    return true;
}

std::optional<Json> ByName::ReadStatic(std::string_view name) {
    World* world = World::Current();
    if (!world) return std::nullopt;
    const engine::StaticFieldInfo* s = world->registry().FindStatic(name);
    if (!s) return std::nullopt;
    return s->get();
}

bool ByName::WriteStatic(std::string_view name, const Json& value) {
    World* world = World::Current();
    if (!world) return false;
    const engine::StaticFieldInfo* s = world->registry().FindStatic(name);
    if (!s) return false;
    // A static registered without a setter can be read but not written.
    if (!s->set) {
        Log::Error("scene") << name << " is read only";
        return false;
    }
    engine::FieldContext ctx = Context(*world);
    if (auto r = s->set(value, ctx); !r) {
        Log::Error("scene") << name << ": " << r.error();
        return false;
    }
    return true;
}

int ByName::ReadStaticInt(std::string_view name, int whenAbsent) {
    std::optional<Json> v = ReadStatic(name);
    // A static that holds a string or another non-integer gives whenAbsent, just as an
    // unregistered one does.
    return v && v->is_number_integer() ? v->get<int>() : whenAbsent;
}

}  // namespace engine
