#pragma once
// Everything that talks to GL: the shaders, the streamed vertex buffers, textures by name, render
// target textures, and the draws of the 3D buckets, the sky and the UI batch. Needs a current
// context (SdlWindow makes one).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/UiBatcher.h"

namespace engine::render {

// A gradient sky: zenith, horizon and ground colours blended by the view direction's height.
struct SkyGradient {
    Color zenith{0.25f, 0.45f, 0.85f, 1};
    Color horizon{0.75f, 0.85f, 0.95f, 1};
    Color ground{0.35f, 0.35f, 0.33f, 1};
    Color sun{0, 0, 0, 1};          // added over the gradient at the sun; black for none
    Vector3 sunDirection{0, 1, 0};  // toward the sun
};

// How a camera's meshes are finished: shadow from the last shadow map, and distance fog.
struct MeshLook {
    Vector3 eye;
    bool shadows = false;
    float shadowStrength = 0.7f;  // share of the direct light a shadow takes away
    Matrix4 lightViewProjection;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 0, fogEnd = 0;  // metres ahead of the eye; no fog when end <= start
};

// An RGBA8 picture in memory, rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class GlBackend {
public:
    GlBackend() = default;
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;

    Result<void> Init();

    // Binds the window (target empty) or a named render target of the given size, and the viewport.
    void BindTarget(const std::string& target, int width, int height);
    // Limits drawing and clearing to a part of the bound target (pixels from the bottom left).
    void SetViewport(int x, int y, int width, int height, int targetWidth, int targetHeight);
    void Clear(bool color, Color c, bool depth);
    // The camera's forward, and its right and up scaled to the view's half extent at distance 1. Drawn
    // after the opaque meshes and before the transparent ones: it fills what they left at the far plane,
    // down to kSkyFloorDepth below the horizon; clear the target to SkyFloorColour first, which is
    // what it shows further down. `coveredDepth`: rays more than this far below the horizon (the sine)
    // meet opaque ground the meshes drew, so the sky leaves them out.
    void DrawSky(Vector3 forward, Vector3 right, Vector3 up, const SkyGradient& sky,
                 float coveredDepth = kSkyFloorDepth);
    // How far below the horizon (the sine of the angle) the sky's gradient is drawn.
    static constexpr float kSkyFloorDepth = 0.3f;
    static Color SkyFloorColour(const SkyGradient& sky);
    // The screen's y (-1 bottom, 1 top) under which every ray points more than `depth` below the
    // horizon: where the sky starts to be drawn.
    static float SkyBottom(Vector3 forward, Vector3 right, Vector3 up, float depth);
    // The sky's colour along a view ray: the gradient by the ray's height and the sun's glow.
    static Color SkyGridColor(Vector3 ray, const SkyGradient& sky, Vector3 sunDir);
    // The batch's opaque casters as depth seen from the light; leaves the shadow framebuffer bound,
    // so bind the target again before drawing. The next DrawMeshes reuses the upload. With a kept map
    // (the batch's shadowKeep), the standing casters are drawn only when it is redrawn, and the moving
    // ones over a copy of it each frame.
    void DrawShadowMap(const MeshBatcher& batch, const Matrix4& lightViewProjection);
    void DrawMeshes(const MeshBatcher& batch, const Matrix4& viewProjection, const MeshLook& look = {});
    // DrawMeshes in its two halves, for a sky between them.
    void DrawOpaque(const MeshBatcher& batch, const Matrix4& viewProjection, const MeshLook& look = {});
    void DrawTransparent(const MeshBatcher& batch, const Matrix4& viewProjection, const MeshLook& look = {});
    // The sky's grid of cells, across and up the view.
    static constexpr int kSkyColumns = 12, kSkyRows = 40;
    static constexpr int kShadowMapSize = 1024;
    // The shadow map's depth texture, 0 before the first shadow pass (skinned models look it up too).
    std::uint32_t ShadowTexture() const { return shadowReady_ ? shadowDepth_ : 0; }
    // The meshes' pixel shader (fog; with `shadowed` the shadow lookup), for other vertex shaders that
    // hand it the same inputs.
    static const char* MeshFragmentShader(bool shadowed, bool textured = false);
    void DrawUi(const UiBatcher& ui, int screenWidth, int screenHeight);

    // A picture as a texture, uploaded again when `key` comes with another picture. The cache holds
    // the picture, so a replaced one is never mistaken for a new one at the same address.
    std::uint32_t Texture(const std::string& key, const std::shared_ptr<const engine::Texture>& picture);
    // The colour texture of a render target, 0 when no camera has drawn into it yet.
    std::uint32_t TargetTexture(const std::string& name) const;
    // The atlas texture, with what changed since the last call uploaded: call again after laying out text.
    std::uint32_t FontTexture(GlyphAtlas& font);  // uploads what changed
    // The atlas texture's id without uploading: for the draws of a frame, whose new glyphs go up
    // once, with FontTexture before the frame is drawn.
    std::uint32_t FontTextureId(GlyphAtlas& font) { return font_ ? font_ : FontTexture(font); }
    std::uint32_t WhiteTexture() const { return white_; }
    // A model's base colour picture on the GPU (mip-mapped, repeating), uploaded on first use.
    std::uint32_t ModelTexture(const std::shared_ptr<const engine::Texture>& picture);
    // Drops the model textures of pictures no one else holds any more (a replaced material picture,
    // an unloaded model): once a frame, before drawing.
    void ReleaseUnheldTextures();

    PixelImage ReadPixels(int width, int height);  // the bound framebuffer, rows top to bottom

    RenderStats& stats() { return stats_; }
    std::size_t TextureBytes() const;  // what the textures held now take, by their sizes

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Uploaded {
        GLuint id = 0;
        std::shared_ptr<const engine::Texture> picture;
    };
    struct Stream {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    void Upload(Stream& s, const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
                std::size_t indexCount);

    struct MeshUniforms {
        GLint viewProj = -1, lightViewProj = -1, fog = -1, fogColor = -1, shadowStrength = -1;
    };
    GlProgram meshProgram_, meshShadowProgram_, meshTexProgram_, meshTexShadowProgram_, uiProgram_,
        skyProgram_, sunProgram_, shadowProgram_;
    MeshUniforms meshUniforms_, meshShadowUniforms_, meshTexUniforms_, meshTexShadowUniforms_;
    // The runs of one bucket (bound already): runs starting before `shadowedEnd` look the shadow up.
    void DrawRuns(const std::vector<BatchRun>& runs, std::size_t shadowedEnd, const Matrix4& viewProjection,
                  const MeshLook& look);
    std::map<const engine::Texture*, Uploaded> modelTextures_;
    void SetMeshProgram(GlProgram& program, const MeshUniforms& u, const Matrix4& viewProjection,
                        const MeshLook& look);
    GLint meshViewProj_ = -1, uiScreen_ = -1, skyBottom_ = -1;
    GLint shadowViewProj_ = -1;
    GLint skyCells_ = -1, sunForward_ = -1, sunRight_ = -1, sunUp_ = -1, sunQuad_ = -1, sunColor_ = -1,
          sunDir_ = -1;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0, casterIbo_ = 0;
    GLuint keptFbo_ = 0, keptDepth_ = 0;  // the standing casters' map, kept across frames
    bool shadowReady_ = false, opaqueUploaded_ = false, keptReady_ = false;
    void BeginShadowPass(GLuint fbo, bool clear);
    void DrawCasters(const std::vector<std::uint32_t>& open, const std::vector<std::uint32_t>& closed);
    Stream opaque_, transparent_, ui_;
    GLuint skyVao_ = 0, skyTexture_ = 0;
    std::array<float, 24> skyKey_{};  // what the sky texture was worked out for
    // The sky's grid colours into skyTexture_, when the view or the sky changed since the last time.
    void UpdateSkyTexture(Vector3 forward, Vector3 right, Vector3 up, const SkyGradient& sky, Vector3 sunDir);
    GLuint white_ = 0, font_ = 0;
    int fontGeneration_ = -1;
    std::map<std::string, Target> targets_;
    std::map<std::string, Uploaded> textures_;
    RenderStats stats_;
};

}  // namespace engine::render
