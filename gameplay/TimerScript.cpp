/*
 * Advances the level clock once a frame, shows it and raises the time-out. Update picks the
 * direction from TimeType, Count changes TimeInSec and derives the digits, and Push_TimeText
 * writes them to the label. Outside code controls the clock through TimerCanRun and TimeInSec,
 * while the outcome is shared through the flags in StaticVariables.
 */
#include "gameplay/TimerScript.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerText.h"

void TimerScript::Awake() {
    myScript = this;
}

void TimerScript::OnDestroy() {
    if (myScript.Get() == this) myScript = {};
}

// The end-of-level check comes after the count, so a level completed in the frame of the time-out
// still sees the time-out fire (and TimeFailMethod then does nothing).
void TimerScript::Update() {
    if (TimeType == TimeTypes::Decrement)
        TimerDec();
    else if (TimeType == TimeTypes::Increment)
        TimerInc();
    // Tested again each frame, so setting TimerCanRun after the level has ended lasts only until
    // the next Update.
    if (StaticVariables::Is_LevelComplete || StaticVariables::Is_LevelFailed) TimerCanRun = false;
}

// The sign of delta gives the direction. TimeInSec is the real state; min, Sec and MilliSec are
// worked out from it on each count, so values written to them from outside are overwritten.
void TimerScript::Count(float delta) {
    TimeInSec += delta;
    TimerDigits d = TimerText::Split(TimeInSec);
    min = d.min;
    Sec = d.sec;
    MilliSec = d.milliSec;
    Push_TimeText();
}

void TimerScript::TimerDec() {
    // The frame that crosses zero only counts. With 0.01 s left and a frame of 0.016 s, TimeInSec
    // becomes about -0.006, and the next Update takes the second branch and fires the time-out.
    if (TimeInSec > 0 && TimerCanRun) {
        Count(-engine::Time::deltaTime);
    } else if (TimeInSec <= 0 && TimerCanRun) {
        // Stopping the clock first makes the time-out fire once per run. Is_TimeFail must be set
        // before the call, because TimeFailMethod returns at once without it.
        TimerCanRun = false;
        StaticVariables::Is_TimeFail = true;
        TimeFailMethod();
    }
}

// A clock started at 0 never counts up.
void TimerScript::TimerInc() {
    if (TimeInSec > 0 && TimerCanRun)
        Count(engine::Time::deltaTime);
    else if (TimeInSec <= 0 && TimerCanRun)
        TimerCanRun = false;
}

void TimerScript::Push_TimeText() {
    // The enum's numbers are the case values in TimerText::Format, so the two must change
    // together. An unknown format leaves the label's last text standing.
    std::optional<std::string> text = TimerText::Format(static_cast<int>(TimeFormat), {min, Sec, MilliSec});
    if (!text) return;
    if (engine::Text* label = Text_Timer.Get()) label->SetText(*text);
}

void TimerScript::TimeFailMethod() {
    if (!StaticVariables::Is_TimeFail || StaticVariables::Is_LevelComplete || StaticVariables::Is_LevelFailed)
        return;
    // The failed flag is set only inside the mission area, but the fail page is requested in
    // either case.
    if (StaticVariables::Is_DownLevelsON) StaticVariables::Is_LevelFailed = true;
    if (GameManager* gm = GameManager::Instance.Get()) gm->LevelFail_Page();
}

void TimerScript::Register(engine::Registry& r) {
    r.Class<TimerScript>("TimerScript")
        .Field("Text_Timer", &TimerScript::Text_Timer)
        .Field("TimeInSec", &TimerScript::TimeInSec)
        .Field("TimeType", &TimerScript::TimeType)
        .Field("TimeFormat", &TimerScript::TimeFormat)
        .Field("min", &TimerScript::min)
        .Field("Sec", &TimerScript::Sec)
        .Field("MilliSec", &TimerScript::MilliSec)
        .Field("TimerCanRun", &TimerScript::TimerCanRun)
        .Operation("TimerDec", &TimerScript::TimerDec)
        .Operation("TimerInc", &TimerScript::TimerInc)
        .Operation("Push_TimeText", &TimerScript::Push_TimeText)
        .Operation("TimeFailMethod", &TimerScript::TimeFailMethod);
    r.Static("TimerScript.myScript", &myScript);
}
