#pragma once
// Holds the two configuration records. At start-up, when online, the base record is replaced once by the
// document at the facade's BaseDataURL, or by the built-in copy among the assets when the download gets
// no answer; then the fixed ad setup is laid over it and the facade goes on (OnServerDataLoaded). The
// common record keeps the scene's values. Nothing is cached between runs.
#include <filesystem>
#include <string>

#include "engine/Component.h"
#include "sdk/BaseData.h"
#include "sdk/CommonData.h"

namespace engine {
class Registry;
}

namespace sdk {

class ServerDataHandler : public engine::Behaviour {
public:
    ::sdk::CommonData CommonData;
    ::sdk::BaseData BaseData;
    bool isInitilized = false;  // loading has finished, whatever its outcome
    static ServerDataHandler* Instance;
    std::string CommomDataFileName;  // not read
    std::string BaseDataFileName;    // base name of the built-in copy: assets/<name>.txt

    // The load; the facade runs it as a timed step. Ends by calling the facade's OnServerDataLoaded once,
    // whatever happened on the way.
    engine::Coroutine LoadServerData();

    // The built-in copy's file in the assets folder.
    std::filesystem::path BuiltInCopyPath() const;
    // Replaces BaseData with the document in text (absent keys at their defaults). Text that is not a
    // base document leaves BaseData as it was and logs one error line naming where it came from.
    bool ApplyDocument(const std::string& text, const std::string& source);
    // The ad networks and walks every build uses, whatever the document says.
    static void ApplyFixedAdSetup(::sdk::BaseData& data);

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace sdk
