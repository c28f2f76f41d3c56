#pragma once
// The desktop stand-in for the social network's SDK. Every call is recorded (and appended as a JSON
// line to <folder>/calls.jsonl); a script sets how later logins and shares end. Graph requests are
// real GETs to a base address (the content server serves the answers), with the session's token in an
// Authorization header, never in the address. The token is never written anywhere: not to the calls,
// the session file or the driver's answers, which read it masked.
//
// A login scripted "ask" shows a dialog on the native overlay canvas, as the SDK's own login page
// would cover the game; a press on Continue or Cancel, or the driver's "answer", closes it. The
// session (logged in or not, without its token) outlasts the run in <folder>/session.json, as the
// SDK remembers a login.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Refs.h"
#include "engine/Result.h"
#include "platform/LaterQueue.h"
#include "platform/ports/SocialPort.h"

namespace engine {
class Driver;
class World;
class WebRequest;
}  // namespace engine

namespace platform {

class SocialStandIn final : public ports::SocialPort {
public:
    using Json = nlohmann::json;
    static constexpr const char* kDialogPath = "SocialLogin";  // under the native overlay's canvas

    // `graphBase` is the Graph address the requests go to (the `social_graph_url` setting).
    SocialStandIn(engine::World& world, std::string folder, std::string graphBase);
    ~SocialStandIn() override;

    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return loggedIn_; }
    void Init(Done onInitComplete) override;
    void ActivateApp() override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginAnswer answer) override;
    void LogOut() override;
    void SetShareDialogMode(ports::ShareDialogMode mode) override;
    void GraphGet(const std::string& path, GraphCallback answer) override;
    void ShareLink(const std::string& link, const std::string& title, const std::string& description,
                   const std::string& photoLink, ShareCallback answer) override;
    void LogAppEvent(const std::string& name, double valueToSum,
                     const std::map<std::string, int>& parameters) override;

    // Fields: login (success, cancelled, error, ask), loggedIn (a past run's session), token, share
    // (success, cancelled, error), graph (base address), latency (game seconds). A bad field is an
    // error and changes nothing.
    engine::Result<void> SetScript(const Json& script);
    // Ends the login waiting in the "ask" dialog: success, cancelled or error.
    engine::Result<void> Answer(const std::string& outcome);
    // The back key while the login page asks: the login ends cancelled. False when nothing asks.
    bool TakeBackKey();
    Json State() const;
    void Tick(double seconds);

private:
    void Record(Json line);
    void EndLogin(const std::string& outcome, LoginAnswer answer);
    void SaveSession() const;
    void ShowDialog(bool shown);

    engine::World& world_;
    std::string folder_;
    std::string graphBase_;
    std::string login_ = "success";
    std::string share_ = "success";
    std::string token_;  // the session's; never written, logged or answered
    double latency_ = 0;
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::vector<LoginAnswer> asking_;
    std::vector<Json> calls_;
    std::set<std::shared_ptr<engine::WebRequest>> inFlight_;
    LaterQueue later_;
    engine::ObjectRef dialog_;  // built at the first "ask"; lives on across scene loads
};

// {"cmd":"social"}: the state; "script":{...} first sets later outcomes; "answer" ends an "ask".
void AddSocialCommands(engine::Driver& driver, SocialStandIn& standIn);

}  // namespace platform
