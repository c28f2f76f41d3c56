#include "services/GameConstants_Velmora.h"

#include "engine/Application.h"

namespace services {

std::string GameConstants_Velmora::LocalGameDataPath;

void GameConstants_Velmora::EnsurePath() {
    if (LocalGameDataPath.empty()) SetPersistentDataPath(engine::Application::PersistentDataPath());
}

void GameConstants_Velmora::SetPersistentDataPath(std::string_view folder) {
    LocalGameDataPath = std::string(folder) + "/GameData.dat";
}

}  // namespace services
