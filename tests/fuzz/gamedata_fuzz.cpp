// The player-data record mapping from hostile bytes (the graph reader and, past it, the matching of
// members to the record's fields): a record or an error, never a crash; an accepted record writes a
// file that reads back to the same record and the same bytes, and its JSON form reads back too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/json/Record.h"
#include "services/GameDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static services::GameData record;
    static nrbf::Graph graph;
    record = services::GameData{};
    if (!services::DecodeGameData(std::span(data, size), record, graph)) return 0;
    const std::vector<std::uint8_t> written = services::EncodeGameData(record);
    auto again = services::DecodeGameData(written);
    if (!again || !(*again == record)) __builtin_trap();
    if (services::EncodeGameData(*again) != written) __builtin_trap();
    auto fromJson = engine::RecordFromText<services::GameData>(engine::RecordToText(record));
    if (!fromJson) __builtin_trap();
    return 0;
}
