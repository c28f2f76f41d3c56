/*
 * Plays a games service from a folder on disk and a set of scripted outcomes. Each service call is
 * first recorded; sign-in and saved-game calls then fix their result at once and leave the
 * callback in later_, which the end-of-frame hook ticks by the frame's game time. File changes
 * therefore happen at the call, and only the answer is delayed. An "ask" sign-in is the exception:
 * its callback waits in asking_ until Answer is called by the picker or by the driver command.
 * SetScript replaces the outcomes that later calls read, and State reports the result as JSON.
 */
#include "platform/GamesStandIn.h"

#include <filesystem>
#include <fstream>

#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/NativePluginStandIn.h"

namespace platform {
namespace {

constexpr std::size_t kMaxCallsHeld = 20000;
constexpr std::size_t kMaxSavedBytes = 3 * 1024 * 1024;  // the service's own limit for one saved game

std::optional<ports::SavedGameStatus> ParseStatus(const std::string& s) {
    using S = ports::SavedGameStatus;
    // Matches against SavedGameStatusName, so the words a script accepts are the ones that
    // function returns for these five values; other text gives nullopt.
    for (S v : {S::Success, S::Timeout, S::InternalError, S::AuthenticationError, S::BadInputError})
        if (s == ports::SavedGameStatusName(v)) return v;
    return std::nullopt;
}

std::optional<ports::SignInStatus> ParseSignIn(const std::string& s) {
    if (s == "success") return ports::SignInStatus::Success;
    if (s == "internal") return ports::SignInStatus::InternalError;
    if (s == "cancelled") return ports::SignInStatus::Canceled;
    return std::nullopt;
}

// A saved game's name becomes a file name: letters, digits, "_" and "-" only.
bool IsSafeName(const std::string& name) {
    // A slash or a dot is refused too, so PathOf names a file directly in the saved folder: "../x"
    // fails at its first character. The length may be 1 to 64.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

std::string TextOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

GamesStandIn::GamesStandIn(engine::World& world, std::string folder) : folder_(std::move(folder)) {
    // The hook keeps `this`, so this object has to live as long as the world runs its frames.
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Tick(engine::Time::deltaTime); });
}

void GamesStandIn::Record(Json line) {
    {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        // The file is opened and closed for each call, so a line is handed to the system before
        // the game goes on. Text that is not valid UTF-8 gets replacement characters, because dump
        // would otherwise throw.
        std::ofstream(folder_ + "/calls.jsonl", std::ios::app)
            << line.dump(-1, ' ', true, Json::error_handler_t::replace) << "\n";
    }
    calls_.push_back(std::move(line));
    // Drops the older half in one go rather than one entry per call: at 20001 entries the first
    // 10000 are erased and 10001 stay. The file keeps the full list.
    if (calls_.size() > kMaxCallsHeld) calls_.erase(calls_.begin(), calls_.begin() + kMaxCallsHeld / 2);
}

std::string GamesStandIn::PathOf(const std::string& name) const {
    return folder_ + "/saved/" + name + ".data";
}

std::optional<std::vector<std::uint8_t>> GamesStandIn::SavedBytes(const std::string& name) const {
    if (!IsSafeName(name)) return std::nullopt;
    std::ifstream in(PathOf(name), std::ios::binary);
    // A bad name and a file that cannot be opened both give nullopt, while an empty file gives an
    // empty vector.
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool GamesStandIn::WriteSaved(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder_ + "/saved", ec);
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes buffered bytes out so that a failed write shows here. A failed open ends
    // here as well, since the stream stays in its failed state.
    if (out.flush()) return true;
    engine::Log::Error("games stand-in") << PathOf(name) << ": cannot write the saved game";
    return false;
}

void GamesStandIn::SetDebugLogging(bool on) {
    Record({{"call", "debugLogging"}, {"on", on}});
}

void GamesStandIn::Authenticate(SignInCallback answer) {
    Record({{"call", "authenticate"}});
    if (signin_ == "ask") {
        asking_.push_back(std::move(answer));
        // The device's account picker: a person answers it on the overlay.
        if (dialogs_ && dialogId_ == 0) {
            NativeDialog picker{"Sign in", "Sign in to the games service to keep scores and achievements?",
                                "Sign in", "Cancel",
                                true,      {},
                                0};
            picker.answered = [this](bool yes) {
                // Cleared before Answer runs, so that Answer does not try to close the dialog that
                // is being answered.
                dialogId_ = 0;
                (void)Answer(yes ? "success" : "cancelled");
            };
            dialogId_ = dialogs_->ShowDialog(std::move(picker));
        }
        return;
    }
    // The dereference relies on signin_ holding "ask" or a word ParseSignIn knows. SetScript
    // checks this before it stores the value, and "ask" has already returned above.
    const ports::SignInStatus status = *ParseSignIn(signin_);
    // The status is captured now, so a script set during the latency does not change an answer on
    // its way. signedIn_ changes with the delivery, not with the request.
    later_.Add(latency_, [this, answer = std::move(answer), status] {
        signedIn_ = status == ports::SignInStatus::Success;
        if (answer) answer(status);
    });
}

engine::Result<void> GamesStandIn::Answer(const std::string& outcome) {
    auto status = ParseSignIn(outcome);
    if (!status)
        return engine::Fail("games answer: expected success, internal or cancelled, got \"" +
                            outcome.substr(0, 40) + "\"");
    if (asking_.empty()) return engine::Fail("games answer: no sign-in is waiting for one");
    if (dialogs_ && dialogId_ != 0) dialogs_->CloseDialog(dialogId_);
    dialogId_ = 0;
    // The callbacks are moved out and the sign-in state is settled before any of them runs. A
    // callback that calls Authenticate again then adds to a fresh asking_ instead of the vector
    // being looped over.
    std::vector<SignInCallback> waiting = std::move(asking_);
    asking_.clear();
    signedIn_ = *status == ports::SignInStatus::Success;
    for (auto& answer : waiting)
        if (answer) answer(*status);
    return engine::Ok();
}

void GamesStandIn::ShowLeaderboard(const std::string& id) {
    Record({{"call", "showLeaderboard"}, {"id", id}});
}

void GamesStandIn::ShowAchievements() {
    Record({{"call", "showAchievements"}});
}

void GamesStandIn::ReportScore(const std::string& id, std::int64_t score) {
    Record({{"call", "reportScore"}, {"id", id}, {"score", score}});
}

void GamesStandIn::ReportProgress(const std::string& id, double progress) {
    Record({{"call", "reportProgress"}, {"id", id}, {"progress", progress}});
}

void GamesStandIn::Increment(const std::string& id, int steps) {
    Record({{"call", "increment"}, {"id", id}, {"steps", steps}});
}

void GamesStandIn::OpenSavedGame(const std::string& name, StatusCallback answer) {
    Record({{"call", "open"}, {"name", name}});
    // The scripted outcome counts only for an acceptable name; any other name answers
    // BadInputError whatever the script says.
    ports::SavedGameStatus status = IsSafeName(name) ? open_ : ports::SavedGameStatus::BadInputError;
    if (status == ports::SavedGameStatus::Success) {
        // A conflict resolves to the most recently saved version; the others are recorded as resolved.
        if (auto it = conflicts_.find(name); it != conflicts_.end() && !it->second.empty()) {
            std::vector<Version> versions = std::move(it->second);
            // The conflict is used up by this open, so the next one finds the resolved file. An
            // open scripted to fail skips this block and leaves the conflict for a later success.
            conflicts_.erase(it);
            // Newest first, with ties kept in script order. For versions saved at 5, 9 and 9, the
            // first 9 is written to disk, then the other 9 and the 5 go to resolved_.
            std::stable_sort(versions.begin(), versions.end(),
                             [](const Version& a, const Version& b) { return a.saved > b.saved; });
            WriteSaved(name, {versions.front().data.begin(), versions.front().data.end()});
            for (std::size_t i = 1; i < versions.size(); ++i)
                resolved_.push_back(
                    {{"name", name}, {"data", versions[i].data}, {"saved", versions[i].saved}});
        }
    }
    later_.Add(latency_, [answer = std::move(answer), status] {
        if (answer) answer(status);
    });
}

void GamesStandIn::ReadSavedGame(const std::string& name, ReadCallback answer) {
    Record({{"call", "read"}, {"name", name}});
    ports::SavedGameStatus status = IsSafeName(name) ? read_ : ports::SavedGameStatus::BadInputError;
    std::vector<std::uint8_t> bytes;
    // A game that does not exist reads as Success with no bytes. The bytes are taken at the call,
    // so a commit made during the latency does not show in this answer.
    if (status == ports::SavedGameStatus::Success)
        bytes = SavedBytes(name).value_or(std::vector<std::uint8_t>{});
    // `mutable` lets the callback receive the captured bytes by move instead of by copy.
    later_.Add(latency_, [answer = std::move(answer), status, bytes = std::move(bytes)]() mutable {
        if (answer) answer(status, std::move(bytes));
    });
}

void GamesStandIn::CommitSavedGame(const std::string& name, std::vector<std::uint8_t> bytes,
                                   StatusCallback answer) {
    Record({{"call", "commit"}, {"name", name}, {"bytes", bytes.size()}});
    ports::SavedGameStatus status = commit_;
    // These checks override the scripted status. The limit is inclusive: 3145728 bytes pass and
    // one more is BadInputError.
    if (!IsSafeName(name) || bytes.size() > kMaxSavedBytes) status = ports::SavedGameStatus::BadInputError;
    if (status == ports::SavedGameStatus::Success) {
        // The file is written before the answer is queued, so a read made during the latency
        // already finds it. commits_ counts successful writes only; scripted failures leave both
        // file and count alone.
        if (WriteSaved(name, bytes))
            ++commits_[name];
        else
            status = ports::SavedGameStatus::InternalError;
    }
    later_.Add(latency_, [answer = std::move(answer), status] {
        if (answer) answer(status);
    });
}

// Works in two passes: every field is parsed into a local first, and members and files are touched
// only once all checks have passed. A new field must keep its checks ahead of that point, or a
// rejected script would be half applied.
engine::Result<void> GamesStandIn::SetScript(const Json& script) {
    if (!script.is_object()) return engine::Fail("games script: expected an object");
    auto statusOf = [&](const char* key, ports::SavedGameStatus& out) -> engine::Result<void> {
        // An absent key leaves `out` at the value it came with, which is the current setting, so a
        // script may change one outcome and keep the rest.
        if (!script.contains(key)) return engine::Ok();
        const Json& v = script[key];
        auto s = v.is_string() ? ParseStatus(v.get<std::string>()) : std::nullopt;
        if (!s)
            return engine::Fail(std::string("games script: ") + key +
                                ": expected success, timeout, internal, auth or bad_input");
        out = *s;
        return engine::Ok();
    };
    // Unknown keys are refused so that a misspelt one, such as "sign_in", is reported instead of
    // silently having no effect.
    for (const auto& [key, value] : script.items())
        if (key != "signin" && key != "open" && key != "read" && key != "commit" && key != "latency" &&
            key != "saved" && key != "conflict")
            return engine::Fail("games script: unknown field \"" + key +
                                "\" (signin, open, read, commit, latency, saved, conflict)");
    std::string signin = signin_;
    if (script.contains("signin")) {
        const Json& v = script["signin"];
        if (!v.is_string() || (v != "ask" && !ParseSignIn(v.get<std::string>())))
            return engine::Fail("games script: signin: expected success, internal, cancelled or ask");
        signin = v.get<std::string>();
    }
    auto open = open_, read = read_, commit = commit_;
    if (auto r = statusOf("open", open); !r) return r;
    if (auto r = statusOf("read", read); !r) return r;
    if (auto r = statusOf("commit", commit); !r) return r;
    double latency = latency_;
    if (script.contains("latency")) {
        const Json& v = script["latency"];
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
            return engine::Fail("games script: latency: expected seconds from 0 to 3600");
        latency = v.get<double>();
    }
    std::map<std::string, std::optional<std::string>> saved;
    if (script.contains("saved")) {
        if (!script["saved"].is_object())
            return engine::Fail("games script: saved: expected {name: text or null}");
        for (const auto& [name, v] : script["saved"].items()) {
            if (!IsSafeName(name))
                return engine::Fail("games script: saved: \"" + name.substr(0, 64) +
                                    "\" is no saved-game name");
            if (!v.is_string() && !v.is_null())
                return engine::Fail("games script: saved: " + name + ": expected text or null");
            // nullopt stands for null and means that the file is to be removed; empty text writes
            // an empty file instead.
            saved[name] = v.is_null() ? std::nullopt : std::optional<std::string>(v.get<std::string>());
        }
    }
    std::map<std::string, std::vector<Version>> conflicts;
    if (script.contains("conflict")) {
        if (!script["conflict"].is_object())
            return engine::Fail("games script: conflict: expected {name: [{data, saved}]}");
        for (const auto& [name, list] : script["conflict"].items()) {
            if (!IsSafeName(name) || !list.is_array())
                return engine::Fail("games script: conflict: " + name.substr(0, 64) + ": expected a list");
            // An empty list creates no entry in `conflicts`, so a conflict already pending for
            // that name stays as it is.
            for (const Json& v : list) {
                if (!v.is_object() || !v.contains("data") || !v["data"].is_string() || !v.contains("saved") ||
                    !v["saved"].is_number())
                    return engine::Fail("games script: conflict: " + name +
                                        ": each version needs data (text) and saved (number)");
                conflicts[name].push_back({v["data"].get<std::string>(), v["saved"].get<double>()});
            }
        }
    }
    signin_ = signin;
    open_ = open, read_ = read, commit_ = commit;
    latency_ = latency;
    for (auto& [name, text] : saved) {
        commits_.erase(name);  // a saved game set by the script starts its commit count again
        std::error_code ec;
        if (text)
            WriteSaved(name, {text->begin(), text->end()});
        else
            std::filesystem::remove(PathOf(name), ec);
    }
    // Replaces the pending versions of the names given; conflicts for other names stay.
    for (auto& [name, versions] : conflicts) conflicts_[name] = std::move(versions);
    return engine::Ok();
}

GamesStandIn::Json GamesStandIn::State() const {
    Json saved = Json::object();
    std::error_code ec;
    // The error code keeps a missing folder from throwing: before the first save the loop just has
    // nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/saved", ec)) {
        if (entry.path().extension() != ".data") continue;
        const std::string name = entry.path().stem().string();
        auto bytes = SavedBytes(name);
        auto it = commits_.find(name);
        saved[name] = {{"data", bytes ? TextOf(*bytes) : ""},
                       {"commits", it == commits_.end() ? 0 : it->second}};
    }
    return {{"calls", calls_},       {"signedIn", signedIn_},      {"saved", saved},
            {"resolved", resolved_}, {"asking", !asking_.empty()}, {"folder", folder_}};
}

void AddGamesCommands(engine::Driver& driver, GamesStandIn& standIn) {
    driver.AddCommand("games", "games-service calls, sign-in and saved games; \"script\" sets later outcomes",
                      [&standIn](const engine::Driver::Json& r) -> engine::Result<engine::Driver::Json> {
                          // The script is applied before the answer, and the state is read last,
                          // so the reply shows the effect of both. If the answer fails, the script
                          // set by the same request remains in force.
                          if (r.contains("script"))
                              if (auto set = standIn.SetScript(r["script"]); !set)
                                  return engine::Fail(set.error());
                          if (r.contains("answer")) {
                              if (!r["answer"].is_string())
                                  return engine::Fail("games answer: expected text");
                              if (auto a = standIn.Answer(r["answer"].get<std::string>()); !a)
                                  return engine::Fail(a.error());
                          }
                          return standIn.State();
                      });
}

}  // namespace platform
