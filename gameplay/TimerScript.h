#pragma once
// The level clock in the timer display. The mission controller sets the limit and lets it run when
// the mission area's help page closes; counting down to zero fails the level with the time-out flag.
// It stops by itself once the level is complete or failed.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
}  // namespace engine

class TimerScript : public engine::Behaviour {
public:
    enum class TimeTypes { Increment = 0, Decrement = 1 };
    enum class TimeFormats { SS = 0, SS_MS = 1, MM_SS = 2, MM_SS_MS = 3, Auto = 4 };

    engine::Ref<engine::Text> Text_Timer;
    static inline engine::Ref<TimerScript> myScript;
    float TimeInSec = 0;  // remaining (down) or elapsed (up), seconds
    TimeTypes TimeType = TimeTypes::Increment;
    TimeFormats TimeFormat = TimeFormats::SS;
    int min = 0;
    int Sec = 0;
    int MilliSec = 0;
    bool TimerCanRun = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void TimerDec();
    void TimerInc();
    void Push_TimeText();
    void TimeFailMethod();

    static void Register(engine::Registry& r);

private:
    void Count(float delta);
};
