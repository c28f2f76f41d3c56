/*
 * Holds the two service settings that are worked out at run time: the player-data path and the
 * date-time address.
 */
#include "services/GameConstants_Velmora.h"

#include <optional>

#include "engine/Application.h"
#include "engine/Settings.h"
#include "services/SettingAddress.h"

namespace services {
namespace {
std::optional<std::string>& DateTimeUrl() {
    static std::optional<std::string> url;
    return url;
}
}  // namespace

std::string GameConstants_Velmora::LocalGameDataPath;

const std::string& GameConstants_Velmora::DATE_TIME_URL() {
    // Cached after the first call, so later changes to the setting are not seen.
    if (!DateTimeUrl()) DateTimeUrl() = SettingAddress("date_time_url");
    return *DateTimeUrl();
}

void GameConstants_Velmora::SetDateTimeUrl(std::string url) {
    DateTimeUrl() = std::move(url);
}

void GameConstants_Velmora::EnsurePath() {
    // A path set earlier is kept.
    if (LocalGameDataPath.empty()) SetPersistentDataPath(engine::Application::PersistentDataPath());
}

void GameConstants_Velmora::SetPersistentDataPath(std::string_view folder) {
    LocalGameDataPath = std::string(folder) + "/GameData.dat";
}

}  // namespace services
