#pragma once
// Cross-scene state of one run: the level, hero and bike chosen in the menu, the flags of the level
// being played, the loading flags, and the names of the progress keys. Static fields survive scene
// loads but not a restart; progress that must survive a restart lives in the preference store.
#include <string>

namespace engine {
class Registry;
}

struct StaticVariables {
    static inline std::string LoadScene;
    static inline std::string prefs_Chars = "Chars";
    static inline std::string prefs_Lvls = "Levels";  // highest unlocked level
    static inline std::string prefs_Bike = "Bike";
    static inline int my_charactedSelected = 0;  // chosen hero, 1..6
    static inline int my_levelSelected = 0;      // chosen level, 1..12
    static inline int my_bikeSelected = 0;       // chosen bike, 1..10
    static inline bool Is_GameStart = false;
    static inline bool Is_ResumeGame = false;  // revive request for a crashed rider
    static inline bool Is_LevelFailed = false;
    static inline bool Is_LevelComplete = false;
    static inline bool Is_ShowLevels = false;      // the menu opens on hero selection
    static inline bool Is_LoadedFromMenu = false;  // gates the transition to the menu scene
    static inline bool Is_LoadedFromGame = false;  // gates the reload of the playing scene
    static inline bool Is_DownLevelsON = false;    // the rider is in the mission area
    static inline bool Is_TimeFail = false;        // the level failed because its time ran out
    static inline bool Is_LoadedRetry = false;
    static inline bool Is_ChosenBike = false;
    static inline bool Is_ResumedAtSavePoint = false;
    static inline bool Is_State = false;
    static inline std::string TempCash = "TotalCash";  // key; nothing maintains its value
    static inline std::string TotalCoins = "TotalCoins";
    static inline std::string TotalUnlocked_Bike = "TotalUnlocked_Bike";
    static inline std::string TotalUnlocked_Heroes = "TotalUnlocked_Heroes";
    static inline int Total_Bike = 0;

    // Back to the values of a fresh start of the app (tests, and a restart in the driver).
    static void Reset();
    // Every field as "StaticVariables.<field>", for scene documents and the driver.
    static void Register(engine::Registry& r);
};
