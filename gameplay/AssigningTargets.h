#pragma once
// Per level, the ordered target places of the mission, and which one the minimap marks. Target 0 is
// the first; the game moves to 1 when the player leaves the bike and to 2 at each suitcase pick-up.
#include <vector>

#include "engine/Component.h"
#include "gameplay/MapRecords.h"

namespace engine {
class Registry;
}

class AssigningTargets : public engine::Behaviour {
public:
    static inline AssigningTargets* Instance = nullptr;
    std::vector<levelsData> Total_levels;  // level n at element n - 1

    void Start() override;
    void OnDestroy() override;

    void FirstMission();
    // Makes target mySec of the current level the minimap's target; an empty element keeps the current
    // one. It does not redraw: callers then call ShowMissionsinMap and ReAssignMissionRef.
    void ShiftMissionTarget(int mySec);

    static void Register(engine::Registry& r);

private:
    const levelsData* CurrentLevel() const;
};
