/*
 * Decides whether a finished level brings up the rate page and switches that page's object on,
 * which starts its OnEnable. The answer is worked out afresh on each call from the configuration
 * and the player record, so nothing is cached here.
 */
#include "menu/RatePopHandler.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "menu/RateConfig.h"
#include "services/GameDataHandler.h"

void RatePopHandler::Awake() {
    Instance = this;
}

void RatePopHandler::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

bool RatePopHandler::IsDue(int levelNumber) {
    std::optional<engine::Json> rate = RateConfig::Section();
    if (!rate) return false;
    if (!rate->value("isEnabled", false)) return false;
    const engine::Json levels = rate->value("levelNumbers", engine::Json::array());
    // Entries that are not integers are skipped, and an empty list matches no level.
    if (!levels.is_array() || std::none_of(levels.begin(), levels.end(), [&](const engine::Json& l) {
            return l.is_number_integer() && l.get<int>() == levelNumber;
        }))
        return false;
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (!data || !data->GameData) return false;
    // Either answer button on the rate page sets isRated, which ends the offers; closing with
    // "later" leaves it unset.
    return !data->GameData->isRated;
}

void RatePopHandler::ShowRatePopUp(int levelNumber) {
    if (!IsDue(levelNumber)) return;
    if (engine::GameObject* page = RatePopObj.Get()) page->SetActive(true);
}

void RatePopHandler::Register(engine::Registry& r) {
    r.Class<RatePopHandler>("RatePopHandler")
        .Field("RatePopObj", &RatePopHandler::RatePopObj)
        .Operation("ShowRatePopUp", &RatePopHandler::ShowRatePopUp);
    r.Static("RatePopHandler.Instance", &Instance);
}
