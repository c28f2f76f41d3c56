// Scene documents from hostile bytes: parse, build into a world, never crash, leave nothing behind on
// failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/World.h"

namespace {

// Offers fields of several kinds (numbers, text, a list, an object reference, a vector) so that a
// document naming "Probe" can reach the conversion of each kind.
class Probe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    std::vector<int> list;
    engine::ObjectRef target;
    engine::Vector3 offset;
    static void Register(engine::Registry& r) {
        r.Class<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("list", &Probe::list)
            .Field("target", &Probe::target)
            .Field("offset", &Probe::offset);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool once = [] {
        engine::Log::SetConsole(nullptr, nullptr);
        return true;
    }();
    (void)once;
    engine::Registry registry;
    Probe::Register(registry);
    engine::World world(registry);
    auto doc = engine::ParseDocument(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!doc) return 0;
    // Objects may sit under "objects" or be the document itself. Both branches are lvalues of the
    // same type, so the reference binds into doc without a copy and doc must outlive it.
    const nlohmann::json& objects = doc->is_object() && doc->contains("objects") ? (*doc)["objects"] : *doc;
    auto built = engine::BuildObjects(world, objects, engine::BuildOptions{"fuzz.json", "/nonexistent", ""});
    if (!built && !world.roots().empty()) __builtin_trap();  // a failed build must leave nothing
    // The result is thrown away: serializing is done to run the writer over whatever field values
    // the bytes produced.
    if (built)
        for (engine::GameObject* g : *built) (void)engine::SerializeObject(*g);
    engine::Log::Clear();
    return 0;
}
