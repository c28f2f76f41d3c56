#pragma once
// Every analytics event of the game goes through here and on to Firebase Analytics, GameAnalytics and
// AppsFlyer, in that order, each through its adapter; a missing adapter is skipped and the others
// still get the event. An event is a Page (its name is the value's name) or a free name, with or
// without a level number. A name that breaks the event-name rule goes to none of them.
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

class AnalyticsHandler_Velmora : public engine::Behaviour {
public:
    enum class Page : int {
        Menu_Page = 0,
        Game_Page = 1,
        LC_page = 2,
        LF_page = 3,
        Pause_To_Home = 4,
        Revive_Clicked = 5,
        Revive_Success = 6,
        VelmoraAd_Clicked = 7,
        Level_Completed = 8,
        Level_Failed = 9,
        None = 10,
    };
    // The value's name as written above; empty for a number that is no Page.
    static std::string_view PageName(Page page);

    static AnalyticsHandler_Velmora* Instance;
    Page ReachedPage = Page::None;  // nothing changes it

    void SetReachedPage(Page page);
    void SetReachedPage(Page page, int levelNo);
    void SetReachedPage(std::string page);
    void SetReachedPage(std::string page, int levelNo);

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    // The name checked, then sent to each adapter there is; levelNo < 0 means none.
    void FanOut(std::string_view name, bool withLevel, int levelNo);
    bool PageNameOrLog(Page page, std::string_view& name) const;
};

}  // namespace services
