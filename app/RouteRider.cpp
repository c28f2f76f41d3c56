#include "app/RouteRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerReach.h"

using engine::Fail;
using engine::Result;
using engine::Vector2;
using engine::Vector3;
using Json = nlohmann::json;

namespace {

constexpr int kLookEvery = 3;    // frames between the controller's looks (20 a second)
constexpr float kDeadBand = 6;   // degrees of heading error left unsteered
constexpr float kCruise = 14;    // m/s on the straight
constexpr float kCornering = 7;  // m/s while the heading is far off
constexpr float kBraking = 3;    // m/s² the controller plans its stops with
constexpr float kDegPerRad = 57.29578f;
constexpr float kStuckSeconds = 1.5f;  // throttle held this long at a standstill: the way is blocked

float HeadingError(float yaw, Vector2 from, Vector2 to) {
    const float want = std::atan2(to.x - from.x, to.y - from.y) * kDegPerRad;
    return std::fmod(want - yaw + 540.0f, 360.0f) - 180.0f;
}

}  // namespace

Result<Json> RouteRider::Send(const Json& request) {
    Json a = driver_.Handle(request);
    if (!a.value("ok", false)) return Fail(request.dump() + ": " + a.value("error", std::string("failed")));
    return a;
}

void RouteRider::Frames(int n) {
    driver_.StepFrames(n);
}

Result<std::string> RouteRider::Tagged(const std::string& tag) {
    // The object found last time while it is still active: a search by tag answers for every object of
    // the scene (the bike templates too), a look at one object costs next to nothing.
    if (auto it = tagged_.find(tag); it != tagged_.end() && IsActive(it->second)) return it->second;
    auto path = Search(tag);
    if (path) tagged_[tag] = *path;
    return path;
}

Result<std::string> RouteRider::Search(const std::string& tag) {
    auto found = Send({{"cmd", "find"}, {"tag", tag}});
    if (!found) return engine::Error{found.error()};
    for (const Json& o : (*found)["objects"])
        if (o.value("activeInHierarchy", false)) return o["path"].get<std::string>();
    return Fail("no active object tagged " + tag);
}

// What "where" answers of an object's place, read straight from it: the bot looks 20 times a second.
Result<RouteRider::Pose> RouteRider::PoseOf(const std::string& path) {
    engine::GameObject* go = driver_.ObjectAtPath(path);
    if (!go) return Fail("no object at " + path);
    Pose p;
    p.active = go->activeInHierarchy();
    p.position = go->transform().position();
    p.yaw = go->transform().eulerAngles().y;
    if (const auto* body = go->GetComponent<engine::Rigidbody>()) {
        const Vector3 v = body->velocity();
        p.speed = std::sqrt(v.x * v.x + v.z * v.z);
    }
    return p;
}

Result<engine::PointerReach> RouteRider::ReachOf(const std::string& path) {
    engine::GameObject* go = driver_.ObjectAtPath(path);
    if (!go) return Fail("no object at " + path);
    return engine::ReachOf(driver_.world(), *go);
}

Result<void> RouteRider::Axis(const std::string& name, const Json& value) {
    auto a = Send({{"cmd", "axis"}, {"name", name}, {"value", value}, {"frames", 0}});
    if (!a) return engine::Error{a.error()};
    return engine::Ok();
}

void RouteRider::LetGo() {
    for (const char* name : {"throttle", "brake", "steer"})
        (void)driver_.Handle({{"cmd", "axis"}, {"name", name}, {"value", 0}, {"frames", 0}});
    steer_ = 0, throttle_ = brake_ = 0;
}

bool RouteRider::IsActive(const std::string& path) {
    const engine::GameObject* go = driver_.ObjectAtPath(path);
    return go && go->activeInHierarchy();
}

bool RouteRider::ReviveIfCrashed() {
    // Hidden until a crash: a look at its active flag spares the hit test on every other look.
    if (revive_.empty() || !IsActive(revive_)) return false;
    auto reach = ReachOf(revive_);
    if (!reach || !reach->pressable) return false;
    LetGo();
    (void)driver_.Handle({{"cmd", "click"}, {"path", revive_}});
    return true;
}

Result<void> RouteRider::Ride(Vector2 to, float radius, bool stop, float within) {
    auto bike = Tagged("Vehicle");
    if (!bike) return engine::Error{bike.error()};
    float stuckFor = 0;
    for (float t = 0; t < within; t += kLookEvery * dt_) {
        if (Finished()) return over_ = true, engine::Ok();
        auto look = PoseOf(*bike);
        if (!look) return engine::Error{look.error()};
        if (!look->active) return engine::Ok();  // the rider has left the bike
        const Pose pose = *look;
        const Vector2 at{pose.position.x, pose.position.z};
        if (trace_ && static_cast<int>(t / dt_) % 60 < kLookEvery)
            std::fprintf(stderr, "ride to (%.0f, %.0f): at (%.1f, %.1f, %.1f) yaw %.0f speed %.1f\n", to.x,
                         to.y, pose.position.x, pose.position.y, pose.position.z, pose.yaw, pose.speed);
        const float distance = std::hypot(to.x - at.x, to.y - at.y);
        if (distance < radius && (!stop || pose.speed < 0.5f)) {
            if (stop) LetGo();
            return engine::Ok();
        }
        const float error = HeadingError(pose.yaw, at, to);
        const int steer = std::fabs(error) < kDeadBand || distance < radius ? 0 : (error > 0 ? 1 : -1);
        // The speed wanted: slower through a turn, and on a stop what the brakes can still take off.
        float wanted = std::fabs(error) > 25 ? kCornering : kCruise;
        if (stop)
            wanted = std::min(wanted, std::sqrt(2 * kBraking * std::max(distance - radius * 0.5f, 0.0f)));
        const float throttle = pose.speed < wanted - 0.5f ? 1.0f : 0.0f;
        const float brake = pose.speed > wanted + 1.0f ? 1.0f : 0.0f;
        if (ReviveIfCrashed()) {
            Frames(kLookEvery);
            stuckFor = 0;
            continue;
        }
        // Held throttle and going nowhere: something lies across the road (a thrown wagon or car). Back
        // off, then take a point beside the blocked spot, one side and then the other, and ride on.
        stuckFor = throttle_ > 0 && pose.speed < 0.3f ? stuckFor + kLookEvery * dt_ : 0;
        if (stuckFor > kStuckSeconds && depth_ == 0) {
            stuckFor = 0;
            LetGo();
            if (Axis("brake", 1)) brake_ = 1;
            Frames(static_cast<int>(1.0f / dt_));
            LetGo();
            const float side = (detours_++ % 2 == 0 ? 1.0f : -1.0f) * 5.0f;
            const float a = pose.yaw / kDegPerRad;  // the bike's right is (cos a, -sin a)
            const Vector2 beside{at.x + side * std::cos(a) + 6 * std::sin(a),
                                 at.y - side * std::sin(a) + 6 * std::cos(a)};
            ++depth_;
            (void)Ride(beside, 2.0f, false, 6.0f);
            --depth_;
            if (over_) return engine::Ok();
            continue;
        }
        // A hidden control (thrown off, a page over the ride) fails its axis: try again next look.
        bool held = true;
        if (steer != steer_) held = Axis("steer", steer) && held;
        if (throttle != throttle_) held = Axis("throttle", throttle) && held;
        if (brake != brake_) held = Axis("brake", brake) && held;
        if (held)
            steer_ = steer, throttle_ = throttle, brake_ = brake;
        else
            LetGo();
        Frames(kLookEvery);
    }
    LetGo();
    return Fail("did not reach (" + std::to_string(to.x) + ", " + std::to_string(to.y) + ") in " +
                std::to_string(within) + " s");
}

Result<void> RouteRider::Walk(Vector2 to, float radius, float within, const std::string& chase,
                              const std::string& doneWhen) {
    auto hero = Tagged("MyChar");
    if (!hero) return engine::Error{hero.error()};
    // The stick works in the camera's view: up is where the camera looks.
    auto camera = Send({{"cmd", "get"},
                        {"path", *hero},
                        {"component", "CharacterController"},
                        {"field", "cameraTransform"}});
    for (float t = 0; t < within; t += kLookEvery * dt_) {
        if (Finished()) return over_ = true, engine::Ok();
        if (!doneWhen.empty() && IsActive(doneWhen)) {
            (void)Axis("stick", Json::array({0, 0}));
            return engine::Ok();
        }
        auto pose = PoseOf(*hero);
        if (!pose) return engine::Error{pose.error()};
        if (!chase.empty())
            if (auto target = PoseOf(chase)) to = {target->position.x, target->position.z};
        const Vector2 d{to.x - pose->position.x, to.y - pose->position.z};
        const float distance = std::hypot(d.x, d.y);
        if (distance < radius) {
            (void)Axis("stick", Json::array({0, 0}));
            return engine::Ok();
        }
        float cameraYaw = 0;
        if (camera && (*camera)["value"].is_string())
            if (auto cam = PoseOf((*camera)["value"].get<std::string>())) cameraYaw = cam->yaw;
        const float a = -cameraYaw / kDegPerRad;  // world direction into the camera's frame
        const Vector2 stick{(d.x * std::cos(a) + d.y * std::sin(a)) / distance,
                            (-d.x * std::sin(a) + d.y * std::cos(a)) / distance};
        if (auto ok = Axis("stick", Json::array({stick.x, stick.y})); !ok) return ok;
        Frames(kLookEvery);
    }
    (void)Axis("stick", Json::array({0, 0}));
    return Fail("did not walk to (" + std::to_string(to.x) + ", " + std::to_string(to.y) + ") in " +
                std::to_string(within) + " s");
}

Result<void> RouteRider::Press(const std::string& path, float within) {
    std::string why;
    for (float t = 0; t <= within; t += kLookEvery * dt_) {
        auto reach = ReachOf(path);
        if (!reach) return engine::Error{reach.error()};
        if (reach->pressable) {
            auto a = Send({{"cmd", "click"}, {"path", path}});
            if (!a) return engine::Error{a.error()};
            return engine::Ok();
        }
        why = reach->reason;
        Frames(kLookEvery);
    }
    return Fail("could not press " + path + ": " + why);
}

Result<void> RouteRider::Until(const std::string& path, float within) {
    for (float t = 0; t <= within; t += kLookEvery * dt_) {
        if (IsActive(path)) return engine::Ok();
        Frames(kLookEvery);
    }
    return Fail(path + " did not show in " + std::to_string(within) + " s");
}

Result<void> RouteRider::Step(const Json& s) {
    const float within = s.value("within", 40.0f);
    const float radius = s.value("radius", 3.0f);
    auto point = [&](const char* key) { return Vector2{s[key][0].get<float>(), s[key][1].get<float>()}; };
    if (s.contains("ride")) return Ride(point("ride"), radius, s.value("stop", false), within);
    if (s.contains("walk")) return Walk(point("walk"), s.value("radius", 1.5f), within, "", "");
    if (s.contains("chase"))
        return Walk({}, s.value("radius", 0.5f), within, s["chase"].get<std::string>(),
                    s.value("until", std::string()));
    if (s.contains("press")) {
        auto pressed = Press(s["press"].get<std::string>(), s.value("within", 5.0f));
        // An optional press is for a page that only some runs show (the early help of even levels).
        if (!pressed && s.value("optional", false)) return engine::Ok();
        return pressed;
    }
    if (s.contains("until")) return Until(s["until"].get<std::string>(), within);
    if (s.contains("wait")) {
        Frames(static_cast<int>(std::ceil(s["wait"].get<float>() / dt_ - 1e-4f)));
        return engine::Ok();
    }
    return Fail("a route step is ride, walk, chase, press, until or wait: " + s.dump());
}

Result<void> RouteRider::Run(const Json& route) {
    if (!route.is_array()) return Fail("a route is a list of steps");
    for (const Json& s : route) {
        if (over_) break;
        Result<void> done = Fail("not run");
        try {
            done = Step(s);
        } catch (const Json::exception& e) {
            done = Fail("bad route step " + s.dump() + ": " + e.what());
        }
        if (!done) {
            LetGo();
            return done;
        }
    }
    LetGo();
    return engine::Ok();
}

void AddRideCommand(engine::Driver& driver, float frameSeconds) {
    driver.AddCommand(
        "ride",
        "{route:[steps], revive?, finished?} or {level}: rides, walks and presses as the autoplay bot does "
        "(app/RouteRider.h); with a level, the bot's own route for it from autoplay.json",
        [&driver, frameSeconds](const Json& r) -> Result<Json> {
            Json route = r.value("route", Json());
            std::string revive = r.value("revive", std::string()),
                        finished = r.value("finished", std::string());
            if (r.contains("level")) {
                // The bot's own way through that level: its approach and route, its revive button and
                // the page that ends the level.
                const std::string path = engine::Application::AssetsPath() + "/autoplay.json";
                std::ifstream in(path);
                const Json script = Json::parse(in, nullptr, false);
                const std::string key =
                    r["level"].is_number_integer() ? std::to_string(r["level"].get<int>()) : "";
                if (script.is_discarded() || !script.is_object() || !script.contains("routes") ||
                    !script["routes"].is_object())
                    return Fail(path + ": not a bot script");
                if (key.empty() || !script["routes"].contains(key))
                    return Fail("\"level\": " + r["level"].dump() + " has no route in " + path);
                route = script.value("approach", Json::array());
                for (const Json& s : script["routes"][key]) route.push_back(s);
                if (revive.empty()) revive = script.value("revive", std::string());
                if (finished.empty()) finished = script.value("complete", std::string());
            }
            if (route.is_null()) return Fail("missing \"route\" (or \"level\")");
            RouteRider rider(driver, frameSeconds, revive, finished);
            if (auto done = rider.Run(route); !done) return engine::Error{done.error()};
            return Json::object();
        });
}
