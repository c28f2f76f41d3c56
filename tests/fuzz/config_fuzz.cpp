// The configuration documents from hostile bytes: a record or an error naming the key, never a crash;
// what reads writes back to text that reads to the same record. The direct reader and writer agree with
// the tree's: the direct reader never accepts what the tree refuses and reads the same record, and the
// direct text is the tree's dump byte for byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json/Record.h"
#include "sdk/BaseData.h"
#include "sdk/CommonData.h"

template <typename T>
void RoundTrip(std::string_view text) {
    T viaTree{}, direct{};
    const bool treeRead = engine::RecordFromTextViaTree(text, viaTree).ok();
    if (engine::ReadRecordTextFast(text, direct) && (!treeRead || !(direct == viaTree))) __builtin_trap();
    if (treeRead)
        for (bool ascii : {false, true})
            if (engine::WriteRecordText(viaTree, ascii) !=
                engine::RecordToJson(viaTree).dump(-1, ' ', ascii,
                                                   nlohmann::ordered_json::error_handler_t::replace))
                __builtin_trap();
    auto record = engine::RecordFromText<T>(text);
    if (!record) return;
    auto again = engine::RecordFromText<T>(engine::RecordToText(*record));
    if (!again || engine::RecordToText(*again) != engine::RecordToText(*record)) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<sdk::BaseData>(text);
    RoundTrip<sdk::CommonData>(text);
    return 0;
}
