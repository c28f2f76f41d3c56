#pragma once
// Constants of the services layer: the player-data file, the preference keys the layer keeps its small
// values under, and the date-time endpoint.
#include <string>
#include <string_view>

namespace services {

class GameConstants_Velmora {
public:
    // The player-data file: the application's persistent data folder followed by "/GameData.dat".
    // Computed once, by EnsurePath when the player-data handler is created, unless set before.
    static std::string LocalGameDataPath;

    static constexpr const char* MENUAD_DOWNLOADED = "last_download_time";
    static constexpr const char* GifAD_DOWNLOADED = "gif_last_download_time";
    static constexpr const char* INSTALLCOUNT_INCREASE = "CountIncreasedOnInstall";
    static constexpr const char* VelmoraAd = "velmora_ad";
    static constexpr const char* VelmoraGifAd = "velmora_gif_ad";
    static constexpr const char* PreviousAdPkg = "previous_pkg";
    static constexpr const char* NOTIFICATION_IDS = "NotificationIds";
    static constexpr const char* LANGUAGE_INDEX = "LanguageIndex";
    static constexpr const char* PreviousGifAdPkg = "previous_gif_pkg";
    static constexpr const char* RATED = "RATED";

    // The date-time endpoint (path "/time.php" on the content server). The host is ours to choose, so it
    // is the "date_time_url" setting, read on first use; SetDateTimeUrl replaces it (tests).
    static const std::string& DATE_TIME_URL();
    static void SetDateTimeUrl(std::string url);

    static void EnsurePath();
    // Points the path at another folder (tests, tools).
    static void SetPersistentDataPath(std::string_view folder);
};

}  // namespace services
