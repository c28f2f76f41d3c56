/*
 * Holds typed key-value preferences in memory and stores them in one checksummed binary file. Open
 * fills the map through ReadFile and Decode; the getters and setters then work on memory alone,
 * and Save or SaveIfChanged writes a snapshot through Encode. A save goes to a temporary file that
 * is renamed over the real one, so a failed write leaves the old file as it was. All calls share
 * one state and one mutex, and an empty path in that state means that saving is switched off.
 */
#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <variant>

#include "engine/DiskSync.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'H', 'R', 'P', 'F'};
constexpr std::uint32_t kVersion = 1;
// A preference file is a few kilobytes; anything this large is not one of ours.
constexpr std::size_t kMaxFileBytes = 64u << 20;

using Value = std::variant<std::int32_t, float, std::string>;

// The mutex guards every other field. It is not recursive, so helpers that take the state as a
// parameter expect it to be locked already.
struct PrefsState {
    std::mutex mutex;
    // Being ordered, the map makes Encode write the same bytes for the same contents; std::less<>
    // lets a string_view be looked up without building a string.
    std::map<std::string, Value, std::less<>> values;
    std::string path;
    bool dirty = false;
    // Lets a run of failed saves log one error rather than one per attempt.
    bool lastSaveFailed = false;
    std::function<void()> beforeRename;
};

PrefsState& State() {
    // Never deleted, so calls made while the process shuts down still find a live state.
    static PrefsState* s = new PrefsState();
    return *s;
}

// The common reflected CRC-32, one table lookup per byte. The table is built on the first call,
// and the language makes that initialization thread-safe. Empty input gives 0.
std::uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Writes the lowest byte first whatever the machine's own byte order, so 12 becomes 0C 00 00 00.
// GetU32 reads the same order.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must make sure that four bytes exist from `at` on; nothing is checked here. Going
// through unsigned char keeps bytes of 0x80 and above from being sign-extended over the higher
// ones.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// The length goes first, so strings may contain any byte, zero included: "ab" becomes 02 00 00 00
// 61 62.
void PutBytes(std::string& out, std::string_view s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// The folder to sync after a rename: "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string Dir(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may accept only part of the data, so the loop goes on with the rest. On failure
        // errno is left for the caller's message.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Renames without ever replacing an existing file; falls back to link+unlink where the filesystem
// lacks RENAME_NOREPLACE.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the flag is unsupported. Any other, EEXIST above all, goes
    // back to the caller in errno, and Open uses it to try the next name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // link fails with EEXIST when the target exists, so the fallback does not overwrite anything
    // either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Failed: the bytes are there but are no store (damaged). Unreachable: the file is there but cannot
// be opened or is no regular file; its contents may be fine.
enum class ReadOutcome { Ok, Missing, Failed, Unreachable };

ReadOutcome ReadFile(const std::string& path, std::string& out, std::string& error) {
    // Non-blocking, so that a FIFO in the file's place cannot hold start-up; refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        error = "cannot open: " + ErrnoText();
        return ReadOutcome::Unreachable;
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file checked is the very file read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return ReadOutcome::Unreachable;
    }
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read: " + ErrnoText();
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        // Tested after each chunk, so memory stays bounded even if the file grows while it is
        // being read.
        if (out.size() > kMaxFileBytes) {
            error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
            ::close(fd);
            return ReadOutcome::Failed;
        }
    }
    ::close(fd);
    return ReadOutcome::Ok;
}

std::vector<PrefEntry> Snapshot(const PrefsState& s) {
    std::vector<PrefEntry> out;
    out.reserve(s.values.size());
    for (const auto& [key, value] : s.values) {
        PrefEntry e;
        e.key = key;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            e.type = PrefType::Int;
            e.intValue = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            e.type = PrefType::Float;
            e.floatValue = *f;
        } else {
            e.type = PrefType::String;
            e.stringValue = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Floats are compared by their bits. Storing the same NaN again is then no change, though NaN
// never equals itself, while going from 0.0 to -0.0 is one.
bool SameValue(const Value& a, const Value& b) {
    // A new type counts as a change even if the number is the same, as with int 1 and float 1.0.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

void Store(std::string_view key, Value v) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(v));
        // Set only when something really changed, so storing the same value each frame does not
        // make SaveIfChanged write.
        s.dirty = true;
    } else if (!SameValue(it->second, v)) {
        it->second = std::move(v);
        s.dirty = true;
    }
}

template <typename T>
T Lookup(std::string_view key, T defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // Values are not converted between types: a key stored as int 3 gives GetFloat its default.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// Called with the lock held.
Result<void> SaveLocked(PrefsState& s) {
    // With no path this reports success without writing, and dirty stays as it was.
    if (s.path.empty()) return Ok();
    const std::string bytes = PlayerPrefs::Encode(Snapshot(s));
    // Sits beside the real file, so the rename stays within one folder and can replace the file in
    // a single step.
    const std::string tmp = s.path + ".tmp";
    auto fail = [&](const std::string& what) -> Result<void> {
        const std::string message = "prefs: " + s.path + ": " + what;
        if (!s.lastSaveFailed) Log::Error("prefs") << message;
        s.lastSaveFailed = true;
        return Fail(message);
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp + ": " + ErrnoText());
    // Both steps must succeed before the rename below, so the old file is not replaced by one
    // whose writing failed.
    if (!WriteAll(fd, bytes) || SyncSave(fd) != 0) {
        // Taken first, because close and unlink may overwrite errno.
        const std::string why = ErrnoText();
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp + ": " + why);
    }
    // close can still report a write error that was held back until now, so its result counts as
    // well.
    if (::close(fd) != 0) {
        const std::string why = ErrnoText();
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp + ": " + why);
    }
    // Runs with the mutex held, so a hook that calls a locking PlayerPrefs method would deadlock.
    // At this point the temporary file is complete and the old file still stands.
    if (s.beforeRename) s.beforeRename();
    if (::rename(tmp.c_str(), s.path.c_str()) != 0) {
        const std::string why = ErrnoText();
        ::unlink(tmp.c_str());
        return fail("cannot replace the file: " + why);
    }
    // The rename itself is durable only once the folder is synced.
    const int dirFd = SyncSaves() ? ::open(Dir(s.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    // If the folder cannot be opened the sync is skipped and the save still counts as done, since
    // the rename has already happened.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (s.lastSaveFailed) Log::Info("prefs") << "prefs: " << s.path << ": saved again";
    s.lastSaveFailed = false;
    // Cleared only after the rename, so a failed save leaves the flag as it was and SaveIfChanged
    // tries again.
    s.dirty = false;
    return Ok();
}

}  // namespace

const char* PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "int";
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Lookup<std::int32_t>(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store(key, static_cast<std::int32_t>(value));
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Lookup<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Lookup<std::string>(key, std::string(defaultValue));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

// Writes even when nothing has changed, unlike SaveIfChanged.
Result<void> PlayerPrefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return SaveLocked(s);
}

Result<void> PlayerPrefs::SaveIfChanged() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.dirty) return Ok();
    return SaveLocked(s);
}

bool PlayerPrefs::Changed() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.dirty;
}

void PlayerPrefs::Open(const std::string& path) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // Whatever was in memory is dropped without being saved, so unsaved changes to an earlier file
    // must be written before Open is called.
    s.values.clear();
    s.path = path;
    s.dirty = false;
    s.lastSaveFailed = false;
    // A leftover temporary file means a save died before its rename; the file itself is intact.
    ::unlink((path + ".tmp").c_str());

    std::string bytes, error;
    const ReadOutcome read = ReadFile(path, bytes, error);
    // The path is kept, so the first save creates the file.
    if (read == ReadOutcome::Missing) return;
    if (read == ReadOutcome::Unreachable) {
        // Not damaged, only out of reach: the player's progress may be in there, so it stays put and
        // this run never writes over it.
        Log::Error("prefs") << "prefs: " << path << ": " << error
                            << "; left in place, starting with empty preferences that will not be saved";
        s.path.clear();
        return;
    }
    if (read == ReadOutcome::Ok) {
        // Decode returns either all entries or an error, so a damaged file never fills the map
        // halfway.
        Result<std::vector<PrefEntry>> entries = Decode(bytes);
        if (entries) {
            for (PrefEntry& e : *entries) {
                Value v;
                if (e.type == PrefType::Int)
                    v = e.intValue;
                else if (e.type == PrefType::Float)
                    v = e.floatValue;
                else
                    v = std::move(e.stringValue);
                // If a file holds the same key twice, the later entry wins.
                s.values.insert_or_assign(std::move(e.key), std::move(v));
            }
            return;
        }
        error = entries.error();
    }
    // Each damaged file gets a name of its own: if ".corrupt-1" is taken, ".corrupt-2" is tried.
    // Once the move succeeds the path is free, and later saves write a new file there.
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (RenameNoReplace(path, aside)) {
            Log::Error("prefs") << "prefs: " << path << ": " << error << "; set aside as " << aside
                                << ", starting with empty preferences";
            return;
        }
        if (errno != EEXIST) break;
    }
    // The evidence could not be moved: keep it, and never write over it in this run.
    Log::Error("prefs") << "prefs: " << path << ": " << error << "; cannot set it aside (" << ErrnoText()
                        << "), starting with empty preferences that will not be saved";
    // From here on SaveLocked returns early, which is what keeps the damaged file untouched.
    s.path.clear();
}

std::vector<PrefEntry> PlayerPrefs::All() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return Snapshot(s);
}

std::string PlayerPrefs::Path() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

// Does not save; pending changes are lost unless Save was called before. The test hook stays set.
void PlayerPrefs::Close() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.path.clear();
    s.dirty = false;
    s.lastSaveFailed = false;
}

void PlayerPrefs::SetBeforeRenameHookForTests(std::function<void()> hook) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.beforeRename = std::move(hook);
}

// Layout: 4 bytes of magic, version, entry count, the entries, then the checksum. An entry is a
// type byte, the key with its length, and the value. One int under the key "a" takes 12 + 1 + 5 +
// 4 + 4 = 26 bytes.
std::string PlayerPrefs::Encode(const std::vector<PrefEntry>& entries) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const PrefEntry& e : entries) {
        // The enum's number goes into the file and Decode expects 1, 2 and 3 for int, float and
        // string, so renumbering PrefType would make existing files unreadable.
        out += static_cast<char>(e.type);
        PutBytes(out, e.key);
        switch (e.type) {
            case PrefType::Int:
                PutU32(out, static_cast<std::uint32_t>(e.intValue));
                break;
            case PrefType::Float: {
                std::uint32_t bits;
                std::memcpy(&bits, &e.floatValue, sizeof bits);
                PutU32(out, bits);
                break;
            }
            case PrefType::String:
                PutBytes(out, e.stringValue);
                break;
        }
    }
    // The checksum is computed before PutU32 appends to the string, so it covers everything except
    // itself.
    PutU32(out, Crc32(out));
    return out;
}

Result<std::vector<PrefEntry>> PlayerPrefs::Decode(std::string_view bytes) {
    constexpr std::size_t kHeader = 12, kTrailer = 4;
    if (bytes.size() < kHeader + kTrailer)
        return Fail("too short (" + std::to_string(bytes.size()) + " bytes)");
    if (bytes.substr(0, 4) != std::string_view(kMagic, 4)) return Fail("not a preferences file");
    const std::uint32_t version = GetU32(bytes, 4);
    if (version != kVersion) return Fail("unsupported version " + std::to_string(version));
    const std::string_view body = bytes.substr(0, bytes.size() - kTrailer);
    // Checked before any entry is parsed, so ordinary damage is reported as such and not as some
    // odd length further on.
    if (GetU32(bytes, body.size()) != Crc32(body)) return Fail("checksum mismatch (truncated or damaged)");

    const std::uint32_t count = GetU32(bytes, 8);
    std::size_t at = kHeader;
    auto take = [&](std::size_t n, const char* what) -> Result<std::string_view> {
        // `at` never passes the end of the body, so the subtraction cannot wrap, whereas at + n
        // could overflow with a large length where size_t is 32 bits.
        if (body.size() - at < n)
            return Fail(std::string(what) + " runs past the end at byte " + std::to_string(at));
        std::string_view v = body.substr(at, n);
        at += n;
        return v;
    };
    auto takeU32 = [&](const char* what) -> Result<std::uint32_t> {
        Result<std::string_view> b = take(4, what);
        if (!b) return Error{b.error()};
        return GetU32(*b, 0);
    };
    std::vector<PrefEntry> out;
    // The count is not used to reserve memory; one that is too large simply fails at the first
    // entry that is not there.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i) + ": ";
        Result<std::string_view> type = take(1, "type");
        if (!type) return Fail(where + type.error());
        Result<std::uint32_t> keyLen = takeU32("key length");
        if (!keyLen) return Fail(where + keyLen.error());
        Result<std::string_view> key = take(*keyLen, "key");
        if (!key) return Fail(where + key.error());
        PrefEntry e;
        e.key = std::string(*key);
        switch (static_cast<unsigned char>((*type)[0])) {
            case 1: {
                Result<std::uint32_t> v = takeU32("int value");
                if (!v) return Fail(where + v.error());
                e.type = PrefType::Int;
                e.intValue = static_cast<std::int32_t>(*v);
                break;
            }
            case 2: {
                Result<std::uint32_t> v = takeU32("float value");
                if (!v) return Fail(where + v.error());
                e.type = PrefType::Float;
                std::memcpy(&e.floatValue, &*v, sizeof(float));
                break;
            }
            case 3: {
                Result<std::uint32_t> len = takeU32("string length");
                if (!len) return Fail(where + len.error());
                Result<std::string_view> v = take(*len, "string");
                if (!v) return Fail(where + v.error());
                e.type = PrefType::String;
                e.stringValue = std::string(*v);
                break;
            }
            default:
                // The size of an unknown type's value cannot be known, so the entry cannot be
                // skipped and the whole file is refused.
                return Fail(where + "unknown type " + std::to_string(static_cast<unsigned char>((*type)[0])));
        }
        out.push_back(std::move(e));
    }
    // Leftover bytes mean that the count and the contents disagree, so the entries read so far are
    // not returned either.
    if (at != body.size()) return Fail(std::to_string(body.size() - at) + " bytes after the last entry");
    return out;
}

}  // namespace engine
