#pragma once
// Scene and prefab documents: JSON object trees.
//
//   {"name": "MenuScene",
//    "objects": [
//      {"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//       "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//       "components": [{"type": "Canvas", "sortingOrder": 1},
//                      {"type": "MenuHandler", "enabled": true, "loadingPage": "/Canvas/Loading"}],
//       "children": [ ... ]},
//      {"prefab": "Bike", "name": "Bike_h1_b1", "transform": {...},
//       "overrides": {"": {"Bike_Trig": {"hero": 1}}, "FrontWheel": {"active": false, "SphereCollider":
//       {"radius": 0.4}}}, "children": [ ... added below the prefab's root ... ]}]}
//
// A component's fields sit beside its "type"; a field whose own name is "type" (a light's kind, say)
// goes in a "fields" object instead: {"type": "Light", "fields": {"type": 1}}.
// A prefab document is {"name": "Bike", "root": {object}} under assets/prefabs/. Transform values
// are local; rotations are Euler degrees. Object references are absolute paths in the scene (a prefab
// refers to its own objects with paths that start at its root's name: "/Bike/FrontWheel" — they are
// re-rooted where the prefab lands). Every error names the document, the object path and the field,
// and nothing of a failed build stays in the world.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

class World;
class GameObject;
class Transform;

struct BuildOptions {
    std::string document;    // for error messages: "scenes/MenuScene.json"
    std::string assetsDir;   // prefabs are read from assetsDir/prefabs/<name>.json
    std::string selfPrefix;  // paths under this prefix mean the build's own first object
};

// Parses document text; the error names the document and the position.
Result<nlohmann::json> ParseDocument(const std::string& text, const std::string& document);
Result<nlohmann::json> ReadDocument(const std::string& path, const std::string& document);
// The same, parsed once while the file stays as it was (same file, size and modification time): every
// level start reads the same scene document, and each of its bike templates the same prefab.
Result<std::shared_ptr<const nlohmann::json>> ReadDocumentShared(const std::string& path,
                                                                 const std::string& document);
// Reads a document and the prefabs it names (and theirs) into that store ahead of their build, on
// whatever thread calls it; a failure is left for the build to meet and report. Returns the sound
// clips ("clip:" names) those documents name.
std::vector<std::string> PrefetchDocument(const std::string& path, const std::string& document,
                                          const std::string& assetsDir);
// PrefetchDocument of assets/scenes/<scene>.json and the clips it names read into the clip library,
// on a thread of its own (set the library's root first); waited for when this goes.
class DocumentPrefetch {
public:
    DocumentPrefetch(std::string assetsDir, std::string scene);
    ~DocumentPrefetch();
    DocumentPrefetch(const DocumentPrefetch&) = delete;
    DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;

private:
    std::thread thread_;
};

// Builds the document's objects into the world. The objects wake (Awake/OnEnable) only when the
// caller closes the world's batch, so a failed build can be taken back before any code ran.
// On failure everything built so far is destroyed and the error returned.
Result<std::vector<GameObject*>> BuildObjects(World& world, const nlohmann::json& objects,
                                              const BuildOptions& options, Transform* parent = nullptr);

// One object and its subtree as document JSON (what Instantiate copies).
nlohmann::json SerializeObject(const GameObject& go);

// Copies an object (with its components' fields and children) under the name "<name>(Clone)";
// references into the copied subtree point at the copy's own objects.
GameObject* Instantiate(World& world, const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(World& world, const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Builds a prefab by name ("Bike" or "prefab:Bike") at a pose; null (and one error line) on failure.
GameObject* InstantiatePrefab(World& world, const std::string& prefab, const std::string& assetsDir,
                              Transform* parent = nullptr);

}  // namespace engine
