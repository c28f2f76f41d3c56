/*
 * Decides once per page life whether a bonus is offered, then lays out the day cards and pays the
 * claimed one. Decide guards CheckDailyBonus, which compares the stored claim time with the clock,
 * advances the day counter and passes a 0-based card index to Offer. Offer dresses the cards, sets
 * openThis and opens the panel. ClaimButtonClick restarts the timer, adds the coins and closes.
 * The counter moves when a card is offered, the timer when one is claimed.
 */
#include "menu/DailyBonusPage.h"

#include <algorithm>

#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/StaticVariables.h"
#include "menu/MenuCommon.h"
#include "ui/LanguageHandler.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {
constexpr const char* kDayKey = "DayKey";
// Seconds in 24 hours, 24 * 3600, to match the unit of SecondsSince.
constexpr double kDay = 86'400.0;

void Write(const engine::Ref<engine::Text>& r, const std::string& text) {
    if (engine::Text* t = r.Get()) t->text = text;
}
}  // namespace

// Lets other code reach the page before its Start has recorded it. The search result is kept, so
// later calls skip the walk over the scene; null without a world or a page.
DailyBonusPage* DailyBonusPage::Instance() {
    if (DailyBonusPage* page = _instance.Get()) return page;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    DailyBonusPage* found = nullptr;
    world->ForEachObject([&](engine::GameObject& go) {
        if (!found) found = go.GetComponent<DailyBonusPage>();
    });
    if (found) _instance = found;
    return found;
}

void DailyBonusPage::Awake() {
    // Taken before AnimateButtons shrinks the buttons to zero. An unset button still gets an
    // entry, which keeps the indices in step with ClaimButtons.
    buttonScales_.clear();
    for (const auto& b : ClaimButtons)
        buttonScales_.push_back(b.Get() ? b->transform().localScale() : engine::Vector3::One());
}

void DailyBonusPage::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
}

void DailyBonusPage::Start() {
    _instance = this;
    Decide();
}

// The guard matters because CheckDailyBonus advances DayKey: with 2 stored it offers card index 2
// and stores 3, so a second run on the same start would offer index 3.
bool DailyBonusPage::Decide() {
    if (!decided_) {
        decided_ = true;
        // Hidden first, so that an offer below opens it with its entry animation.
        menu::SetActive(daiyobj, false);
        CheckDailyBonus();
    }
    return openThis;
}

void DailyBonusPage::CheckDailyBonus() {
    const int day = PlayerPrefs::GetInt(kDayKey, 0);
    Log::Info() << "Get The Day " << day;
    if (!PlayerPrefs::HasKey(Key)) {
        // Without a claim the counter is set to 1 each time, so the first card comes back on every
        // start until it is claimed.
        PlayerPrefs::SetInt(kDayKey, 1);
        Offer(0);
        return;
    }
    engine::Result<engine::DateTime> last = engine::DeviceClock::ParseLocal(PlayerPrefs::GetString(Key));
    if (!last) {
        Log::Error("DailyBonusPage") << Key << ": unreadable claim time \"" << PlayerPrefs::GetString(Key)
                                     << "\": " << last.error() << "; counting from now";
        // Writes a readable time over the bad text, so the next start can measure a span again.
        StartTimer();
        Close();
        openThis = false;
        return;
    }
    lasttime = *last;
    const double span = GetFromLastTimer();
    if (span < kDay) {  // a clock set back gives a negative span: not due either
        Close();
        openThis = false;
        return;
    }
    // The counter stops at 6: a stored 5 offers index 5 and becomes 6, and from then on index 5 is
    // repeated.
    if (day >= 6) {
        PlayerPrefs::SetInt(kDayKey, 6);
        Offer(kLastCard);
        return;
    }
    // The stored count is also the next 0-based index: with 1 stored, the second card is offered
    // and 2 is stored. A negative value counts as 0.
    const int d = std::max(day, 0);
    Log::Info() << "Day Index" << d;
    PlayerPrefs::SetInt(kDayKey, d + 1);
    Offer(d);
}

void DailyBonusPage::Offer(int card) {
    SetCliamButton(card);
    // Must be set before Open, which does nothing while it is false.
    openThis = true;
    Open();
}

// Returns 0 for a missing or unreadable claim as well. CheckDailyBonus rules out both beforehand,
// so a 0 there means a claim within the same second.
double DailyBonusPage::GetFromLastTimer() const {
    if (!PlayerPrefs::HasKey(Key)) return 0;
    engine::Result<engine::DateTime> last = engine::DeviceClock::ParseLocal(PlayerPrefs::GetString(Key));
    if (!last) return 0;
    return engine::DeviceClock::LocalNow().SecondsSince(*last);
}

void DailyBonusPage::StartTimer() {
    lasttime = engine::DeviceClock::LocalNow();
    PlayerPrefs::SetString(Key, lasttime.ToText());
}

// Splits the cards around k: for k = 2, indices 0 and 1 show as over, 2 as today with the only
// active button, and 3 onwards as still to come. Each list is walked by its own size, so the scene
// may fill them unevenly.
void DailyBonusPage::SetCliamButton(int k) {
    for (std::size_t i = 0; i < ClaimButtons.size(); ++i)
        if (engine::Button* b = ClaimButtons[i].Get()) {
            b->interactable = static_cast<int>(i) == k;
            b->gameObject().SetActive(static_cast<int>(i) == k);
        }
    for (std::size_t i = 0; i < Today_Pic.size(); ++i)
        menu::SetActive(Today_Pic[i], static_cast<int>(i) == k);
    for (std::size_t i = 0; i < Over_Pic.size(); ++i) menu::SetActive(Over_Pic[i], static_cast<int>(i) < k);
    for (std::size_t i = 0; i < Tomorrow_Pic.size(); ++i)
        menu::SetActive(Tomorrow_Pic[i], static_cast<int>(i) > k);
    for (std::size_t i = 0; i < DailyBonusPriceText.size(); ++i)
        if (i < DailyCashAmount.size()) Write(DailyBonusPriceText[i], std::to_string(DailyCashAmount[i]));
    // The card captions are written in the player's language: "TODAY" and "DAY" are keys of the
    // translation table like every other text on the menu.
    const std::string today = LanguageHandler::Translate("TODAY");
    const std::string day = LanguageHandler::Translate("DAY") + " ";
    for (const auto& t : TodayText) Write(t, today);
    // Captions count from 1, so index 0 reads as day 1. Every entry is written, whichever pictures
    // are showing.
    for (std::size_t i = 0; i < OverText1.size(); ++i) Write(OverText1[i], day + std::to_string(i + 1));
    for (std::size_t i = 0; i < TomorrowText2.size(); ++i)
        Write(TomorrowText2[i], day + std::to_string(i + 1));
}

void DailyBonusPage::Open() {
    if (!openThis) return;
    menu::SetActive(daiyobj, true);
    menu::TweenIn(daiyobj);
}

void DailyBonusPage::Close() {
    menu::SetActive(daiyobj, false);
}

// The index is checked against the amounts before anything is stored, so a wrong one neither
// restarts the timer nor pays.
void DailyBonusPage::ClaimButtonClick(int index) {
    if (index < 0 || index >= static_cast<int>(DailyCashAmount.size())) return;
    StartTimer();
    PlayerPrefs::SetInt(StaticVariables::TotalCoins, PlayerPrefs::GetInt(StaticVariables::TotalCoins) +
                                                         DailyCashAmount[static_cast<std::size_t>(index)]);
    menu::Facade(*this).ShowToast(LanguageHandler::Translate("Daily Bonus Added Successfully"));
    // The button list has its own length, so it needs its own bound.
    if (index < static_cast<int>(ClaimButtons.size()))
        if (engine::Button* b = ClaimButtons[static_cast<std::size_t>(index)].Get()) b->interactable = false;
    Close();
}

void DailyBonusPage::AnimateButtons() {
    for (std::size_t i = 0; i < ClaimButtons.size(); ++i) {
        engine::Button* b = ClaimButtons[i].Get();
        if (!b) continue;
        // Grows to the scale kept by Awake, not the current one, which may be partway through an
        // earlier animation if the page is enabled again quickly.
        const engine::Vector3 to = i < buttonScales_.size() ? buttonScales_[i] : engine::Vector3::One();
        b->transform().SetLocalScale(engine::Vector3::Zero());
        gameObject().world().tweens().Scale(b->gameObject(), to, 0.5f).SetEase(engine::Ease::Spring);
    }
}

void DailyBonusPage::Register(engine::Registry& r) {
    r.Class<DailyBonusPage>("DailyBonusPage")
        .Field("daiyobj", &DailyBonusPage::daiyobj)
        .Field("DailyBonusPriceText", &DailyBonusPage::DailyBonusPriceText)
        .Field("ClaimButtons", &DailyBonusPage::ClaimButtons)
        .Field("TodayText", &DailyBonusPage::TodayText)
        .Field("OverText1", &DailyBonusPage::OverText1)
        .Field("TomorrowText2", &DailyBonusPage::TomorrowText2)
        .Field("DailyCashAmount", &DailyBonusPage::DailyCashAmount)
        .Field("Today_Pic", &DailyBonusPage::Today_Pic)
        .Field("Over_Pic", &DailyBonusPage::Over_Pic)
        .Field("Tomorrow_Pic", &DailyBonusPage::Tomorrow_Pic)
        .Field("openThis", &DailyBonusPage::openThis)
        .Operation("CheckDailyBonus", &DailyBonusPage::CheckDailyBonus)
        .Operation("ClaimButtonClick", &DailyBonusPage::ClaimButtonClick)
        .Operation("Open", &DailyBonusPage::Open)
        .Operation("Close", &DailyBonusPage::Close)
        .Operation("SetCliamButton", &DailyBonusPage::SetCliamButton)
        .Operation("StartTimer", &DailyBonusPage::StartTimer)
        .Operation("AnimateButtons", &DailyBonusPage::AnimateButtons);
    r.Static("DailyBonusPage._instance", &_instance);
    r.Static("DailyBonusPage.Key", &Key);
}
