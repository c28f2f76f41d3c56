#pragma once
// The native side of the device, as the game reaches it: a plugin class created once and called by
// method name with typed arguments. Its answers come later, as named messages (an operation name and
// one text) sent to the scene object "PluginManager", delivered on the main thread some frames after
// the call that caused them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/Result.h"

namespace ports {

// A platform string, int, long or boolean, in that order of the variant.
using NativeArg = std::variant<std::string, std::int32_t, std::int64_t, bool>;
using NativeArgs = std::vector<NativeArg>;

inline const char* NativeArgType(const NativeArg& a) {
    static constexpr const char* names[] = {"string", "int32", "int64", "bool"};
    return names[a.index()];
}

struct NativePluginPort {
    virtual ~NativePluginPort() = default;

    // Creates an instance of a plugin class: a handle above 0, or 0 when the class is unknown.
    virtual int Construct(const std::string& className) = 0;
    virtual void Call(int instance, const std::string& method, const NativeArgs& args) = 0;
    virtual bool CallBool(int instance, const std::string& method, const NativeArgs& args) = 0;
    // A static method of a platform class that answers text; an error when the call fails.
    virtual engine::Result<std::string> CallStaticString(const std::string& className,
                                                         const std::string& method,
                                                         const NativeArgs& args) = 0;
    // The device's back key reaches the native side first: true when a native window (an open dialog)
    // took it, so the game must not act on it.
    virtual bool TakeBackKey() = 0;

    static NativePluginPort& Null();
};

// No plugin: every call is a log line, nothing is installed, nothing answers.
struct NullNativePlugin final : NativePluginPort {
    int Construct(const std::string& className) override {
        engine::Log::Warn("native") << "no native plugin: " << className << " not created";
        return 0;
    }
    void Call(int, const std::string& method, const NativeArgs&) override {
        engine::Log::Warn("native") << "no native plugin: " << method << " not called";
    }
    bool CallBool(int, const std::string& method, const NativeArgs&) override {
        engine::Log::Warn("native") << "no native plugin: " << method << " answers false";
        return false;
    }
    engine::Result<std::string> CallStaticString(const std::string& className, const std::string& method,
                                                 const NativeArgs&) override {
        return engine::Fail("no native plugin: " + className + "." + method + " unavailable");
    }
    bool TakeBackKey() override { return false; }
};

inline NativePluginPort& NativePluginPort::Null() {
    static NullNativePlugin none;
    return none;
}

}  // namespace ports
