/*
 * Draws skinned model parts, blending their joints in the vertex shader, once into the shadow map
 * and once for each camera's view. A mesh is uploaded on its first draw and its buffers are then
 * found by the mesh's address, so from frame to frame only joint matrices, tint and look are sent.
 * The shader programs are built by the first pass that has items, and both passes draw nothing if
 * that build failed. Both passes share the vertex layout and the skinning function, which keeps a
 * shadow in the same pose as its model.
 */
#include "engine/render/SkinnedMeshes.h"

#include <cstddef>
#include <cstring>

#include "engine/Log.h"

namespace engine::render {
namespace {

struct SkinVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint8_t r, g, b, a;
    std::uint8_t er, eg, eb, pad;  // the part's own light
    std::uint8_t j[4];             // joints, as whole numbers
    float w[4];
    float u, v;  // into the part's picture
};
// 24 bytes of position and normal, 12 of colour, glow and joints, 16 of weights and 8 of picture
// coordinates. A new field also needs an attribute call in Upload and a location in
// HR_SKIN_HEADER.
static_assert(sizeof(SkinVertex) == 60);

// Four joints a vertex; the weights sum to one. The lighting matches MeshBatcher's Shader.
#define HR_SKIN_HEADER                                                                           \
    "layout(location = 0) in vec3 aPos;\n"                                                       \
    "layout(location = 1) in vec3 aNormal;\n"                                                    \
    "layout(location = 2) in vec4 aColor;\n"                                                     \
    "layout(location = 3) in vec4 aGlow;\n"                                                      \
    "layout(location = 4) in vec4 aJoints;\n"                                                    \
    "layout(location = 5) in vec4 aWeights;\n"                                                   \
    "layout(location = 6) in vec2 aUv;\n"                                                        \
    "uniform mat4 uJoints[32];\n"                                                                \
    "mat4 Skin() {\n"                                                                            \
    "    return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +\n" \
    "           aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];\n"  \
    "}\n"

// Light is worked out per vertex. vLight.xyz is the place in the shadow map, moved from -1..1 to
// 0..1, with 0.002 taken off the depth so a surface does not shadow itself. vLight.w is the share
// of the light that a shadow can take away: white light at diffuse 0.5 gives direct 1.5, ambient
// 0.5 per channel adds 1.5, so the share is 0.5 times the strength. Glow counts four times in the
// total, so glowing parts darken less. A zero normal gets no diffuse light instead of a division
// by zero.
const char* kSkinVs = HR_SKIN_HEADER R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowStrength;
uniform vec4 uTint;
uniform vec3 uToward, uLight, uAmbient;
uniform float uEmission;
out vec4 vColor;
out float vDepth;
out vec4 vLight;
out vec2 vUv;
void main() {
    vUv = aUv;
    mat4 skin = Skin();
    vec4 world = skin * vec4(aPos, 1.0);
    vec3 n = mat3(skin) * aNormal;
    float len = length(n);
    float diffuse = len > 0.0 ? max(dot(n / len, uToward), 0.0) : 0.0;
    vec3 glow = aGlow.rgb * uEmission;
    vColor = vec4(aColor.rgb * uTint.rgb * (uAmbient + uLight * diffuse) + glow, aColor.a * uTint.a);
    float direct = (uLight.r + uLight.g + uLight.b) * diffuse;
    float total = direct + uAmbient.r + uAmbient.g + uAmbient.b + (glow.r + glow.g + glow.b) * 4.0;
    vLight.xyz = (uLightViewProj * world).xyz * 0.5 + 0.5;
    vLight.z -= 0.002;
    vLight.w = (total > 0.0 ? direct / total : 0.0) * uShadowStrength;
    gl_Position = uViewProj * world;
    vDepth = gl_Position.w;
}
)";
const char* kSkinDepthVs = HR_SKIN_HEADER R"(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (Skin() * vec4(aPos, 1.0)); }
)";
const char* kDepthFs = R"(
precision mediump float;
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Rounds to the nearest step, so 0.5 becomes 128; values above 1 are cut to 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

}  // namespace

// Deletes GL objects, so the context they were made in must still be current.
SkinnedMeshes::~SkinnedMeshes() {
    for (auto& [mesh, b] : uploaded_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
}

// Tries once: after a failure ready_ stays false and later calls return at once, so the error is
// logged a single time.
bool SkinnedMeshes::Ready() {
    if (tried_) return ready_;
    tried_ = true;
    // The index into lit_ is two bits, 1 for shadow and 2 for picture; Draw picks by the same sum,
    // so the order here must not change.
    for (auto [program, vs, fs, name] :
         {std::tuple{&lit_[0], kSkinVs, GlBackend::MeshFragmentShader(false), "skinned"},
          std::tuple{&lit_[1], kSkinVs, GlBackend::MeshFragmentShader(true), "skinned_shadow"},
          std::tuple{&lit_[2], kSkinVs, GlBackend::MeshFragmentShader(false, true), "skinned_textured"},
          std::tuple{&lit_[3], kSkinVs, GlBackend::MeshFragmentShader(true, true), "skinned_textured_shadow"},
          std::tuple{&depth_, kSkinDepthVs, kDepthFs, "skinned_depth"}})
        if (auto r = program->Build(name, vs, fs); !r) {
            Log::Error("render") << "skinned models are not drawn: " << r.error();
            return false;
        }
    // Sampler units are stored in the program, so setting them once is enough: the shadow map on
    // unit 1, the picture on unit 0. lit_[0] has neither and is skipped.
    for (int i = 1; i < 4; ++i) {
        lit_[i].Use();
        if (i & 1) glUniform1i(lit_[i].Uniform("uShadow"), 1);
        if (i & 2) glUniform1i(lit_[i].Uniform("uTex"), 0);
    }
    ready_ = true;
    return true;
}

// Returns the mesh's buffers, filling them on the first call. Later changes to the mesh's vertices
// are not picked up, since a non-zero vao ends the call early.
SkinnedMeshes::Buffers& SkinnedMeshes::Upload(const SkinnedItem& item) {
    Buffers& b = uploaded_[item.mesh];
    if (b.vao) return b;
    const ModelMesh& m = *item.mesh;
    std::vector<SkinVertex> vertices(m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const ModelVertex& v = m.vertices[i];
        SkinVertex& s = vertices[i];
        s = {v.position.x,
             v.position.y,
             v.position.z,
             v.normal.x,
             v.normal.y,
             v.normal.z,
             Byte(v.color.r),
             Byte(v.color.g),
             Byte(v.color.b),
             Byte(v.color.a),
             Byte(v.emissive.r),
             Byte(v.emissive.g),
             Byte(v.emissive.b),
             0,
             {},
             {},
             v.u,
             v.v};
        // Joints and weights run parallel to the vertices, so both lists need an entry for every
        // vertex.
        std::memcpy(s.j, m.joints[i].data(), 4);
        std::memcpy(s.w, m.weights[i].data(), sizeof s.w);
    }
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    // Bound before the index buffer and the attributes, because the vertex array records both.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SkinVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Normalised bytes reach the shader as 0..1, which suits colours; joints stay unnormalised so
    // that byte 5 arrives as 5.0 and can index uJoints.
    auto attribute = [](GLuint at, GLint n, GLenum type, bool normalise, std::size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, n, type, normalise ? GL_TRUE : GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, GL_FLOAT, false, offsetof(SkinVertex, x));
    attribute(1, 3, GL_FLOAT, false, offsetof(SkinVertex, nx));
    attribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(SkinVertex, r));
    attribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(SkinVertex, er));
    attribute(4, 4, GL_UNSIGNED_BYTE, false, offsetof(SkinVertex, j));
    attribute(5, 4, GL_FLOAT, false, offsetof(SkinVertex, w));
    attribute(6, 2, GL_FLOAT, false, offsetof(SkinVertex, u));
    glBindVertexArray(0);
    b.indexCount = static_cast<GLsizei>(m.indices.size());
    // Kept with the buffers because the key is an address: if the model were freed, a new mesh at
    // the same address would be drawn with these old buffers.
    b.keep = item.model;
    return b;
}

// Writes to the program in use, so the caller must have called Use() first. Joints beyond
// kMaxJoints are cut off, and slots past n keep the previous item's matrices, so a vertex may only
// name joints its item supplies.
void SkinnedMeshes::SetJoints(const GlProgram& program, GLint location, const SkinnedItem& item) {
    (void)program;
    float joints[ModelSkin::kMaxJoints * 16];
    const std::size_t n = std::min(item.joints.size(), ModelSkin::kMaxJoints);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(joints + i * 16, item.joints[i].m, sizeof(float) * 16);
    glUniformMatrix4fv(location, static_cast<GLsizei>(n), GL_FALSE, joints);
}

// Sets neither framebuffer nor viewport: the caller must have the shadow map bound.
void SkinnedMeshes::DrawShadows(const std::vector<SkinnedItem>& items, const Matrix4& lightViewProjection,
                                RenderStats& stats) {
    if (items.empty() || !Ready()) return;
    // As the batches' casters: both faces, offset, the map's outermost texels left clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, GlBackend::kShadowMapSize - 2, GlBackend::kShadowMapSize - 2);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, lightViewProjection.m);
    const GLint joints = depth_.Uniform("uJoints");
    for (const SkinnedItem& item : items) {
        // The same 0.999 limit decides blending in Draw, so whatever is drawn see-through casts no
        // shadow.
        if (!item.castShadows || item.color.a < 0.999f) continue;
        Buffers& b = Upload(item);
        SetJoints(depth_, joints, item);
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    // Left on, the scissor and offset would clip and shift whatever is drawn next. Culling stays
    // off here; Draw turns it on itself.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Sends what all items of a pass share. Uniforms belong to a program, so Draw calls this again at
// each program change.
void SkinnedMeshes::SetLook(const GlProgram& p, const Matrix4& viewProjection, const MeshLook& look,
                            const SceneLighting& lighting, bool shadowed) {
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, look.lightViewProjection.m);
    glUniform1f(p.Uniform("uShadowStrength"), shadowed ? look.shadowStrength : 0.0f);
    glUniform3f(p.Uniform("uFogColor"), look.fogColor.r, look.fogColor.g, look.fogColor.b);
    const bool fog = look.fogEnd > look.fogStart;
    // Makes depth * scale + offset run from 0 at fogStart to 1 at fogEnd: 50 and 250 give 0.005
    // and -0.25, so depth 150 yields 0.5. An end not beyond the start sends zeros and avoids
    // dividing by zero.
    const float scale = fog ? 1.0f / (look.fogEnd - look.fogStart) : 0.0f;
    glUniform2f(p.Uniform("uFog"), scale, fog ? -look.fogStart * scale : 0.0f);
    const Vector3 toward = -lighting.lightDirection.Normalized();
    // Without a light, k = 0 leaves only ambient and glow.
    const float k = lighting.hasLight ? lighting.intensity : 0.0f;
    glUniform3f(p.Uniform("uToward"), toward.x, toward.y, toward.z);
    glUniform3f(p.Uniform("uLight"), lighting.lightColor.r * k, lighting.lightColor.g * k,
                lighting.lightColor.b * k);
    glUniform3f(p.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    glUniform1f(p.Uniform("uEmission"), lighting.emission);
}

void SkinnedMeshes::Draw(GlBackend& gl, const std::vector<SkinnedItem>& items, const Matrix4& viewProjection,
                         const MeshLook& look, const SceneLighting& lighting, std::uint32_t shadowMap,
                         std::uint32_t cullingMask, RenderStats& stats) {
    if (items.empty() || !Ready()) return;
    if (shadowMap) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // Back to unit 0, since the pictures below are bound to whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    const GlProgram* current = nullptr;
    for (const SkinnedItem& item : items) {
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined. Layer 8 tests bit 0x100 of the mask.
        if (item.layer < 0 || item.layer > 31 || !(cullingMask & (1u << item.layer))) continue;
        const bool textured = item.texture && *item.texture;
        const GlProgram& p = lit_[(textured ? 2 : 0) + (shadowMap ? 1 : 0)];
        if (&p != current) {
            SetLook(p, viewProjection, look, lighting, shadowMap != 0);
            current = &p;
        }
        if (textured) glBindTexture(GL_TEXTURE_2D, gl.ModelTexture(*item.texture));
        const bool seeThrough = item.color.a < 0.999f;
        if (seeThrough) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so an opaque target stays opaque: 0.4 over 1 gives 0.4 +
            // 0.6 = 1, where the colour factors would give 0.76.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        // See-through items are still depth-tested but write no depth, so they do not hide what is
        // drawn behind them later.
        glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
        Buffers& b = Upload(item);
        glUniform4f(p.Uniform("uTint"), item.color.r, item.color.g, item.color.b, item.color.a);
        SetJoints(p, p.Uniform("uJoints"), item);
        glBindVertexArray(b.vao);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += b.indexCount / 3;
        ++stats.objectsDrawn;
    }
    // A depth clear obeys this mask too, so leaving it off after a see-through last item would
    // stop the next clear from working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::render
