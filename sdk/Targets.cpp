#include "sdk/Targets.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace sdk {
namespace {

engine::ArgKind KindOf(const engine::Arg& arg) {
    switch (arg.index()) {
        case 1:
            return engine::ArgKind::Int;
        case 2:
            return engine::ArgKind::Float;
        case 3:
            return engine::ArgKind::Bool;
        case 4:
            return engine::ArgKind::String;
        case 5:
            return engine::ArgKind::Object;
        default:
            return engine::ArgKind::None;
    }
}

}  // namespace

engine::Component* FindByClass(std::string_view className) {
    engine::World* world = engine::World::Current();
    if (!world || !world->registry().Find(className)) return nullptr;
    engine::Component* found = nullptr;
    world->ForEachObject([&](engine::GameObject& go) {
        if (found || go.IsBeingDestroyed()) return;
        for (const auto& c : go.components())
            if (!c->IsBeingDestroyed() && c->classInfo() && c->classInfo()->IsA(className)) {
                found = c.get();
                return;
            }
    });
    return found;
}

bool CallIfPresent(std::string_view className, std::string_view operation, const engine::Arg& arg) {
    engine::Component* target = FindByClass(className);
    if (!target) return false;
    const engine::OperationInfo* op = target->classInfo()->FindOperation(operation);
    if (!op || op->arg != KindOf(arg)) {
        engine::Log::Error("PluginManager") << className << " has no operation " << operation << " taking "
                                            << engine::ArgKindName(KindOf(arg));
        return false;
    }
    op->call(*target, arg);
    return true;
}

bool SetFieldIfPresent(std::string_view className, std::string_view field, const engine::Json& value) {
    engine::Component* target = FindByClass(className);
    if (!target) return false;
    const engine::FieldInfo* f = target->classInfo()->FindField(field);
    engine::FieldContext ctx;
    ctx.findObject = [](const std::string& path) { return engine::World::Current()->FindByPath(path); };
    if (!f) {
        engine::Log::Error("PluginManager") << className << " has no field " << field;
        return false;
    }
    if (auto r = f->set(*target, value, ctx); !r) {
        engine::Log::Error("PluginManager") << className << "." << field << ": " << r.error();
        return false;
    }
    return true;
}

}  // namespace sdk
