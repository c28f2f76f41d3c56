#pragma once
// The automation driver: one JSON request per line in, one JSON answer per line out. Scenario tests,
// benchmarks and people script the game through it without reading its internals. Every answer has
// "ok"; a failure has "error" and the game goes on. The command table lives here, in one place;
// stand-ins add their own commands through AddCommand when the program wires them. docs/driver.md
// lists every command.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

class World;
class SceneManager;
class GameObject;
class HoldButton;
class Joystick;

class Driver {
public:
    using Json = nlohmann::json;
    // A handler returns the answer's fields (without "ok" and "id") or an error.
    using Handler = std::function<Result<Json>(const Json& request)>;

    Driver(World& world, SceneManager& scenes, float frameSeconds);

    void AddCommand(std::string name, std::string summary, Handler handler);
    // A field of the "device" command (what the device has or is set to: installed apps, language...).
    // The handler gets the request's value to set, or null to read, and answers the field's value. One
    // "device" request may set several fields; it answers every field.
    using DeviceField = std::function<Result<Json>(const Json* value)>;
    void AddDeviceField(std::string field, std::string summary, DeviceField handler);
    // click, pointer, key, axis and where: what a person's finger and keys do (DriverInput.cpp). The
    // program adds them; they reach the UI and physics, which the driver's core does not need.
    void AddInputCommands();
    // Answers one line of input with one line of output (no newline).
    std::string HandleLine(std::string_view line);
    Json Handle(const Json& request);
    std::string ReadyLine() const;
    bool quitRequested() const { return quit_; }

    // Typed forms for code that links the driver and asks many times a second (the autoplay bot's
    // looks): the object at a path, the world it lives in, and frames run as "step" runs them.
    GameObject* ObjectAtPath(std::string_view path) const;
    World& world() const { return world_; }
    void StepFrames(long frames);

    // Moves an object for "teleport"; the program sets one that moves its rigid body too.
    std::function<void(GameObject&, Vector3 position, std::optional<Quaternion> rotation)> teleporter;
    // Steps one frame (the program renders in a window); defaults to the world's Step.
    std::function<void(float dt)> stepFrame;

private:
    struct Command {
        std::string summary;
        Handler handler;
    };
    void AddEngineCommands();
    Result<GameObject*> ObjectAt(const Json& request) const;

    World& world_;
    SceneManager& scenes_;
    float dt_;
    bool quit_ = false;
    std::map<std::string, Command, std::less<>> commands_;
    struct Field {
        std::string summary;
        DeviceField handler;
    };
    std::map<std::string, Field, std::less<>> deviceFields_;
    // The on-screen controls the driver's "axis" holds: one finger per axis name.
    struct AxisHold {
        int pointer = 0;
        bool held = false;
        Vector2 at;  // where the finger is, screen pixels
    };
    std::map<std::string, AxisHold, std::less<>> axes_;
    // The on-screen controls found for an axis name, kept while the world's hierarchy stays as it was
    // (the bot holds and lets go of its axes many times a second; each search walks the whole scene).
    struct AxisControls {
        std::vector<HoldButton*> buttons;
        Joystick* stick = nullptr;
    };
    struct SeenControls {
        std::uint64_t stamp = 0;
        AxisControls controls;
    };
    std::map<std::string, SeenControls, std::less<>> controlsSeen_;
    const AxisControls& ControlsFor(std::string_view axis);
};

}  // namespace engine
