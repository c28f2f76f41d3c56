#pragma once
// A model read from a glTF 2.0 binary (.glb): its node tree flattened into parts. Each part is one
// node that carries a mesh, with the node's placement in model space and its triangles in the node's
// own space, so a renderer can move a part (a wheel turning) without touching its vertices. Nodes
// without meshes are kept too, by name, as rig points (a seat, a wheel hub, a hand).
//
// glTF files are right-handed; the game's world is left-handed with +X right, +Y up and +Z forward.
// The reader mirrors X (and the triangles' winding with it), so a file whose front faces +Z and whose
// up is +Y, as the format asks, stands the right way round here. Units are metres.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/media/Texture.h"

namespace engine {

struct ModelVertex {
    Vector3 position;
    Vector3 normal;
    Color color;  // the material's base colour × the vertex colour, when the file has one
    // The material's emissive colour: light of its own, shown as much as the scene's sky lets it
    // (lit windows and lamp heads at night). Black for most parts.
    Color emissive{0, 0, 0, 1};
    float u = 0, v = 0;  // where the part's base colour texture is read (repeating past 0..1)
};

struct ModelMesh {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    // A skinned mesh: per vertex up to four joints (indices into its node's skin) and their weights,
    // summing to 1; its vertices are in the model's space at the bind pose. Empty for a rigid part.
    std::vector<std::array<std::uint8_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    bool skinned() const { return !joints.empty(); }
    float boundingRadius = 0;      // around the part's own origin
    int texture = -1;              // index into Model::textures: the base colour texture
    Vector3 boundsMin, boundsMax;  // in the part's own space
};

// A node's placement: translation, rotation and scale, as glTF stores them (here in game axes).
struct ModelPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

struct ModelNode {
    std::string name;
    int parent = -1;  // index into nodes, -1 for a root
    ModelPose local;
    int mesh = -1;  // index into meshes, -1 for a bare rig point
    int skin = -1;  // index into skins when the mesh is skinned
};

// The joints a skinned mesh follows: model nodes, and each one's inverse bind matrix (model space at
// the bind pose into the joint's own space; column-major, game axes). A vertex goes where its joints'
// (joint's placement now × inverse bind) take it, weighted.
struct ModelSkin {
    static constexpr std::size_t kMaxJoints = 32;  // what the skinning shader holds
    std::vector<int> joints;
    std::vector<std::array<float, 16>> inverseBind;
};

// One animated property of one node: keys at times, interpolated linearly (rotations by slerp) or
// held until the next key (step).
enum class ChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int node = -1;  // index into Model::nodes
    ChannelPath path = ChannelPath::Rotation;
    bool step = false;
    std::vector<float> times;   // seconds, never decreasing
    std::vector<float> values;  // per key 3 floats (translation, scale) or 4 (rotation x, y, z, w), game axes
};

// An animation clip as the file names it ("Walk"); it loops over its duration.
struct ModelClip {
    std::string name;
    float duration = 0;  // the last key's time
    std::vector<ModelChannel> channels;
};

struct Model {
    std::string name;
    std::vector<ModelNode> nodes;  // parents before their children
    std::vector<ModelMesh> meshes;
    std::vector<ModelClip> clips;
    std::vector<ModelSkin> skins;
    // Base colour pictures the file carries, decoded (RGBA, top row first). Shared, so a renderer can
    // hold one while it is on the GPU.
    std::vector<std::shared_ptr<const Texture>> textures;
    Vector3 boundsMin, boundsMax;  // of every vertex at the nodes' rest placement, in model space

    int FindNode(std::string_view nodeName) const;               // -1 when there is none
    const ModelClip* FindClip(std::string_view clipName) const;  // null when there is none
    // Every node's placement `time` seconds into the clip (wrapped into its loop): the clip's keys
    // where it has a channel, the node's rest placement elsewhere. `poses` gets one per node.
    void SampleClip(const ModelClip& clip, float time, std::vector<ModelPose>& poses) const;
    // A point of the node's own space (its origin by default) in model space, at rest.
    Vector3 NodePoint(int node, Vector3 local = {}) const;
};

// Reads a .glb held in memory. Anything missing, out of range or not understood is an error naming
// what was wrong; a file is never half read.
Result<Model> ReadGlb(std::span<const std::uint8_t> bytes, std::string name);

}  // namespace engine
