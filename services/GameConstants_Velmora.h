#pragma once
// Constants of the services layer.
#include <string>
#include <string_view>

namespace services {

class GameConstants_Velmora {
public:
    // The player-data file: the application's persistent data folder followed by "/GameData.dat".
    // Computed once, by EnsurePath when the player-data handler is created, unless set before.
    static std::string LocalGameDataPath;

    static void EnsurePath();
    // Points the path at another folder (tests, tools).
    static void SetPersistentDataPath(std::string_view folder);
};

}  // namespace services
