#include "engine/ByName.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {
namespace {

engine::FieldContext Context(World& world) {
    engine::FieldContext ctx;
    ctx.findObject = [&world](const std::string& path) { return world.FindByPath(path); };
    return ctx;
}

bool KindMatches(ArgKind kind, const Arg& arg) {
    switch (kind) {
        case engine::ArgKind::None:
            return std::holds_alternative<std::monostate>(arg);
        case engine::ArgKind::Int:
            return std::holds_alternative<int>(arg);
        case engine::ArgKind::Float:
            return std::holds_alternative<float>(arg);
        case engine::ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case engine::ArgKind::String:
            return std::holds_alternative<std::string>(arg);
        case engine::ArgKind::Object:
            return std::holds_alternative<engine::ObjectRef>(arg);
    }
    return false;
}

}  // namespace

bool ByName::Accepts(const OperationInfo& op, const Arg& arg) {
    return KindMatches(op.arg, arg);
}

Component* ByName::FindAny(std::string_view className) {
    World* world = World::Current();
    if (!world || !world->registry().Find(className)) return nullptr;
    Component* found = nullptr;
    world->ForEachObject([&](GameObject& go) {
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
    std::string staticName = std::string(className) + "." + std::string(instanceField);
    if (const engine::StaticFieldInfo* s = world->registry().FindStatic(staticName)) {
        Json path = s->get();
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
    if (!c || !c->classInfo()) return false;
    const engine::OperationInfo* op = c->classInfo()->FindOperation(operation);
    if (!op) return false;
    if (!KindMatches(op->arg, arg)) {
        Log::Error("scene") << c->ClassName() << "." << operation << " takes " << engine::ArgKindName(op->arg)
                            << "; not called";
        return false;
    }
    op->call(*c, arg);
    return true;
}

bool ByName::Call(GameObject* go, std::string_view className, std::string_view operation,
                  const engine::Arg& arg) {
    return Call(Find(go, className), operation, arg);
}

bool ByName::CallLive(std::string_view className, std::string_view operation, const engine::Arg& arg) {
    return Call(FindLive(className), operation, arg);
}

bool ByName::CallAny(std::string_view className, std::string_view operation, const Arg& arg) {
    Component* target = FindAny(className);
    if (!target) return false;
    const OperationInfo* op = target->classInfo()->FindOperation(operation);
    if (!op || !Accepts(*op, arg)) {
        Log::Error("scene") << className << " has no operation " << operation << " taking this argument";
        return false;
    }
    op->call(*target, arg);
    return true;
}

bool ByName::SetFieldAny(std::string_view className, std::string_view field, const Json& value) {
    Component* target = FindAny(className);
    if (!target) return false;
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
    engine::FieldContext ctx = Context(c->gameObject().world());
    if (auto r = f->set(*c, value, ctx); !r) {
        Log::Error("scene") << c->ClassName() << "." << field << ": " << r.error();
        return false;
    }
    return true;
}

std::optional<Json> ByName::GetField(const Component* c, std::string_view field) {
    if (!c || !c->classInfo()) return std::nullopt;
    const engine::FieldInfo* f = c->classInfo()->FindField(field);
    if (!f) return std::nullopt;
    return f->get(*c);
}

bool ByName::SetEnabled(GameObject* go, std::string_view className, bool on) {
    Component* c = Find(go, className);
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
    engine::FieldContext ctx = Context(*world);
    if (auto r = s->set(value, ctx); !r) {
        Log::Error("scene") << name << ": " << r.error();
        return false;
    }
    return true;
}

int ByName::ReadStaticInt(std::string_view name, int whenAbsent) {
    std::optional<Json> v = ReadStatic(name);
    return v && v->is_number_integer() ? v->get<int>() : whenAbsent;
}

}  // namespace engine
