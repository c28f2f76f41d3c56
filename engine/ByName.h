#pragma once
// Reaching components by their registered class, operation, field and static names: for what scene
// documents, delayed calls and the driver name, and for components of modules above the caller (or not
// built yet), which a module cannot include. It picks them up as soon as they are registered. Every call
// is an existence check: when the object, the component, the operation or the field is not there, it
// does nothing and answers false (or null). An operation missing on a component that is there is a
// wiring fault: one error line per class and operation in a run.
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "engine/Registry.h"

namespace engine {

class ByName {
public:
    // The component of that registered class (or a subclass) on the object; null when either is missing.
    static engine::Component* Find(engine::GameObject* go, std::string_view className);
    // The live singleton of a class: the object named by its registered static "<Class>.<field>"
    // (field "Instance" unless given) when that exists, otherwise the first component of the class on
    // an active object of the current world.
    static engine::Component* FindLive(std::string_view className,
                                       std::string_view instanceField = "Instance");
    // The first component of that class (or a subclass) in the current world, active or not.
    static engine::Component* FindAny(std::string_view className);
    // Whether the operation takes an argument of this kind (none for a monostate).
    static bool Accepts(const engine::OperationInfo& op, const engine::Arg& arg);

    // Calls the named operation with no argument or one, picking the overload that takes it. Arguments
    // no overload takes are an error line and no call.
    static bool Call(engine::Component* c, std::string_view operation, const engine::Arg& arg = {});
    static bool Call(engine::GameObject* go, std::string_view className, std::string_view operation,
                     const engine::Arg& arg = {});
    // The same with any number of arguments.
    static bool CallWith(engine::Component* c, std::string_view operation, std::span<const engine::Arg> args);
    static bool CallWith(engine::Component* c, std::string_view operation,
                         std::initializer_list<engine::Arg> args);
    static bool CallLive(std::string_view className, std::string_view operation, const engine::Arg& arg = {});
    // On FindAny(className): false when no such component exists. One that exists without the operation
    // (or the field), or that refuses the argument, is a wiring fault: an error line and false.
    static bool CallAny(std::string_view className, std::string_view operation, const engine::Arg& arg = {});
    static bool SetFieldAny(std::string_view className, std::string_view field, const engine::Json& value);

    // Writes a registered field as its document value; an error line when the value does not fit.
    static bool SetField(engine::Component* c, std::string_view field, const engine::Json& value);
    static std::optional<engine::Json> GetField(const engine::Component* c, std::string_view field);
    // Enables or disables a behaviour of that class on the object.
    static bool SetEnabled(engine::GameObject* go, std::string_view className, bool on);

    // Registered statics ("Bike_Trig.count") of the current world's registry.
    static std::optional<engine::Json> ReadStatic(std::string_view name);
    static bool WriteStatic(std::string_view name, const engine::Json& value);
    static int ReadStaticInt(std::string_view name, int whenAbsent = 0);
};

}  // namespace engine
