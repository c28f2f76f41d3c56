/*
 * Gathers fixed strings and one changeable number as static members, so they are used without
 * creating an object. Being inline, each has a single definition however many sources include the
 * header.
 */
#pragma once
// A second holder of preference key names. Only WelcomeBonus and TotalScore are used (by the menu's
// welcome bonus); the rest are kept because they belong to the stored-key vocabulary.
#include <string>

struct MyGameprefs {
    // The text on the right is the key, not the member's name. Changing it would make values saved
    // under the old text unreachable.
    static inline const std::string GameMode = "GameModeA";
    static inline const std::string GameTheme = "GameThemeB";
    // Member name and key text differ here, so search for both when tracing a value.
    static inline const std::string Current1Level = "CurrentThemeLevelC";
    static inline const std::string Current2Level = "CurrentThemeLevelD";
    static inline const std::string UnLckLevels1 = "UnLckLevels1E";
    static inline const std::string UnLckLevels2 = "UnLckLevels2F";
    static inline const std::string SelecteTheme = "SelecteThemeA";
    static inline const std::string SelecteLevel = "SelecteLevelA";
    static inline const std::string SelectedDino = "SelectedDinoG";
    static inline const std::string UnlockedDinos = "UnlockedDinosA";
    // These five are key strings, not booleans, despite their text.
    static inline const std::string UnLckDino1 = "falseA";
    static inline const std::string UnLckDino2 = "falseB";
    static inline const std::string UnLckDino3 = "falseC";
    static inline const std::string UnLckDino4 = "falseD";
    static inline const std::string UnLckDino5 = "falseE";
    static inline const std::string LevelScore = "LevelScoreF";
    static inline const std::string TotalScore = "TotalScoreG";
    static inline const std::string UnLckdLevels = "UnLckdLevelsH";
    // The final 1 is part of the key text, not a default value.
    static inline const std::string FromGame = "FromGame1";
    static inline const std::string Is_RateDone = "Is_RateDone1";
    static inline const std::string Is_RateRand = "Is_RateRand1";
    static inline const std::string Is_TargetHelpNeed = "Is_TargetHelpNeed1";
    static inline const std::string Is_GameNew = "Is_GameNew1";
    // The only member that can be written: it starts at 1 in each run and lives in memory, with no
    // key of its own here.
    static inline int si_EnablePageIndex = 1;
    static inline const std::string WelcomeBonus = "WelcomeBonusA";
};
