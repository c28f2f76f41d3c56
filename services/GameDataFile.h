#pragma once
// GameData in the binary object-graph format of GameData.dat: the graph the .NET runtime's binary
// formatter writes for a serialisable class of this shape, so that files pass both ways between the two.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Result.h"
#include "services/GameData.h"
#include "services/nrbf/NrbfReader.h"

namespace services {

// Appends the encoded record to out (cleared first).
void EncodeGameData(const GameData& record, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> EncodeGameData(const GameData& record);

// Decodes a file's bytes. Members are matched by name; a member missing from the file keeps the field's
// default. Any fault (bad bytes, a root that is not a GameData, a member of another type) is an error.
// graph is scratch storage, and out's lists keep their storage, so that repeated reads allocate little; on
// an error out holds an unspecified mix, so callers that must keep a record read into a fresh one.
engine::Result<void> DecodeGameData(std::span<const std::uint8_t> bytes, GameData& out, nrbf::Graph& graph);
engine::Result<GameData> DecodeGameData(std::span<const std::uint8_t> bytes);

}  // namespace services
