#pragma once
// The daily bonus: at a menu start it decides whether a bonus is due (24 hours since the last claim on
// the device's local clock) and then opens on a row of day cards with exactly today's claimable.
// "DayKey" counts the cards offered, up to the sixth, which is then offered again every due day.
//
// "DailyCash" holds the last claim as DateTime::ToText of local time ("2024-03-07 14:07:09"), read
// back with DeviceClock::ParseLocal, exact to the second. Whether a claim exists is decided by the key
// being stored, never by a zero span, so a start within a second of a claim is simply "less than a
// day". A stored text that cannot be read keeps the page hidden on that start, logs one error line,
// and is replaced by the current time, so a bonus is offered again a day later.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
class Button;
}  // namespace engine

class DailyBonusPage : public engine::Behaviour {
public:
    static inline engine::Ref<DailyBonusPage> _instance;
    engine::ObjectRef daiyobj;
    std::vector<engine::Ref<engine::Text>> DailyBonusPriceText;
    std::vector<engine::Ref<engine::Button>> ClaimButtons;
    std::vector<engine::Ref<engine::Text>> TodayText;
    std::vector<engine::Ref<engine::Text>> OverText1;
    std::vector<engine::Ref<engine::Text>> TomorrowText2;
    engine::DateTime lasttime;
    static inline std::string Key = "DailyCash";
    std::vector<int> DailyCashAmount{100, 200, 300, 400, 500, 600, 700};
    std::vector<engine::ObjectRef> Today_Pic;
    std::vector<engine::ObjectRef> Over_Pic;
    std::vector<engine::ObjectRef> Tomorrow_Pic;
    bool openThis = false;

    static constexpr int kLastCard = 5;  // the sixth card, offered for every due day after the fifth

    // The live page; when none is recorded yet, the first one in the scene.
    static DailyBonusPage* Instance();

    void Awake() override;
    void Start() override;
    void OnEnable() override { AnimateButtons(); }
    void OnDestroy() override;

    // Runs CheckDailyBonus the first time it is asked in this page's life and answers openThis. The
    // menu controller and this page's own start both ask, in whichever order they start.
    bool Decide();
    void CheckDailyBonus();
    void ClaimButtonClick(int index);
    void Open();
    void Close();
    void SetCliamButton(int index);
    void StartTimer();
    // Seconds since the recorded claim; negative when the clock was set back before it.
    double GetFromLastTimer() const;
    void AnimateButtons();

    static void Register(engine::Registry& r);

private:
    void Offer(int card);
    bool decided_ = false;
    std::vector<engine::Vector3> buttonScales_;
};
