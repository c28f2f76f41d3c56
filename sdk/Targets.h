#pragma once
// Components of other modules that the facade forwards to, reached by their registered class name.
// Several of them (the native bridge, the games-service handler, the Facebook adapter, analytics, the
// login handler, the localisation) belong to modules that build on this one, or have not landed; by
// name, a forward is a no-op while its target is missing and starts working the moment a component
// of that name with that operation exists, without this module knowing its type.
#include <string_view>

#include "engine/Registry.h"

namespace sdk {

// The first live component of that registered class (or a class derived from it) in the current
// world, active or not; null when none exists or no such class is registered.
engine::Component* FindByClass(std::string_view className);

// Calls the operation on FindByClass(className). False when there is no such component. A component
// that exists without the operation, or with another argument kind, is a wiring fault: one error line.
bool CallIfPresent(std::string_view className, std::string_view operation, const engine::Arg& arg = {});

// Writes a field of FindByClass(className) from JSON; false when the component is missing.
bool SetFieldIfPresent(std::string_view className, std::string_view field, const engine::Json& value);

}  // namespace sdk
