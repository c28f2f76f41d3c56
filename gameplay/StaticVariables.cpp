/*
 * Resets and publishes the state that outlives a scene: the selections, the outcome and loading
 * flags, and several text values. Other gameplay code writes these statics directly, as Complete,
 * Fail and RiderRevive do, while Register makes the same variables reachable by name. A variable
 * added to this state needs a line in both functions, or it will keep an old value after a reset
 * or be absent from lookups.
 */
#include "gameplay/StaticVariables.h"

#include "engine/Registry.h"

// Assigns every variable that Register publishes, so nothing reachable by name carries over.
void StaticVariables::Reset() {
    LoadScene.clear();
    prefs_Chars = "Chars";
    prefs_Lvls = "Levels";
    prefs_Bike = "Bike";
    my_charactedSelected = 0;
    my_levelSelected = 0;
    my_bikeSelected = 0;
    Is_GameStart = Is_ResumeGame = Is_LevelFailed = Is_LevelComplete = Is_ShowLevels = false;
    Is_LoadedFromMenu = Is_LoadedFromGame = Is_DownLevelsON = Is_TimeFail = false;
    Is_LoadedRetry = Is_ChosenBike = Is_ResumedAtSavePoint = Is_State = false;
    // The stored text differs from the variable's name here: TempCash holds "TotalCash".
    TempCash = "TotalCash";
    TotalCoins = "TotalCoins";
    TotalUnlocked_Bike = "TotalUnlocked_Bike";
    TotalUnlocked_Heroes = "TotalUnlocked_Heroes";
    Total_Bike = 0;
}

// Entries are bound by address, so a lookup refers to the variable itself and a Reset needs no new
// registration.
void StaticVariables::Register(engine::Registry& r) {
    r.Static("StaticVariables.LoadScene", &LoadScene);
    r.Static("StaticVariables.prefs_Chars", &prefs_Chars);
    r.Static("StaticVariables.prefs_Lvls", &prefs_Lvls);
    r.Static("StaticVariables.prefs_Bike", &prefs_Bike);
    // The whole-number entries, these three and Total_Bike, are the ones ReadStaticInt can return.
    // Their misspelled names are part of the lookup key and must match the callers' text exactly.
    r.Static("StaticVariables.my_charactedSelected", &my_charactedSelected);
    r.Static("StaticVariables.my_levelSelected", &my_levelSelected);
    r.Static("StaticVariables.my_bikeSelected", &my_bikeSelected);
    r.Static("StaticVariables.Is_GameStart", &Is_GameStart);
    r.Static("StaticVariables.Is_ResumeGame", &Is_ResumeGame);
    r.Static("StaticVariables.Is_LevelFailed", &Is_LevelFailed);
    r.Static("StaticVariables.Is_LevelComplete", &Is_LevelComplete);
    r.Static("StaticVariables.Is_ShowLevels", &Is_ShowLevels);
    r.Static("StaticVariables.Is_LoadedFromMenu", &Is_LoadedFromMenu);
    r.Static("StaticVariables.Is_LoadedFromGame", &Is_LoadedFromGame);
    r.Static("StaticVariables.Is_DownLevelsON", &Is_DownLevelsON);
    r.Static("StaticVariables.Is_TimeFail", &Is_TimeFail);
    r.Static("StaticVariables.Is_LoadedRetry", &Is_LoadedRetry);
    r.Static("StaticVariables.Is_ChosenBike", &Is_ChosenBike);
    r.Static("StaticVariables.Is_ResumedAtSavePoint", &Is_ResumedAtSavePoint);
    r.Static("StaticVariables.Is_State", &Is_State);
    r.Static("StaticVariables.TempCash", &TempCash);
    r.Static("StaticVariables.TotalCoins", &TotalCoins);
    r.Static("StaticVariables.TotalUnlocked_Bike", &TotalUnlocked_Bike);
    r.Static("StaticVariables.TotalUnlocked_Heroes", &TotalUnlocked_Heroes);
    r.Static("StaticVariables.Total_Bike", &Total_Bike);
}
