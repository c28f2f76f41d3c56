#pragma once
// The playing scene "GameSceneLevels" and the riding-bike prefabs, written by code: the start stage,
// the 60 rider-and-bike variants, twelve missions, the pages and the controller's wiring. The files
// under assets/ are this output; a test checks that they match.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace level_maker {

using Json = nlohmann::ordered_json;

// The scene document.
Json GameSceneLevels();
// Prefab documents by file name under assets/prefabs/ ("RiderBike.json", "Bike1.json", ...).
std::vector<std::pair<std::string, Json>> BikePrefabs();
// Every generated file, relative to assets/, with its exact text.
std::vector<std::pair<std::string, std::string>> Files();

}  // namespace level_maker
