#pragma once
// The server configuration as the menu reads it: the base record of the configuration handler
// ("ServerDataHandler", reached by name: it belongs to the services facade's module, which the menu
// does not link), as its document JSON.
#include <optional>

#include "engine/ByName.h"
#include "engine/Registry.h"

struct RateConfig {
    // The base record, or nothing when there is no handler or no record.
    static std::optional<engine::Json> Base() {
        std::optional<engine::Json> base =
            engine::ByName::GetField(engine::ByName::FindLive("ServerDataHandler"), "BaseData");
        if (!base || !base->is_object()) return std::nullopt;
        return base;
    }
    // The "RatePopUp" section of the base record.
    static std::optional<engine::Json> Section() {
        std::optional<engine::Json> base = Base();
        if (!base) return std::nullopt;
        auto it = base->find("RatePopUp");
        if (it == base->end() || !it->is_object()) return std::nullopt;
        return *it;
    }
};
