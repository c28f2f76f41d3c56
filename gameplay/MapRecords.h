#pragma once
// The plain records the minimap and the mission targets keep, and how scene documents write them: a
// JSON object per record, one key per field ({"playerIcon": "/Map/Templates/PlayerIcon", ...}).
// Keys left out keep their defaults; an unknown key fails the load like an unknown field.
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/FieldCodec.h"
#include "engine/Refs.h"

struct Panels {
    engine::ObjectRef miniMap;
};

struct MapUI {
    engine::ObjectRef playerIcon;   // icon template
    engine::ObjectRef miniMapView;  // the top-down minimap camera
    engine::ObjectRef mapPlane;
    engine::ObjectRef RadarIcon;  // its first child's first child carries the arrow sprite
};

struct levelsData {
    std::vector<engine::ObjectRef> Mission_place;  // the level's target places in order
};

namespace engine {

using RecordKey = std::pair<const char*, std::function<Result<void>(const nlohmann::json&)>>;
Result<void> ReadRecord(const nlohmann::json& j, std::initializer_list<RecordKey> keys);

template <>
struct FieldCodec<Panels> {
    static std::string TypeName() { return "Panels"; }
    static nlohmann::json Write(const Panels& p) {
        return {{"miniMap", FieldCodec<ObjectRef>::Write(p.miniMap)}};
    }
    static Result<void> Read(const nlohmann::json& j, Panels& p, FieldContext& ctx) {
        return ReadRecord(j, {{"miniMap", [&](const nlohmann::json& v) {
                                   return FieldCodec<ObjectRef>::Read(v, p.miniMap, ctx);
                               }}});
    }
};

template <>
struct FieldCodec<MapUI> {
    static std::string TypeName() { return "MapUI"; }
    static nlohmann::json Write(const MapUI& m) {
        return {{"playerIcon", FieldCodec<ObjectRef>::Write(m.playerIcon)},
                {"miniMapView", FieldCodec<ObjectRef>::Write(m.miniMapView)},
                {"mapPlane", FieldCodec<ObjectRef>::Write(m.mapPlane)},
                {"RadarIcon", FieldCodec<ObjectRef>::Write(m.RadarIcon)}};
    }
    static Result<void> Read(const nlohmann::json& j, MapUI& m, FieldContext& ctx) {
        auto ref = [&ctx](ObjectRef& r) {
            return [&r, &ctx](const nlohmann::json& v) { return FieldCodec<ObjectRef>::Read(v, r, ctx); };
        };
        return ReadRecord(j, {{"playerIcon", ref(m.playerIcon)},
                              {"miniMapView", ref(m.miniMapView)},
                              {"mapPlane", ref(m.mapPlane)},
                              {"RadarIcon", ref(m.RadarIcon)}});
    }
};

template <>
struct FieldCodec<levelsData> {
    static std::string TypeName() { return "levelsData"; }
    static nlohmann::json Write(const levelsData& l) {
        return {{"Mission_place", FieldCodec<std::vector<ObjectRef>>::Write(l.Mission_place)}};
    }
    static Result<void> Read(const nlohmann::json& j, levelsData& l, FieldContext& ctx) {
        return ReadRecord(j, {{"Mission_place", [&](const nlohmann::json& v) {
                                   return FieldCodec<std::vector<ObjectRef>>::Read(v, l.Mission_place, ctx);
                               }}});
    }
};

}  // namespace engine
