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
    // The target is there: an operation it lacks, or arguments no overload of it takes, is a wiring
    // fault, not a missing service, and the call logs it.
    return engine::SceneCalls::Call(target, operation, arg);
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
