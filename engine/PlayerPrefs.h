#pragma once
// The key-value preference store the game keeps its progress in. Each key holds one int, float or
// string; a read of a missing key, or of a key that holds another type, returns the caller's default
// (so GetInt on a float key is 0 unless told otherwise). Writes are immediate in memory; the frame
// loop calls SaveIfChanged at the end of every frame, and pause and quit call Save.
//
// The file (one per data folder) is ours, little-endian:
//   "HRPF" | u32 version = 1 | u32 entry count |
//   entries: u8 type (1 int, 2 float, 3 string) | u32 key length | key bytes |
//            int32, or float32 bits, or u32 length + bytes |
//   u32 CRC-32 of every byte before it.
// Keys and strings are raw bytes, so any text (tabs, newlines, NULs, any UTF-8) reads back exactly; the
// checksum and the exact-length check catch truncation. Saving writes "<file>.tmp" in the same folder,
// syncs it and renames it over the file, so a crash at any point leaves the old or the new content.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace engine {

enum class PrefType : std::uint8_t { Int = 1, Float = 2, String = 3 };

const char* PrefTypeName(PrefType type);  // "int", "float", "string"

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now (nothing to do before Open). A failure is logged and returned; the values
    // stay in memory and the next save tries again.
    static Result<void> Save();

    // Loads the store from `path` (the file need not exist). A file that cannot be read back is set
    // aside as "<path>.corrupt-<n>" (n = 1, 2, ... never replacing an earlier one), one error line is
    // logged, and the store starts empty. Replaces whatever the store held before.
    static void Open(const std::string& path);
    static Result<void> SaveIfChanged();  // end of frame: saves only after a change
    static bool Changed();                // unsaved changes exist
    static std::vector<PrefEntry> All();  // sorted by key bytes
    static std::string Path();            // empty before Open, and after a file could not be set aside
    // Forgets the file and every value without saving (tests, and a restart in the driver).
    static void Close();

    // Runs after the temporary file is written and synced, before the rename. Lets a test kill the
    // process at the worst moment; empty to clear.
    static void SetBeforeRenameHookForTests(std::function<void()> hook);

    // The file codec, apart from the store so that tests and fuzzers reach it directly.
    static std::string Encode(const std::vector<PrefEntry>& entries);
    static Result<std::vector<PrefEntry>> Decode(std::string_view bytes);
};

}  // namespace engine
