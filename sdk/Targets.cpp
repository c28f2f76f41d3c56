#include "sdk/Targets.h"

#include "engine/Log.h"
#include "engine/SceneCalls.h"
#include "engine/World.h"

namespace sdk {

engine::Component* FindByClass(std::string_view className) {
    return engine::SceneCalls::FindAny(className);
}

bool CallIfPresent(std::string_view className, std::string_view operation, const engine::Arg& arg) {
    engine::Component* target = FindByClass(className);
    if (!target) return false;
    const engine::OperationInfo* op = target->classInfo()->FindOperation(operation);
    if (!op || !engine::SceneCalls::Accepts(*op, arg)) {
        // The target is there but does not take this call: a wiring fault, not a missing service.
        engine::Log::Error("PluginManager")
            << className << " has no operation " << operation << " taking this argument";
        return false;
    }
    op->call(*target, arg);
    return true;
}

bool SetFieldIfPresent(std::string_view className, std::string_view field, const engine::Json& value) {
    engine::Component* target = FindByClass(className);
    if (!target) return false;
    if (!target->classInfo()->FindField(field)) {
        engine::Log::Error("PluginManager") << className << " has no field " << field;
        return false;
    }
    return engine::SceneCalls::SetField(target, field, value);  // logs a value that does not fit
}

}  // namespace sdk
