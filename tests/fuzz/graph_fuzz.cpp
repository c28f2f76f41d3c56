// The social network's Graph answers from hostile bytes: every reader gives a record or an error,
// never a crash or an exception; an accepted record writes text that reads back to the same record;
// masking the log's copy of an answer is stable (masking it again changes nothing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/GraphRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)services::ReadPictureUrl(text);
    (void)services::ReadName(text);
    if (auto friends = services::ReadFriends(text)) {
        auto again = services::ReadFriends(engine::RecordToText(*friends));
        if (!again || !(*again == *friends)) __builtin_trap();
    }
    int skipped = 0;
    if (auto requests = services::ReadAppRequests(text, &skipped)) {
        for (const auto& r : requests->data)
            if (r.from.id.empty()) __builtin_trap();
        auto again = services::ReadAppRequests(engine::RecordToText(*requests));
        if (!again || !(*again == *requests)) __builtin_trap();
    }
    const std::string masked = services::MaskAccessTokens(text);
    if (services::MaskAccessTokens(masked) != masked) __builtin_trap();
    return 0;
}
