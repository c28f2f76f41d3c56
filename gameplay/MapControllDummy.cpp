/*
 * Keeps the minimap's objects in step with the player and the current mission target. Start copies
 * the player icon, lays the fixed icons flat above the map plane and schedules the first mission
 * icon. Update then moves the player icon, the minimap view and the radar each frame.
 * ShowMissionsinMap swaps the mission icon whenever the target place changes hands, and Createonce
 * tells Update that there is an icon to point at. Other objectives reach the map through Instance.
 */
#include "gameplay/MapControllDummy.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/World.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"

using namespace engine;

namespace {

// Icon templates are kept switched off in the scene so that they do not show; their copies are on.
GameObject* CopyAtOrigin(World& world, GameObject* original) {
    // A null template gives a null copy, so callers may pass an unset reference and test the
    // result.
    if (!original) return nullptr;
    GameObject* copy = Instantiate(world, *original, Vector3{0, 0, 0}, Quaternion::Identity());
    if (copy) copy->SetActive(true);
    return copy;
}

void PlaceFlat(GameObject& go, float x, float y, float z) {
    go.transform().SetPosition({x, y, z});
}

}  // namespace

// Without a map plane the height is 0, and the icons are then placed relative to the world's zero
// level.
float MapControllDummy::PlaneHeight() const {
    GameObject* plane = mapUI.mapPlane.Get();
    return plane ? plane->transform().position().y : 0.0f;
}

// Any missing link in the chain gives null, which both callers test.
GameObject* MapControllDummy::RadarArrow() const {
    GameObject* radar = mapUI.RadarIcon.Get();
    Transform* first = radar ? radar->transform().GetChild(0) : nullptr;
    Transform* arrow = first ? first->GetChild(0) : nullptr;
    return arrow ? &arrow->gameObject() : nullptr;
}

void MapControllDummy::Start() {
    Instance = this;
    // The map first follows the vehicle; FindHeroUpdate later switches it to the chosen hero.
    player = GameObject::FindWithTag("Vehicle");
    Log::Info() << "player::" << (player ? player->name() : std::string("(none)"));
    World& world = gameObject().world();
    instPlayerIcon = CopyAtOrigin(world, mapUI.playerIcon.Get());
    // Icons lie 5 above the plane and the minimap view 10 above it, so with the plane at y = 100
    // they are at 105 and 110.
    const float h = PlaneHeight() + 5;
    for (const ObjectRef& spot : spot_places)
        if (GameObject* s = spot.Get()) {
            // Rotate adds to the rotation the object already has, so this quarter turn lays flat
            // only icons that stand upright in the scene.
            s->transform().Rotate({90, 0, 0});
            Vector3 p = s->transform().position();
            PlaceFlat(*s, p.x, h, p.z);
            s->transform().SetLocalScale({7, 7, 7});
        }
    if (GameObject* radar = mapUI.RadarIcon.Get()) {
        radar->transform().Rotate({90, 0, 0});
        Vector3 p = player ? player->transform().position() : radar->transform().position();
        PlaceFlat(*radar, p.x, h, p.z);
        radar->transform().SetLocalScale({7, 7, 7});
    }
    // Hidden until Update has measured the distance to a target.
    if (GameObject* arrow = RadarArrow()) arrow->SetActive(false);
    // _Place is read when the call runs, so it can still be set in the half second after Start.
    Invoke("ShowMissionsinMap", 0.5f);
}

void MapControllDummy::OnDestroy() {
    // The test keeps a map that goes away late from clearing the Instance of a newer one.
    if (Instance == this) Instance = nullptr;
}

void MapControllDummy::Update() {
    GameObject* p = player.Get();
    if (!p) return;
    const Vector3 pos = p->transform().position();
    const float plane = PlaneHeight();
    if (GameObject* icon = instPlayerIcon.Get()) {
        // The 90 degrees about x keep the icon flat; only the player's heading turns it.
        icon->transform().SetRotation(Quaternion::Euler(90, p->transform().eulerAngles().y, 0));
        icon->transform().SetPosition({pos.x, plane + 5, pos.z});
    }
    if (GameObject* view = mapUI.miniMapView.Get()) {
        // Without a camera the heading counts as 0, so the view stays at a fixed 180 degrees.
        float heading = camera ? camera->transform().eulerAngles().y : 0.0f;
        view->transform().SetRotation(Quaternion::Euler(90, heading + 180, 0));
        view->transform().SetPosition({pos.x, plane + 10, pos.z});
    }
    // With no mission icon the radar keeps its last place and arrow state.
    if (!Createonce) return;
    GameObject* radar = mapUI.RadarIcon.Get();
    GameObject* target = _Missionref.Get();
    if (!radar) return;
    // The radar has to move before LookAt and the distance test, since both start from its
    // position.
    radar->transform().SetPosition({pos.x, plane + 10, pos.z});
    if (!target) return;
    radar->transform().LookAt(target->transform());
    // The distance includes height. The radar is at plane + 10 and the mission icon at plane + 5,
    // so the arrow appears from about 49.7 units measured along the ground, as the root of 50² -
    // 5² is 49.75.
    bool far = Distance(radar->transform().position(), target->transform().position()) > kRadarRange;
    if (GameObject* arrow = RadarArrow()) arrow->SetActive(far);
}

void MapControllDummy::FindHeroUpdate() {
    const int hero = StaticVariables::my_charactedSelected;
    GameManager* manager = GameManager::Instance.Get();
    GameObject* model = nullptr;
    // Hero numbers start at 1: hero 2 is Heroes[1], while 0 or a number above the list's size
    // finds no model.
    if (manager && hero >= 1 && static_cast<std::size_t>(hero) <= manager->Heroes.size())
        model = manager->Heroes[static_cast<std::size_t>(hero - 1)].Get();
    if (!model) {
        Log::Warn("map") << "FindHeroUpdate: no hero model for hero " << hero << "; keeping "
                         << (player ? player->name() : std::string("(none)"));
        // Keeping the old player means that Update still has something to follow.
        return;
    }
    player = model;
}

// Replaces the mission icon: the old one is destroyed, a fresh copy of the template is laid flat
// over _Place, and _Missionref is pointed at it for the radar.
void MapControllDummy::ShowMissionsinMap() {
    GameObject* place = _Place.Get();
    if (!place) {
        // Nothing to mark yet: the old icon stays, so the radar keeps a target.
        Log::Warn("map") << "ShowMissionsinMap: no target place set";
        return;
    }
    // Pushing first guarantees that front() has an element. On the first call the list is just the
    // unset reference and nothing is destroyed; later it is [A, A] and A is destroyed once.
    icons.push_back(_Missionref);
    if (GameObject* old = icons.front().Get()) gameObject().world().Destroy(old);
    icons.clear();
    GameObject* icon = CopyAtOrigin(gameObject().world(), _icon.Get());
    if (!icon) {
        Log::Warn("map") << "ShowMissionsinMap: no mission icon template";
        // The old icon is already gone here, so the reference and the flag are reset to stop
        // Update from aiming at it.
        _Missionref = ObjectRef{};
        Createonce = false;
        return;
    }
    // The radar aims at the icon, not at the place, so a place that moves afterwards is not
    // followed.
    _Missionref = icon;
    _ref2 = place;
    Log::Info() << "Transform ::" << place->name();
    icon->transform().Rotate({90, 0, 0});
    Vector3 at = place->transform().position();
    PlaceFlat(*icon, at.x, PlaneHeight() + 5, at.z);
    Createonce = true;
    // Kept for the next call, which destroys it, and for ReAssignMissionRef.
    icons.push_back(icon);
}

// Points the radar at the last live icon in the list, as the loop does not stop at the first.
// After a successful ShowMissionsinMap the list holds one icon, so the reference stays the same.
void MapControllDummy::ReAssignMissionRef() {
    for (const ObjectRef& i : icons)
        if (GameObject* go = i.Get()) {
            _Missionref = i;
            Log::Info() << "-- RadarReAssignedTo:: " << go->name();
        }
}

void MapControllDummy::Register(Registry& r) {
    r.Class<MapControllDummy>("MapControllDummy")
        .Field("player", &MapControllDummy::player)
        .Field("panels", &MapControllDummy::panels)
        .Field("mapUI", &MapControllDummy::mapUI)
        .Field("camera", &MapControllDummy::camera)
        .Field("spot_places", &MapControllDummy::spot_places)
        .Field("_Place", &MapControllDummy::_Place)
        .Field("_icon", &MapControllDummy::_icon)
        .Field("CurrentLevel", &MapControllDummy::CurrentLevel)
        .Field("_dummy", &MapControllDummy::_dummy)
        .Field("_Missionref", &MapControllDummy::_Missionref)
        .Field("_ref2", &MapControllDummy::_ref2)
        .Field("Createonce", &MapControllDummy::Createonce)
        .Field("icons", &MapControllDummy::icons)
        .Operation("FindHeroUpdate", &MapControllDummy::FindHeroUpdate)
        .Operation("ShowMissionsinMap", &MapControllDummy::ShowMissionsinMap)
        .Operation("ReAssignMissionRef", &MapControllDummy::ReAssignMissionRef);
    // Both statics are shared by all maps in the process: the map whose Start ran last owns them.
    r.Static("MapControllDummy.Instance", &MapControllDummy::Instance);
    r.Static("MapControllDummy.instPlayerIcon", &MapControllDummy::instPlayerIcon);
}
