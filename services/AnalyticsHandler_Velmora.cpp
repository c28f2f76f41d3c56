/*
 * Turns a page number or a free name into one event and hands it to the analytics adapters that
 * exist. The four SetReachedPage overloads meet in FanOut; the Page ones first go through
 * PageNameOrLog, which stops numbers outside the enum. FanOut checks the name before looking up an
 * adapter through its static Instance, so a bad name is refused once for the lot. Awake must have
 * run in an adapter for its Instance to be found here.
 */
#include "services/AnalyticsHandler_Velmora.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "services/AppsFlyerHandler.h"
#include "services/EventName.h"
#include "services/FirebaseAnalyticsHandler_Velmora.h"
#include "services/GameAnalytics_Handler_Velmora.h"

namespace services {
namespace {
constexpr const char* kLog = "analytics";
// Indexed by the numeric value of Page, so the order must match the enum: Level_Completed is 8 and
// must stay the ninth entry. A new page needs its name at the same position.
constexpr std::string_view kPageNames[] = {"Menu_Page",
                                           "Game_Page",
                                           "LC_page",
                                           "LF_page",
                                           "Pause_To_Home",
                                           "Revive_Clicked",
                                           "Revive_Success",
                                           "VelmoraAd_Clicked",
                                           "Level_Completed",
                                           "Level_Failed",
                                           "None"};
}  // namespace

AnalyticsHandler_Velmora* AnalyticsHandler_Velmora::Instance = nullptr;

std::string_view AnalyticsHandler_Velmora::PageName(Page page) {
    // Both ends are checked because a Page can be cast from any int. With eleven names, 10 gives
    // "None" and 11 or -1 gives an empty view. The views point at string literals, so callers may
    // keep them.
    const int i = static_cast<int>(page);
    if (i < 0 || i >= static_cast<int>(std::size(kPageNames))) return {};
    return kPageNames[i];
}

void AnalyticsHandler_Velmora::Register(engine::Registry& r) {
    using Self = AnalyticsHandler_Velmora;
    // The casts pick one overload for each registration; the bare member name would be ambiguous.
    r.Class<Self>("AnalyticsHandler_Velmora")
        .Field("ReachedPage", &Self::ReachedPage)
        .Operation("SetReachedPage", static_cast<void (Self::*)(Page)>(&Self::SetReachedPage))
        .Operation("SetReachedPage", static_cast<void (Self::*)(Page, int)>(&Self::SetReachedPage))
        .Operation("SetReachedPage", static_cast<void (Self::*)(std::string)>(&Self::SetReachedPage))
        .Operation("SetReachedPage", static_cast<void (Self::*)(std::string, int)>(&Self::SetReachedPage));
    r.Static("AnalyticsHandler_Velmora.Instance", &Self::Instance);
}

void AnalyticsHandler_Velmora::Awake() {
    Instance = this;
}

void AnalyticsHandler_Velmora::OnDestroy() {
    // The check keeps a late destroy of an older object from clearing the pointer a newer one has
    // set in Awake.
    if (Instance == this) Instance = nullptr;
}

bool AnalyticsHandler_Velmora::PageNameOrLog(Page page, std::string_view& name) const {
    name = PageName(page);
    if (name.empty())
        engine::Log::Error(kLog) << "page " << static_cast<int>(page)
                                 << " is not an analytics page; nothing sent";
    return !name.empty();
}

void AnalyticsHandler_Velmora::SetReachedPage(Page page) {
    if (std::string_view name; PageNameOrLog(page, name)) FanOut(name, false, 0);
}

void AnalyticsHandler_Velmora::SetReachedPage(Page page, int levelNo) {
    if (std::string_view name; PageNameOrLog(page, name)) FanOut(name, true, levelNo);
}

void AnalyticsHandler_Velmora::SetReachedPage(std::string page) {
    FanOut(page, false, 0);
}

void AnalyticsHandler_Velmora::SetReachedPage(std::string page, int levelNo) {
    FanOut(page, true, levelNo);
}

// The flag alone decides whether a level is sent, so 0 or a negative level goes out like any other
// when withLevel is true.
void AnalyticsHandler_Velmora::FanOut(std::string_view name, bool withLevel, int levelNo) {
    if (auto ok = CheckEventName(name); !ok) {
        engine::Log::Error(kLog) << ok.error() << "; sent to none of the analytics services";
        return;
    }
    const std::string event(name);
    if (auto* firebase = FirebaseAnalyticsHandler_Velmora::Instance)
        withLevel ? firebase->LogEvent(event, levelNo) : firebase->LogEvent(event);
    if (auto* gameAnalytics = GameAnalytics_Handler_Velmora::Instance)
        withLevel ? gameAnalytics->TrackCustomEvent(event, levelNo) : gameAnalytics->TrackCustomEvent(event);
    if (auto* appsFlyer = AppsFlyerHandler::Instance) {
        // AppsFlyer takes a map, so the level travels as text under the event's own name: level 12
        // of Level_Completed becomes {"Level_Completed": "12"}.
        if (withLevel)
            appsFlyer->trackEvent(event, {{event, std::to_string(levelNo)}});
        else
            appsFlyer->LogEvent(event);
    }
}

}  // namespace services
