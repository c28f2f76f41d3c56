#pragma once
// The autoplay bot's rider: plays one level's route with the inputs a person has — the on-screen
// riding buttons and stick through the driver's "axis", the page buttons through a pointer press at
// their centre — and a small steering controller. It never moves anything by hand.
//
// A route is a list of steps (assets/autoplay.json, "routes"):
//   {"ride": [x, z]}                 ride until within `radius` (default 3 m) of the point
//   {"ride": [x, z], "stop": true}   ... arriving slowly and braking to a standstill there
//   {"walk": [x, z]}                 on foot, the stick pushed towards the point
//   {"chase": path, "until": path}   on foot after a moving object, until the other object shows
//   {"press": path, "within": s}     wait (default 5 s) until the button can be pressed, then press it;
//                                    with "optional": true a button that never shows is passed by
//   {"until": path, "within": s}     wait until the object is active
//   {"wait": s}                      let the game run
// Every step has a time limit in game seconds ("within", default 40); running out fails the route.
// Held up at a standstill with the throttle open (a wreck across the road), it backs off and rides to a
// point beside the blocked spot, alternating sides, then goes on. Thrown off on the way, the rider
// presses REVIVE and rides on; while the riding buttons are hidden
// (a crash, a page) the controller waits for them.
#include <cstdlib>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {
class Driver;
struct PointerReach;
}  // namespace engine

class RouteRider {
public:
    // `revive`: the revive button a rider presses after a crash (empty: none).
    // `finished`: the page that shows when the level is won; the route ends there, whatever step it is on.
    RouteRider(engine::Driver& driver, float frameSeconds, std::string revive = {}, std::string finished = {})
        : driver_(driver), dt_(frameSeconds), revive_(std::move(revive)), finished_(std::move(finished)) {}
    engine::Result<void> Run(const nlohmann::json& route);

private:
    struct Pose {
        engine::Vector3 position;
        float yaw = 0;  // degrees, 0 along +z, 90 along +x
        float speed = 0;
        bool active = false;  // active in the hierarchy
    };
    engine::Result<void> Step(const nlohmann::json& step);
    engine::Result<void> Ride(engine::Vector2 to, float radius, bool stop, float within);
    engine::Result<void> Walk(engine::Vector2 to, float radius, float within, const std::string& chase,
                              const std::string& doneWhen);
    engine::Result<void> Press(const std::string& path, float within);
    engine::Result<void> Until(const std::string& path, float within);
    engine::Result<nlohmann::json> Send(const nlohmann::json& request);
    engine::Result<std::string> Tagged(const std::string& tag);
    engine::Result<std::string> Search(const std::string& tag);
    engine::Result<Pose> PoseOf(const std::string& path);
    engine::Result<engine::PointerReach> ReachOf(const std::string& path);
    engine::Result<void> Axis(const std::string& name, const nlohmann::json& value);
    void Frames(int n);
    void LetGo();

    bool ReviveIfCrashed();
    bool IsActive(const std::string& path);
    bool Finished() { return !finished_.empty() && IsActive(finished_); }

    engine::Driver& driver_;
    float dt_;
    std::string revive_;
    std::string finished_;
    bool over_ = false;  // the finished page showed: the rest of the route is skipped
    bool trace_ = std::getenv("HR_AUTOPLAY_TRACE") != nullptr;  // a line a second on how the ride goes
    int detours_ = 0;                            // ways round a blocked road taken, to alternate the side
    int depth_ = 0;                              // inside a way round: no second one from there
    std::map<std::string, std::string> tagged_;  // tag -> the active object found with it
    int steer_ = 0;
    float throttle_ = 0, brake_ = 0;
};

// The driver's "ride": {route: [steps], revive?, finished?} plays those steps as the bot does.
void AddRideCommand(engine::Driver& driver, float frameSeconds);
