#pragma once
// Keys and pointers as the game reads them, frame by frame. Whoever owns input (the window, the
// driver, a test) queues events; InstallInput's hook applies them once per frame in the input phase,
// so GetKeyDown/GetKeyUp and GetMouseButtonDown/Up are true for exactly the one frame after the event.
// A press and release queued for the same frame are both seen (down and up true, held false), and the
// event system sees them in order, so a quick tap still clicks.
//
// Positions given to the queue are screen pixels, origin top-left, y down (what windows report).
// mousePosition() answers as the game's scripts expect it: pixels from the bottom-left, y up.
// Pointer 0 is the mouse or first finger; other ids are further fingers (throttle and stick at once).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class World;

enum class KeyCode {
    Escape,  // the back key
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    Space,
    Return,
    F3,
    F4,
    LeftShift,
    Count
};

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int pointer = 0;
    Vector2 position;  // pixels, origin top-left, y down
};

class Input {
public:
    // Feeding.
    static void QueueKey(KeyCode key, bool down);
    static void QueuePointerDown(Vector2 position, int pointer = 0);
    static void QueuePointerMove(Vector2 position, int pointer = 0);
    static void QueuePointerUp(Vector2 position, int pointer = 0);
    // Applies the queued events to the frame's state (the input hook calls it; tests may too).
    static void Advance();
    static void Reset();  // everything released, queue emptied

    // Reading.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name: "escape", "up", "down", "left", "right", "w", "a", "s", "d", "space", "return", "f3", "f4",
    // "left shift". An unknown name reads as never pressed.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static std::optional<KeyCode> KeyFromName(std::string_view name);
    // While something covers the whole game (a full-screen ad), the keys are its own: the game reads
    // every key as released. The keys' real state is kept, so a key held through reads held after.
    static void SetKeysCaptured(bool captured);
    static bool KeysCaptured();
    static const char* KeyName(KeyCode key);

    static bool GetMouseButton(int button);  // button 0 is pointer 0; others are never pressed
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();    // bottom-left origin, y up, z 0
    static Vector2 pointerPosition();  // top-left origin, y down
    static Vector2 mouseDelta();       // this frame's movement, pixels, y up
    // "Mouse X", "Mouse Y": pointer movement this frame × 0.1; "Horizontal", "Vertical": -1, 0 or 1
    // from the arrows and WASD. Any other name reads 0.
    static float GetAxis(std::string_view name);

    // The pointer events applied by the last Advance, in order, for the event system.
    static const std::vector<PointerEvent>& FramePointerEvents();
};

// Adds the frame hook that advances input and then lets the event system act on the frame's pointer
// events. Call once per world, before its first frame.
void InstallInput(World& world);

}  // namespace engine
