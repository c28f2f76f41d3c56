#pragma once
// Operation arguments that carry more than one value, written as text ("12.5,-3").
#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/Registry.h"

// "x,y" or "x y"; anything else logs an error naming `where` and gives nothing.
std::optional<engine::Vector2> ParsePair(const engine::Arg& a, std::string_view where);
