#pragma once
// Skinned models drawn on the GPU: each skinned mesh goes up to a vertex buffer once (bind-pose
// positions, normals, colours, four joints and weights a vertex), and every frame only its joint
// matrices travel. The vertex shader skins and lights each vertex the way the CPU batches light
// theirs (ambient, one directional light, the parts' own glow), and the batches' pixel shaders finish
// it (fog, the sun's shadow), so a skinned hero sits in the scene like everything else.
#include <map>
#include <vector>

#include "engine/Renderer.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshBatcher.h"

namespace engine::render {

struct SkinnedItem {
    ModelPtr model;  // keeps the mesh alive while it is drawn
    const ModelMesh* mesh = nullptr;
    std::vector<Matrix4> joints;  // per skin joint: its world placement now × its inverse bind
    Color color{1, 1, 1, 1};      // the renderer's tint
    int layer = 0;
    bool castShadows = true;
    const std::shared_ptr<const Texture>* texture = nullptr;  // the part's base colour picture
};

class SkinnedMeshes {
public:
    SkinnedMeshes() = default;
    ~SkinnedMeshes();
    SkinnedMeshes(const SkinnedMeshes&) = delete;
    SkinnedMeshes& operator=(const SkinnedMeshes&) = delete;

    // Into the shadow map GlBackend::DrawShadowMap left bound.
    void DrawShadows(const std::vector<SkinnedItem>& items, const Matrix4& lightViewProjection,
                     RenderStats& stats);
    // Into the bound target, after the batches; `shadowMap` 0 draws without shadows.
    // Textured parts take their picture from `gl`'s model textures.
    void Draw(GlBackend& gl, const std::vector<SkinnedItem>& items, const Matrix4& viewProjection,
              const MeshLook& look, const SceneLighting& lighting, std::uint32_t shadowMap,
              std::uint32_t cullingMask, RenderStats& stats);

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        ModelPtr keep;
    };
    bool Ready();
    Buffers& Upload(const SkinnedItem& item);
    void SetJoints(const GlProgram& program, GLint location, const SkinnedItem& item);

    bool tried_ = false, ready_ = false;
    // Indexed by textured * 2 + shadowed.
    GlProgram lit_[4], depth_;
    void SetLook(const GlProgram& p, const Matrix4& viewProjection, const MeshLook& look,
                 const SceneLighting& lighting, bool shadowed);
    std::map<const ModelMesh*, Buffers> uploaded_;
};

}  // namespace engine::render
