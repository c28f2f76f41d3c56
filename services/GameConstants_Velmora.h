#pragma once
// Constants of the services layer.
#include <string>
#include <string_view>

namespace services {

class GameConstants_Velmora {
public:
    // The player-data file: the application's persistent data folder followed by "/GameData.dat".
    // Empty until SetPersistentDataPath has been called by the application at start-up.
    static std::string LocalGameDataPath;

    static void SetPersistentDataPath(std::string_view folder);
};

}  // namespace services
