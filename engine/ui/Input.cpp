/*
 * Collects key and pointer events in a queue and turns them into per-frame state that the static
 * getters read. Advance is the step between the two: it clears the last frame's edges, replays the
 * queue in order and leaves the pointer events for EventSystem. All of it lives in one shared
 * State, so Reset affects every reader.
 */
#include "engine/ui/Input.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct State {
    // held lasts across frames, while down and up are edges that Advance clears at its start.
    std::array<bool, kKeys> held{}, down{}, up{};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vector2 pointer{0, 0};
    Vector2 delta{0, 0};
    // Either the key fields or the pointer event is meaningful, as isKey tells. One queue for both
    // kinds keeps their arrival order.
    struct Queued {
        bool isKey;
        KeyCode key;
        bool keyDown;
        PointerEvent pointer;
    };
    std::vector<Queued> queue;
    std::vector<PointerEvent> frameEvents;
    bool keysCaptured = false;
};

State& S() {
    static State s;
    return s;
}

// The order must match KeyCode, because an index here is cast straight to a key and back. A key
// added without its name would leave a null entry that KeyFromName then compares against.
constexpr std::array<const char*, kKeys> kNames = {
    "escape", "up", "down", "left", "right", "w", "a", "s", "d", "space", "return", "f3", "f4", "left shift"};

}  // namespace

void Input::QueueKey(KeyCode key, bool down) {
    // Count is not a real key and would index one past the end of the state arrays in Advance.
    if (key == KeyCode::Count) return;
    S().queue.push_back({true, key, down, {}});
}

void Input::QueuePointerDown(Vector2 p, int pointer) {
    S().queue.push_back({false, KeyCode::Count, false, {PointerEvent::Kind::Down, pointer, p}});
}
void Input::QueuePointerMove(Vector2 p, int pointer) {
    S().queue.push_back({false, KeyCode::Count, false, {PointerEvent::Kind::Move, pointer, p}});
}
void Input::QueuePointerUp(Vector2 p, int pointer) {
    S().queue.push_back({false, KeyCode::Count, false, {PointerEvent::Kind::Up, pointer, p}});
}

void Input::Advance() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown = s.mouseUp = false;
    s.frameEvents.clear();
    // Kept so that the delta covers the frame's whole movement, however many moves were queued.
    Vector2 before = s.pointer;
    auto queue = std::move(s.queue);
    s.queue.clear();
    for (const auto& q : queue) {
        if (q.isKey) {
            int k = static_cast<int>(q.key);
            // Only a change of state makes an edge, so a repeated press of a held key sets
            // nothing. A press and release in one batch set down, then up, and leave held false.
            if (q.keyDown && !s.held[k]) s.down[k] = true;
            if (!q.keyDown && s.held[k]) s.up[k] = true;
            s.held[k] = q.keyDown;
            continue;
        }
        s.frameEvents.push_back(q.pointer);
        // Further fingers reach the event system through frameEvents but never move the mouse
        // position or its button.
        if (q.pointer.pointer != 0) continue;
        s.pointer = q.pointer.position;
        if (q.pointer.kind == PointerEvent::Kind::Down) {
            if (!s.mouseHeld) s.mouseDown = true;
            s.mouseHeld = true;
        } else if (q.pointer.kind == PointerEvent::Kind::Up) {
            if (s.mouseHeld) s.mouseUp = true;
            s.mouseHeld = false;
        }
    }
    // The subtraction is reversed for y to make up positive: moving from y 100 to y 80 gives +20.
    // A press at a new place counts as movement too.
    s.delta = {s.pointer.x - before.x, before.y - s.pointer.y};
}

void Input::Reset() {
    S() = State{};
}

bool Input::GetKey(KeyCode k) {
    // Capture only masks the answer; Advance goes on tracking keys, but an edge that falls in a
    // captured frame is not reported later.
    return k != KeyCode::Count && !S().keysCaptured && S().held[static_cast<int>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    return k != KeyCode::Count && !S().keysCaptured && S().down[static_cast<int>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return k != KeyCode::Count && !S().keysCaptured && S().up[static_cast<int>(k)];
}

void Input::SetKeysCaptured(bool captured) {
    S().keysCaptured = captured;
}
bool Input::KeysCaptured() {
    return S().keysCaptured;
}

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kKeys; ++i)
        if (lower == kNames[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

const char* Input::KeyName(KeyCode key) {
    return key == KeyCode::Count ? "" : kNames[static_cast<int>(key)];
}

bool Input::GetKey(std::string_view n) {
    // An unknown name becomes Count, which the KeyCode overload answers with false.
    return GetKey(KeyFromName(n).value_or(KeyCode::Count));
}
bool Input::GetKeyDown(std::string_view n) {
    return GetKeyDown(KeyFromName(n).value_or(KeyCode::Count));
}
bool Input::GetKeyUp(std::string_view n) {
    return GetKeyUp(KeyFromName(n).value_or(KeyCode::Count));
}

bool Input::GetMouseButton(int b) {
    return b == 0 && S().mouseHeld;
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && S().mouseDown;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && S().mouseUp;
}

Vector3 Input::mousePosition() {
    const Vector2 p = S().pointer;
    // In a window 720 high, a pointer at y 100 from the top reads as 620 from the bottom.
    return {p.x, static_cast<float>(Screen::height) - p.y, 0};
}
Vector2 Input::pointerPosition() {
    return S().pointer;
}
Vector2 Input::mouseDelta() {
    return S().delta;
}

float Input::GetAxis(std::string_view name) {
    auto axis = [](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        float v = 0;
        // Opposite keys held together cancel to 0, and two keys for the same direction still give
        // 1, not 2.
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        return v;
    };
    // The mouse axes read the delta directly, so key capture does not silence them; a move of 30
    // pixels gives 3.
    if (name == "Mouse X") return S().delta.x * 0.1f;
    if (name == "Mouse Y") return S().delta.y * 0.1f;
    if (name == "Horizontal") return axis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return axis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    return 0;
}

const std::vector<PointerEvent>& Input::FramePointerEvents() {
    return S().frameEvents;
}

void InstallInput(World& world) {
    // Holds left from an earlier world are dropped along with the input state.
    Input::Reset();
    EventSystem::Reset();
    World* w = &world;
    world.AddFrameHook(FramePhase::Input, [w] {
        // Advance must come first: it fills the event list that Process reads, and handlers then
        // see this frame's input state.
        Input::Advance();
        EventSystem::Process(*w, Input::FramePointerEvents());
    });
}

}  // namespace engine
