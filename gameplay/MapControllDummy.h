#pragma once
// The minimap: a top-down camera over the map plane following the player, a player icon with its
// heading, static icons on fixed places, one mission icon on the current target, and a radar arrow
// above the player that shows while the target is more than 50 units away. The minimap camera draws
// into a render target (its Camera.targetTexture) that the map view's RawImage shows. The radar's
// arrow (RadarIcon's first child's first child) is shown and hidden by its object's active flag.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"
#include "gameplay/MapRecords.h"

namespace engine {
class Registry;
}

class MapControllDummy : public engine::Behaviour {
public:
    static inline MapControllDummy* Instance = nullptr;
    static inline engine::ObjectRef instPlayerIcon;

    engine::ObjectRef player;
    Panels panels;
    MapUI mapUI;
    engine::ObjectRef camera;  // the view whose heading turns the minimap
    std::vector<engine::ObjectRef> spot_places;
    engine::ObjectRef _Place;
    engine::ObjectRef _icon;  // mission icon template
    int CurrentLevel = 1;
    std::vector<engine::ObjectRef> _dummy;
    engine::ObjectRef _Missionref;
    engine::ObjectRef _ref2;
    bool Createonce = false;
    std::vector<engine::ObjectRef> icons;

    static constexpr float kRadarRange = 50;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void FindHeroUpdate();
    void ShowMissionsinMap();
    void ReAssignMissionRef();

    static void Register(engine::Registry& r);

private:
    float PlaneHeight() const;
    engine::GameObject* RadarArrow() const;
};
