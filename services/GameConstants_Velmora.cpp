#include "services/GameConstants_Velmora.h"

namespace services {

std::string GameConstants_Velmora::LocalGameDataPath;

void GameConstants_Velmora::SetPersistentDataPath(std::string_view folder) {
    LocalGameDataPath = std::string(folder) + "/GameData.dat";
}

}  // namespace services
