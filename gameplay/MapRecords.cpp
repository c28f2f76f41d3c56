/*
 * Reads a JSON object by passing each of its values to the reader listed under the same key, and
 * stops at the first error.
 */
#include "gameplay/MapRecords.h"

#include <cstring>
#include <string>

namespace engine {

Result<void> ReadRecord(const nlohmann::json& j, std::initializer_list<RecordKey> keys) {
    if (!j.is_object()) return TypeError("record {key: value}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const RecordKey* key = nullptr;
        for (const RecordKey& k : keys)
            if (it.key() == k.first) key = &k;
        if (!key) return Fail(it.key() + ": unknown key");
        // Readers write straight into the record, so keys read before a failure keep their new
        // values. The key name is put in front of the error.
        if (auto r = key->second(it.value()); !r) return Fail(it.key() + ": " + r.error());
    }
    return Ok();
}

}  // namespace engine
