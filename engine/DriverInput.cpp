// The driver's person-like commands: presses go through the same input queue a window's mouse and
// keyboard feed, so the event system hit-tests them and a covered or off-screen button stays unpressed.
#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/DriverArgs.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerReach.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBounds.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using driver_args::NumberArg;
using driver_args::StringArg;

// StepFrames runs inside the handler, so a request blocks until its last frame is done; this cap
// bounds how long one line of input can take.
constexpr long kMaxInputFrames = 100000;
// Fingers the driver's axes hold: far from pointer 0 (the mouse) and from a test's own fingers.
constexpr int kFirstAxisPointer = 100;

Json Floats(Vector3 v) {
    return {v.x, v.y, v.z};
}

Json RectJson(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A missing field gives the caller's default, while a present but wrong one is an error, so a typo
// in the type is never quietly replaced. Zero is allowed: the input is then queued and no frame is
// run for it.
Result<long> FramesArg(const Json& r, long otherwise) {
    if (!r.contains("frames")) return otherwise;
    if (!r["frames"].is_number_integer())
        return Fail("\"frames\" must be an integer, got " + DescribeJson(r["frames"]));
    long frames = r["frames"].get<long>();
    if (frames < 0 || frames > kMaxInputFrames)
        return Fail("\"frames\" must be 0.." + std::to_string(kMaxInputFrames));
    return frames;
}

Result<Vector2> PositionArg(const Json& r) {
    if (!r.contains("position")) return Fail("missing \"position\"");
    Vector2 p;
    // ReadFloats fills two floats starting at x, which relies on y lying straight after x in
    // Vector2.
    if (auto ok = ReadFloats(r["position"], &p.x, 2, "[x, y] screen pixels"); !ok)
        return Fail("position: " + ok.error());
    // JSON has no infinity, but a number such as 1e39 is beyond a float's range, so the check is
    // made after the conversion.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return Fail("position: must be finite");
    return p;
}

std::string KeyNames() {
    std::string names;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
        names += std::string(k ? ", " : "") + Input::KeyName(static_cast<KeyCode>(k));
    return names;
}

// Feeds the error text of "axis" with the names that would work now. Inactive objects are skipped,
// and a name shared by several controls, such as a left and a right button, is listed once, in the
// order first met. An object with both kinds of control is listed under its stick's name.
std::vector<std::string> AxisNames(const World& world) {
    std::vector<std::string> names;
    world.ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        std::string n;
        if (auto* b = go.GetComponent<HoldButton>()) n = b->axis;
        if (auto* s = go.GetComponent<Joystick>()) n = s->axis;
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    });
    return names;
}

}  // namespace

// The on-screen controls that answer to an axis name, in hierarchy order.
const Driver::AxisControls& Driver::ControlsFor(std::string_view axis) {
    // The result is a reference into the map. Adding other names leaves it valid, but a later
    // search for the same name overwrites what it refers to.
    auto it = controlsSeen_.find(axis);
    if (it == controlsSeen_.end()) it = controlsSeen_.emplace(std::string(axis), SeenControls{}).first;
    SeenControls& seen = it->second;
    // Same hierarchy, so the same live components; only a control's axis name may have been set since.
    bool same = seen.stamp == world_.HierarchyStamp() + 1;
    // The && order matters: once the stamp differs, the stored pointers may belong to destroyed
    // components, so short-circuiting keeps them from being read. They are followed only while the
    // hierarchy is unchanged.
    for (const HoldButton* b : seen.controls.buttons) same = same && b->axis == axis;
    if (seen.controls.stick) same = same && seen.controls.stick->axis == axis;
    if (same) return seen.controls;
    AxisControls found;
    world_.ForEachActiveObject([&](GameObject& go) {
        if (auto* b = go.GetComponent<HoldButton>(); b && b->axis == axis) found.buttons.push_back(b);
        // A name has at most one stick, the first one met, while its buttons are all collected
        // because each may stand for a different value.
        if (auto* s = go.GetComponent<Joystick>(); s && s->axis == axis && !found.stick) found.stick = s;
        return false;
    });
    // An empty result is stored too, so asking again for an axis with no control costs no new walk
    // until the hierarchy changes.
    seen.controls = std::move(found);
    seen.stamp = world_.HierarchyStamp() + 1;  // 0 is "never searched"
    return seen.controls;
}

// The handlers keep this pointer, so they may be called only while this Driver is alive. Those
// that send input check their arguments, queue the events, run the frames and only then answer, so
// the answer shows the state after the game has had its frames.
void Driver::AddInputCommands() {
    auto runFrames = [this](long frames) { StepFrames(frames); };

    AddCommand("click", "{path, force?}: presses a button at its centre as a finger would, one frame",
               [this, runFrames](const Json& r) -> Result<Json> {
                   auto go = ObjectAt(r);
                   if (!go) return Error{go.error()};
                   Component* button = (*go)->GetComponent("Button");
                   if (!button) return Fail((*go)->Path() + " has no Button");
                   // The forced path calls the button's Click operation directly: no pointer event
                   // is queued and no frame is run. It therefore checks for itself that the object
                   // is active and that the button is enabled and interactable. A class without an
                   // "interactable" field passes that last check.
                   if (r.value("force", false)) {
                       // Unit-level checks only: runs the bindings wherever the button is.
                       if (!(*go)->activeInHierarchy())
                           return Fail((*go)->Path() + " is not active in the hierarchy");
                       if (button->IsBehaviour() && !static_cast<Behaviour*>(button)->enabled())
                           return Fail((*go)->Path() + ": the Button is disabled");
                       if (const FieldInfo* f = button->classInfo()->FindField("interactable");
                           f && f->get(*button) == Json(false))
                           return Fail((*go)->Path() + " is not interactable");
                       const OperationInfo* click = button->classInfo()->FindOperation("Click");
                       if (!click) return Fail("Button has no Click operation");
                       click->call(*button, Arg{});
                       return Json{{"forced", true}};
                   }
                   // Asked before anything is queued, so a button that can't be pressed gives an
                   // error with the reason and leaves no stray finger events behind.
                   PointerReach reach = ReachOf(world_, **go);
                   if (!reach.pressable) return Fail(reach.reason);
                   const Vector2 at = reach.rect.center();
                   // Down and up are both queued before the single frame, at the same point and as
                   // pointer 0, so no finger stays down after the command.
                   Input::QueuePointerDown(at, 0);
                   Input::QueuePointerUp(at, 0);
                   runFrames(1);
                   // The position is where the press was aimed, worked out before the frame; the
                   // frame number is read after it. The button itself may have moved in between.
                   return Json{{"position", {at.x, at.y}}, {"frame", Time::frameCount}};
               });

    AddCommand("pointer",
               "{phase: down|move|up, position:[x,y], pointer?, frames?}: a finger or the mouse, then frames "
               "(default 1)",
               [this, runFrames](const Json& r) -> Result<Json> {
                   auto phase = StringArg(r, "phase");
                   if (!phase) return Error{phase.error()};
                   auto at = PositionArg(r);
                   if (!at) return Error{at.error()};
                   int id = 0;
                   if (r.contains("pointer")) {
                       // Ids from kFirstAxisPointer up belong to the axis holds. Letting a request
                       // use 100 would mix its events with those of the first axis finger, so 99
                       // is the highest allowed.
                       if (!r["pointer"].is_number_integer() || r["pointer"].get<long>() < 0 ||
                           r["pointer"].get<long>() >= kFirstAxisPointer)
                           return Fail("\"pointer\" must be a whole number 0.." +
                                       std::to_string(kFirstAxisPointer - 1));
                       id = r["pointer"].get<int>();
                   }
                   auto frames = FramesArg(r, 1);
                   if (!frames) return Error{frames.error()};
                   // The arguments were all checked above and an unknown phase queues nothing, so
                   // a failed request leaves the input as it was and runs no frames.
                   if (*phase == "down")
                       Input::QueuePointerDown(*at, id);
                   else if (*phase == "move")
                       Input::QueuePointerMove(*at, id);
                   else if (*phase == "up")
                       Input::QueuePointerUp(*at, id);
                   else
                       return Fail("\"phase\" must be down, move or up, got \"" + *phase + "\"");
                   runFrames(*frames);
                   // Tested after the frames, so "over" names what lies under the point once the
                   // game has reacted, which may differ from what received the event. It is null
                   // when nothing is hit.
                   UiHit hit = EventSystem::HitTest(world_, *at);
                   return Json{{"over", hit.object ? Json(hit.object->Path()) : Json()},
                               {"frame", Time::frameCount}};
               });

    AddCommand("key",
               "{key, down: true|false, frames?}: a key of the window pressed or released, then frames",
               [runFrames](const Json& r) -> Result<Json> {
                   auto name = StringArg(r, "key");
                   if (!name) return Error{name.error()};
                   auto key = Input::KeyFromName(*name);
                   if (!key) return Fail("unknown key \"" + *name + "\"; the keys are " + KeyNames());
                   if (!r.contains("down") || !r["down"].is_boolean())
                       return Fail("\"down\" must be true or false");
                   auto frames = FramesArg(r, 1);
                   if (!frames) return Error{frames.error()};
                   // Only the one change is queued. A key pressed here needs a second request with
                   // "down" false to be released.
                   Input::QueueKey(*key, r["down"].get<bool>());
                   runFrames(*frames);
                   return Json{{"key", Input::KeyName(*key)}, {"held", Input::GetKey(*key)}};
               });

    AddCommand(
        "axis",
        "{name, value, frames?}: holds the on-screen control of that axis (a stick takes [x,y]) with a "
        "finger of its own; 0 lets go",
        [this, runFrames](const Json& r) -> Result<Json> {
            auto name = StringArg(r, "name");
            if (!name) return Error{name.error()};
            if (!r.contains("value")) return Fail("missing \"value\"");
            auto frames = FramesArg(r, 1);
            if (!frames) return Error{frames.error()};
            // The entry outlives the request, which is how a later call finds the finger it must
            // move or lift. It is made before the control is looked up, so a name that turns out
            // to have no control also takes a number.
            auto [slot, fresh] = axes_.try_emplace(*name);
            AxisHold& hold = slot->second;
            // The size already counts the new entry: the first name gets 100 + 1 - 1 = 100, the
            // second 101. The numbers stay distinct only as long as entries are not erased from
            // axes_.
            if (fresh) hold.pointer = kFirstAxisPointer + static_cast<int>(axes_.size()) - 1;
            // Lifts the finger where it was last put, and does nothing if it is not down, so
            // sending 0 twice queues a single release.
            auto letGo = [&] {
                if (!hold.held) return;
                Input::QueuePointerUp(hold.at, hold.pointer);
                hold.held = false;
            };
            // Use these controls only before runFrames below, since a frame can change the scene
            // and leave the pointers stale.
            const AxisControls& controls = ControlsFor(*name);
            auto pressAt = [&](GameObject& go) -> Result<Vector2> {
                PointerReach reach = ReachOf(world_, go);
                if (!reach.pressable) return Fail("axis " + *name + ": " + reach.reason);
                return reach.rect.center();
            };
            // A stick wins over buttons that share its axis name, and the value must then be a
            // pair.
            if (controls.stick) {
                Vector2 v;
                if (auto ok = ReadFloats(r["value"], &v.x, 2, "[x, y] for a stick"); !ok)
                    return Fail("value: " + ok.error());
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Fail("value: must be finite");
                if (v.x == 0 && v.y == 0) {
                    letGo();
                } else {
                    // Checked on each request, even with the finger already down. On failure the
                    // command returns before running frames, and a held finger stays held where it
                    // was.
                    auto centre = pressAt(controls.stick->gameObject());
                    if (!centre) return Error{centre.error()};
                    const Rect rect = RectTransform::ScreenRectOf(controls.stick->gameObject());
                    // Half the shorter side counts as full tilt, so the finger stays inside the
                    // rect in every direction: a stick of 200 by 120 pixels gives 60.
                    const float radius = 0.5f * std::min(rect.width, rect.height);
                    const float len = std::sqrt(v.x * v.x + v.y * v.y);
                    // Longer vectors are cut to length 1 with their direction kept: [3, 4] becomes
                    // [0.6, 0.8]. Shorter ones stay as they are, so [0.5, 0] is half tilt.
                    if (len > 1) v = {v.x / len, v.y / len};
                    const Vector2 to{centre->x + v.x * radius, centre->y - v.y * radius};  // screen y is down
                    // A new hold lands on the centre and is then dragged out, so the stick sees a
                    // drag from its middle. A finger already down is only moved.
                    if (!hold.held) Input::QueuePointerDown(*centre, hold.pointer);
                    Input::QueuePointerMove(to, hold.pointer);
                    hold.held = true;
                    hold.at = to;
                }
            } else if (!controls.buttons.empty()) {
                auto value = NumberArg(r, "value");
                if (!value) return Error{value.error()};
                // Buttons are pressed or not: the one whose value lies nearest, past half way.
                HoldButton* want = nullptr;
                // The sign picks the button, and the first match in hierarchy order is kept. With
                // buttons of -1 and 1, a value of 0.7 takes the second, while 0.4 takes neither
                // and so lets go.
                for (HoldButton* b : controls.buttons)
                    if (std::fabs(*value) >= 0.5 && (*value > 0) == (b->axisValue > 0))
                        want = want ? want : b;
                if (want) {
                    auto centre = pressAt(want->gameObject());
                    if (!centre) return Error{centre.error()};
                    // A different centre means another button or one that has moved, so the finger
                    // is lifted at the old place before it is pressed at the new one. With the
                    // same centre nothing is queued and the hold simply goes on.
                    if (hold.held && (hold.at.x != centre->x || hold.at.y != centre->y)) letGo();
                    if (!hold.held) Input::QueuePointerDown(*centre, hold.pointer);
                    hold.held = true;
                    hold.at = *centre;
                } else {
                    letGo();
                }
            } else if (hold.held) {
                // This still counts as success, with "held" false in the answer. Asking again
                // while the control is gone reaches the error below.
                letGo();  // the control went away under the finger: lift it
            } else {
                std::string showing;
                for (const std::string& n : AxisNames(world_)) showing += (showing.empty() ? "" : ", ") + n;
                return Fail("no on-screen control for axis \"" + *name + "\" is showing" +
                            (showing.empty() ? std::string() : "; showing: " + showing));
            }
            runFrames(*frames);
            // After letting go, the position is still the last place the finger was.
            return Json{{"held", hold.held}, {"position", {hold.at.x, hold.at.y}}};
        });

    AddCommand("where",
               "{path}: world position, rotation, velocity; for a UI element its screen rect and whether a "
               "person can see and press it",
               [this](const Json& r) -> Result<Json> {
                   // Queues no input and runs no frames, so the answer describes the moment of the
                   // request.
                   auto go = ObjectAt(r);
                   if (!go) return Error{go.error()};
                   Transform& t = (*go)->transform();
                   Json a{{"path", (*go)->Path()},
                          {"activeInHierarchy", (*go)->activeInHierarchy()},
                          {"position", Floats(t.position())},
                          {"rotation", Floats(t.eulerAngles())}};
                   if (auto* body = (*go)->GetComponent<Rigidbody>())
                       a["velocity"] = Floats(body->velocity());
                   // Asked for any object; one that is not a UI element gets none of the fields
                   // below.
                   PointerReach reach = ReachOf(world_, **go);
                   if (reach.isUi) {
                       a["rect"] = RectJson(reach.rect);
                       a["onScreen"] = reach.onScreen;
                       a["visible"] = reach.visible;
                       a["pressable"] = reach.pressable;
                       if (!reach.pressable) a["reason"] = reach.reason;
                       if (reach.over) a["over"] = reach.over->Path();
                       if (const Text* label = (*go)->GetComponent<Text>()) {
                           const TextBounds laid = LaidOutText(*label, reach.rect);
                           a["text"] = {
                               {"rect", RectJson(laid.text)}, {"size", laid.pixelSize}, {"fits", laid.fits}};
                       }
                   }
                   return a;
               });
}

}  // namespace engine
