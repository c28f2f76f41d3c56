#include "engine/render/GlBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::render {
namespace {

// Colours arrive lit from the CPU (positions in world space). The software rasteriser pays for
// every pixel, so the pixel shaders do little: the fog takes the view depth, which interpolates
// exactly across a triangle however large (the ground is one), and the shadowed variant adds one
// shadow-map compare scaled by the light's share of the colour.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aDirect;
layout(location = 3) in vec2 aUv;
out vec2 vUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowStrength;
out vec4 vColor;
out float vDepth;
out vec4 vLight;  // xyz: the point in the shadow map; w: how much a shadow darkens it
void main() {
    vColor = aColor;
    vLight.xyz = (uLightViewProj * vec4(aPos, 1.0)).xyz * 0.5 + 0.5;
    vLight.z -= 0.002;
    vLight.w = aDirect * uShadowStrength;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepth = gl_Position.w;
    vUv = aUv;
}
)";
// Fog: f = clamp(depth * uFog.x + uFog.y), squared so that it sets in gently.
const char* kMeshFs = R"(
precision mediump float;
uniform vec2 uFog;
uniform vec3 uFogColor;
in vec4 vColor;
in float vDepth;
out vec4 oColor;
void main() {
    float f = clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0);
    oColor = vec4(mix(vColor.rgb, uFogColor, f * f), vColor.a);
}
)";
// Outside the shadow map's square the lookup reads its edge, which is never drawn into: lit.
const char* kMeshShadowFs = R"(
precision mediump float;
uniform sampler2DShadow uShadow;
uniform vec2 uFog;
uniform vec3 uFogColor;
in vec4 vColor;
in float vDepth;
in vec4 vLight;
out vec4 oColor;
void main() {
    float f = clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0);
    vec3 c = vColor.rgb * (1.0 - vLight.w * (1.0 - texture(uShadow, vLight.xyz)));
    oColor = vec4(mix(c, uFogColor, f * f), vColor.a);
}
)";
// The textured variants: the lit colour times the model's base colour picture.
const char* kMeshTexFs = R"(
precision mediump float;
uniform sampler2D uTex;
uniform vec2 uFog;
uniform vec3 uFogColor;
in vec4 vColor;
in float vDepth;
in vec2 vUv;
out vec4 oColor;
void main() {
    float f = clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0);
    vec4 c = vColor * texture(uTex, vUv);
    oColor = vec4(mix(c.rgb, uFogColor, f * f), c.a);
}
)";
const char* kMeshTexShadowFs = R"(
precision mediump float;
uniform sampler2DShadow uShadow;
uniform sampler2D uTex;
uniform vec2 uFog;
uniform vec3 uFogColor;
in vec4 vColor;
in float vDepth;
in vec4 vLight;
in vec2 vUv;
out vec4 oColor;
void main() {
    float f = clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0);
    vec4 t = texture(uTex, vUv);
    vec3 c = vColor.rgb * t.rgb * (1.0 - vLight.w * (1.0 - texture(uShadow, vLight.xyz)));
    oColor = vec4(mix(c, uFogColor, f * f), vColor.a * t.a);
}
)";
// Depth only, from the light.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
)";
const char* kShadowFs = R"(
precision mediump float;
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv; vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kUiFs = R"(
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// The sky is drawn after the opaque meshes, at the far plane with the depth test, so only the pixels
// nothing covers are shaded. Its gradient and the sun's glow change slowly across the screen: they are
// worked out on the CPU at the corners of a grid of cells (rows denser than columns, as the gradient
// runs up the view; SkyGridColor) into a texture of one texel a corner, which one triangle stretches
// with bilinear filtering. The software rasteriser shades the tiles a triangle covers whole without
// testing its edges per pixel: drawing the grid itself as triangles cost it edge tests in every tile.
// The triangle's bottom edge is level with uBottom (the screen's y where the sky starts being
// visible, SkyBottom); its other edges lie off the screen. Only the sun's disc needs per-pixel work; a
// small quad over it adds that (kSunFs).
const char* kSkyVs = R"(
uniform vec2 uCells;
uniform float uBottom;
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 2.0 - uBottom : uBottom);
    // Screen corner -1 at the first texel's centre, +1 at the last one's.
    vUv = ((p * 0.5 + 0.5) * uCells + 0.5) / (uCells + 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";
// The sun's disc, added over the sky inside a quad around it (uQuad: centre and half size on screen).
const char* kSunVs = R"(
uniform vec3 uForward, uRight, uUp;
uniform vec4 uQuad;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec2 p = uQuad.xy + corner * uQuad.zw;
    vRay = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSunFs = R"(
precision mediump float;
uniform vec4 uSun;
uniform vec3 uSunDir;
in vec3 vRay;
out vec4 oColor;
void main() {
    vec3 ray = normalize(vRay);
    float s = dot(ray, uSunDir);
    float above = smoothstep(-0.02, 0.02, ray.y);
    oColor = vec4(uSun.rgb * above * smoothstep(0.9990, 0.9995, s), 1.0);
}
)";

GLuint MakeTexture(int w, int h, const void* rgba, bool smooth) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

const char* GlBackend::MeshFragmentShader(bool shadowed, bool textured) {
    if (textured) return shadowed ? kMeshTexShadowFs : kMeshTexFs;
    return shadowed ? kMeshShadowFs : kMeshFs;
}

void GlBackend::ReleaseUnheldTextures() {
    for (auto it = modelTextures_.begin(); it != modelTextures_.end();) {
        if (it->second.picture.use_count() > 1) {
            ++it;
            continue;
        }
        if (it->second.id != white_) glDeleteTextures(1, &it->second.id);
        it = modelTextures_.erase(it);
    }
}

GlBackend::~GlBackend() {
    for (Stream* s : {&opaque_, &transparent_, &ui_}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
        glDeleteBuffers(1, &s->ibo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteTextures(1, &skyTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteFramebuffers(1, &keptFbo_);
    glDeleteTextures(1, &keptDepth_);
    glDeleteBuffers(1, &casterIbo_);
    glDeleteTextures(1, &shadowDepth_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &font_);
    for (auto& [name, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [picture, t] : modelTextures_)
        if (t.id != white_) glDeleteTextures(1, &t.id);
}

Result<void> GlBackend::Init() {
    if (auto r = meshProgram_.Build("mesh", kMeshVs, kMeshFs); !r) return r;
    if (auto r = meshShadowProgram_.Build("mesh_shadow", kMeshVs, kMeshShadowFs); !r) return r;
    if (auto r = meshTexProgram_.Build("mesh_textured", kMeshVs, kMeshTexFs); !r) return r;
    if (auto r = meshTexShadowProgram_.Build("mesh_textured_shadow", kMeshVs, kMeshTexShadowFs); !r) return r;
    if (auto r = uiProgram_.Build("ui", kUiVs, kUiFs); !r) return r;
    if (auto r = skyProgram_.Build("sky", kSkyVs, kSkyFs); !r) return r;
    if (auto r = sunProgram_.Build("sun", kSunVs, kSunFs); !r) return r;
    if (auto r = shadowProgram_.Build("shadow", kShadowVs, kShadowFs); !r) return r;
    for (auto [program, u] :
         {std::pair{&meshProgram_, &meshUniforms_}, std::pair{&meshShadowProgram_, &meshShadowUniforms_},
          std::pair{&meshTexProgram_, &meshTexUniforms_},
          std::pair{&meshTexShadowProgram_, &meshTexShadowUniforms_}}) {
        u->viewProj = program->Uniform("uViewProj");
        u->lightViewProj = program->Uniform("uLightViewProj");
        u->fog = program->Uniform("uFog");
        u->fogColor = program->Uniform("uFogColor");
        u->shadowStrength = program->Uniform("uShadowStrength");
    }
    shadowViewProj_ = shadowProgram_.Uniform("uLightViewProj");
    for (GlProgram* p : {&meshShadowProgram_, &meshTexShadowProgram_}) {
        p->Use();
        glUniform1i(p->Uniform("uShadow"), 1);
    }
    for (GlProgram* p : {&meshTexProgram_, &meshTexShadowProgram_}) {
        p->Use();
        glUniform1i(p->Uniform("uTex"), 0);
    }
    uiScreen_ = uiProgram_.Uniform("uScreen");
    skyCells_ = skyProgram_.Uniform("uCells");
    skyBottom_ = skyProgram_.Uniform("uBottom");
    skyProgram_.Use();
    glUniform1i(skyProgram_.Uniform("uTex"), 0);
    sunForward_ = sunProgram_.Uniform("uForward");
    sunRight_ = sunProgram_.Uniform("uRight");
    sunUp_ = sunProgram_.Uniform("uUp");
    sunQuad_ = sunProgram_.Uniform("uQuad");
    sunColor_ = sunProgram_.Uniform("uSun");
    sunDir_ = sunProgram_.Uniform("uSunDir");
    uiProgram_.Use();
    glUniform1i(uiProgram_.Uniform("uTex"), 0);

    for (Stream* s : {&opaque_, &transparent_}) {
        glGenVertexArrays(1, &s->vao);
        glGenBuffers(1, &s->vbo);
        glGenBuffers(1, &s->ibo);
        glBindVertexArray(s->vao);
        glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                              reinterpret_cast<void*>(offsetof(BatchVertex, r)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                              reinterpret_cast<void*>(offsetof(BatchVertex, direct)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                              reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    }
    glGenVertexArrays(1, &ui_.vao);
    glGenBuffers(1, &ui_.vbo);
    glGenBuffers(1, &ui_.ibo);
    glBindVertexArray(ui_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, ui_.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    return Ok();
}

void GlBackend::BindTarget(const std::string& target, int width, int height) {
    if (target.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
        Target& t = targets_[target];
        if (t.width != width || t.height != height) {
            if (!t.fbo) glGenFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
            glDeleteRenderbuffers(1, &t.depth);
            t.color = MakeTexture(width, height, nullptr, true);
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            t.width = width, t.height = height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    }
    glViewport(0, 0, width, height);
}

void GlBackend::SetViewport(int x, int y, int width, int height, int targetWidth, int targetHeight) {
    glViewport(x, y, width, height);
    if (x == 0 && y == 0 && width == targetWidth && height == targetHeight) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    }
}

void GlBackend::Clear(bool color, Color c, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

Color GlBackend::SkyFloorColour(const SkyGradient& sky) {
    const float t = std::sqrt(kSkyFloorDepth);  // as SkyGridColor blends below the horizon
    return {sky.horizon.r + (sky.ground.r - sky.horizon.r) * t,
            sky.horizon.g + (sky.ground.g - sky.horizon.g) * t,
            sky.horizon.b + (sky.ground.b - sky.horizon.b) * t, 1};
}

float GlBackend::SkyBottom(Vector3 forward, Vector3 right, Vector3 up, float depth) {
    // The highest ray of a screen row, sampled at its left, middle and right: a row is hidden when that
    // ray points more than `depth` below the horizon. Rays rise up the screen when up points up
    // (otherwise draw the whole view), so the lowest row still seen is found by halving.
    if (up.y <= 0) return -1;
    auto highest = [&](float py) {
        float h = -1;
        for (float px : {-1.0f, 0.0f, 1.0f}) {
            const Vector3 ray = forward + right * px + up * py;
            const float length = ray.Length();
            if (length > 0) h = std::max(h, ray.y / length);
        }
        return h;
    };
    if (highest(-1) >= -depth) return -1;
    if (highest(1) < -depth) return 1;
    float low = -1, high = 1;  // hidden at low, seen at high
    for (int i = 0; i < 16; ++i) {
        const float mid = (low + high) * 0.5f;
        (highest(mid) >= -depth ? high : low) = mid;
    }
    return low;  // a row of pixels under the first one seen, so no seen pixel is left out
}

Color GlBackend::SkyGridColor(Vector3 ray, const SkyGradient& sky, Vector3 sunDir) {
    ray = ray.Normalized();
    const float h = ray.y;
    const Color end = h >= 0 ? sky.zenith : sky.ground;
    const float t = std::sqrt(std::abs(h));
    Color c{sky.horizon.r + (end.r - sky.horizon.r) * t, sky.horizon.g + (end.g - sky.horizon.g) * t,
            sky.horizon.b + (end.b - sky.horizon.b) * t, 1};
    // The sun's glow, fading out just under the horizon.
    const float s = std::max(Dot(ray, sunDir), 0.0f);
    const float glow = std::clamp(h * 25.0f + 0.5f, 0.0f, 1.0f) * 0.25f * std::pow(s, 24.0f);
    c.r += sky.sun.r * glow, c.g += sky.sun.g * glow, c.b += sky.sun.b * glow;
    return c;
}

void GlBackend::UpdateSkyTexture(Vector3 forward, Vector3 right, Vector3 up, const SkyGradient& sky,
                                 Vector3 sunDir) {
    const std::array<float, 24> key{forward.x,    forward.y,    forward.z,     right.x,       right.y,
                                    right.z,      up.x,         up.y,          up.z,          sky.zenith.r,
                                    sky.zenith.g, sky.zenith.b, sky.horizon.r, sky.horizon.g, sky.horizon.b,
                                    sky.ground.r, sky.ground.g, sky.ground.b,  sky.sun.r,     sky.sun.g,
                                    sky.sun.b,    sunDir.x,     sunDir.y,      sunDir.z};
    if (skyTexture_ && key == skyKey_) return;  // the same view of the same sky: the texture stands
    skyKey_ = key;
    constexpr int kW = kSkyColumns + 1, kH = kSkyRows + 1;
    std::array<std::uint8_t, kW * kH * 4> texels{};
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int j = 0; j < kH; ++j)  // the first row is the bottom of the view, as GL's rows run
        for (int i = 0; i < kW; ++i) {
            const float x = static_cast<float>(i) / kSkyColumns * 2 - 1,
                        y = static_cast<float>(j) / kSkyRows * 2 - 1;
            const Color c = SkyGridColor(forward + right * x + up * y, sky, sunDir);
            std::uint8_t* t = &texels[static_cast<std::size_t>((j * kW + i) * 4)];
            t[0] = byte(c.r), t[1] = byte(c.g), t[2] = byte(c.b), t[3] = 255;
        }
    if (!skyTexture_) {
        skyTexture_ = MakeTexture(kW, kH, texels.data(), true);
    } else {
        glBindTexture(GL_TEXTURE_2D, skyTexture_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
}

void GlBackend::DrawSky(Vector3 forward, Vector3 right, Vector3 up, const SkyGradient& sky,
                        float coveredDepth) {
    // Behind everything drawn so far: only where the depth is still the clear value.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const Vector3 sunDir = sky.sunDirection.Normalized();
    // Rays further below the horizon than kSkyFloorDepth are left out: there the gradient is close to
    // its floor colour, which the caller clears to. Rays that meet the ground the caller names are left
    // out too: the ground hides them anyway, and the rasteriser would still depth-test every one of
    // those pixels (most of the screen when the camera looks down at the road).
    const float bottom =
        SkyBottom(forward, right, up, std::min(kSkyFloorDepth, std::max(coveredDepth, 0.0f)));
    if (bottom < 1) {
        glActiveTexture(GL_TEXTURE0);  // the texture's upload binds it: never over the shadow map's unit
        UpdateSkyTexture(forward, right, up, sky, sunDir);
        skyProgram_.Use();
        glUniform2f(skyCells_, static_cast<float>(kSkyColumns), static_cast<float>(kSkyRows));
        glUniform1f(skyBottom_, bottom);
        glBindTexture(GL_TEXTURE_2D, skyTexture_);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        ++stats_.triangles;
    }
    // The disc where the sun is in view: its direction on the screen, and a quad a little larger than
    // the disc (which is about 2.6 degrees across its middle).
    const float along = Dot(sunDir, forward.Normalized());
    const float rightLength = right.Length(), upLength = up.Length();
    if ((sky.sun.r > 0 || sky.sun.g > 0 || sky.sun.b > 0) && along > 0.5f && rightLength > 0 &&
        upLength > 0) {
        const float forwardLength = forward.Length();
        const float x = Dot(sunDir, right) / (rightLength * rightLength) * forwardLength / along;
        const float y = Dot(sunDir, up) / (upLength * upLength) * forwardLength / along;
        const float half = 0.06f / along;  // tan of about 3.4 degrees, with the slant
        if (std::abs(x) < 1 + half / rightLength && std::abs(y) < 1 + half / upLength) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            sunProgram_.Use();
            glUniform3f(sunForward_, forward.x, forward.y, forward.z);
            glUniform3f(sunRight_, right.x, right.y, right.z);
            glUniform3f(sunUp_, up.x, up.y, up.z);
            glUniform4f(sunQuad_, x, y, half / rightLength, half / upLength);
            glUniform4f(sunColor_, sky.sun.r, sky.sun.g, sky.sun.b, 1);
            glUniform3f(sunDir_, sunDir.x, sunDir.y, sunDir.z);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_BLEND);
            ++stats_.drawCalls;
            stats_.triangles += 2;
        }
    }
    glDepthMask(GL_TRUE);
}

void GlBackend::Upload(Stream& s, const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
                       std::size_t indexCount) {
    ++stats_.batches;
    glBindVertexArray(s.vao);
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)),
                 indices, GL_STREAM_DRAW);
}

namespace {

// A depth texture for a shadow map with its framebuffer.
void MakeShadowTarget(GLuint& texture, GLuint& fbo, int size) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // 16 bits over the light's 300 m of depth are steps of under 5 mm, finer than the offset the
    // casters are drawn with; half the bytes of 24 for the rasteriser to write and read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // One compare per pixel: filtered (four-texel) compares cost the software rasteriser
    // several milliseconds a frame.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

}  // namespace

void GlBackend::BeginShadowPass(GLuint fbo, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    if (clear) {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The outermost texels stay clear (far, so lit): lookups outside the square clamp to them.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kShadowMapSize - 2, kShadowMapSize - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
}

// Open casters with both faces, closed ones with their back faces, from one index buffer.
void GlBackend::DrawCasters(const std::vector<std::uint32_t>& open,
                            const std::vector<std::uint32_t>& closed) {
    if (open.empty() && closed.empty()) return;
    if (!casterIbo_) glGenBuffers(1, &casterIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, casterIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>((open.size() + closed.size()) * 4), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(open.size() * 4), open.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(open.size() * 4),
                    static_cast<GLsizeiptr>(closed.size() * 4), closed.data());
    if (!open.empty()) {
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(open.size()), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    if (!closed.empty()) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glFrontFace(GL_CCW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(closed.size()), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(open.size() * 4));
        glCullFace(GL_BACK);
        ++stats_.drawCalls;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, opaque_.ibo);  // the array's own list, for the main pass
}

void GlBackend::DrawShadowMap(const MeshBatcher& batch, const Matrix4& lightViewProjection) {
    if (!shadowFbo_) MakeShadowTarget(shadowDepth_, shadowFbo_, kShadowMapSize);
    const ShadowKeep keep = batch.shadowKeep();
    if (keep != ShadowKeep::Off && !keptFbo_) MakeShadowTarget(keptDepth_, keptFbo_, kShadowMapSize);
    const bool anything = !batch.casterIndices().empty() || !batch.closedCasterIndices().empty() ||
                          !batch.movingCasterIndices().empty() || !batch.movingClosedCasterIndices().empty();
    if (anything) {
        // The opaque vertices go up once for both passes; the casters have index lists of their own.
        Upload(opaque_, batch.opaqueVertices().data(), batch.opaqueVertices().size() * sizeof(BatchVertex),
               batch.opaqueIndices().data(), batch.opaqueIndices().size());
        opaqueUploaded_ = true;
    }
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, lightViewProjection.m);
    if (keep == ShadowKeep::Off) {
        BeginShadowPass(shadowFbo_, true);
        DrawCasters(batch.casterIndices(), batch.closedCasterIndices());
    } else {
        // The standing casters' map is drawn only when it is redrawn; each frame starts from a copy of
        // it (a copy of its texels, far cheaper than rasterising the city again) and adds what moves.
        if (keep == ShadowKeep::Redraw || !keptReady_) {
            BeginShadowPass(keptFbo_, true);
            DrawCasters(batch.casterIndices(), batch.closedCasterIndices());
            keptReady_ = true;
            ++stats_.shadowRedraws;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, kShadowMapSize, kShadowMapSize, 0, 0, kShadowMapSize, kShadowMapSize,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        BeginShadowPass(shadowFbo_, false);
        DrawCasters(batch.movingCasterIndices(), batch.movingClosedCasterIndices());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    shadowReady_ = true;
}

void GlBackend::SetMeshProgram(GlProgram& program, const MeshUniforms& u, const Matrix4& viewProjection,
                               const MeshLook& look) {
    program.Use();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, look.lightViewProjection.m);
    glUniform1f(u.shadowStrength, look.shadowStrength);
    glUniform3f(u.fogColor, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    // depth * scale + offset: 0 at fogStart, 1 at fogEnd; no fog when the range is empty.
    const bool fog = look.fogEnd > look.fogStart;
    const float scale = fog ? 1.0f / (look.fogEnd - look.fogStart) : 0.0f;
    glUniform2f(u.fog, scale, fog ? -look.fogStart * scale : 0.0f);
}

std::uint32_t GlBackend::ModelTexture(const std::shared_ptr<const engine::Texture>& picture) {
    if (!picture) return white_;
    Uploaded& t = modelTextures_[picture.get()];
    if (t.id) return t.id;
    t.picture = picture;  // held, so the address is never another picture's
    if (picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() < static_cast<std::size_t>(picture->width) * picture->height * 4)
        return t.id = white_;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->pixels.data());
    // Mip-mapped, repeating: a wall's bricks or the road's grain tile across the mesh and thin out
    // with distance instead of shimmering. Within one level, not between two: the software rasteriser
    // pays for every texel read.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t.id;
}

void GlBackend::DrawRuns(const std::vector<BatchRun>& runs, std::size_t shadowedEnd,
                         const Matrix4& viewProjection, const MeshLook& look) {
    const GlProgram* current = nullptr;
    for (const BatchRun& run : runs) {
        if (run.count == 0) continue;
        const bool textured = run.texture != nullptr;
        const bool shadowed = run.first < shadowedEnd;
        GlProgram& program = textured ? (shadowed ? meshTexShadowProgram_ : meshTexProgram_)
                                      : (shadowed ? meshShadowProgram_ : meshProgram_);
        if (&program != current) {
            const MeshUniforms& u = textured ? (shadowed ? meshTexShadowUniforms_ : meshTexUniforms_)
                                             : (shadowed ? meshShadowUniforms_ : meshUniforms_);
            SetMeshProgram(program, u, viewProjection, look);
            current = &program;
        }
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, ModelTexture(*run.texture));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.first * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
}

void GlBackend::DrawMeshes(const MeshBatcher& batch, const Matrix4& viewProjection, const MeshLook& look) {
    DrawOpaque(batch, viewProjection, look);
    DrawTransparent(batch, viewProjection, look);
}

void GlBackend::DrawOpaque(const MeshBatcher& batch, const Matrix4& viewProjection, const MeshLook& look) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    const bool shadows = look.shadows && shadowReady_;
    if (shadows)
        SetMeshProgram(meshShadowProgram_, meshShadowUniforms_, viewProjection, look);
    else
        SetMeshProgram(meshProgram_, meshUniforms_, viewProjection, look);
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glActiveTexture(GL_TEXTURE0);
    }
    if (!batch.opaqueIndices().empty()) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        if (!opaqueUploaded_)
            Upload(opaque_, batch.opaqueVertices().data(),
                   batch.opaqueVertices().size() * sizeof(BatchVertex), batch.opaqueIndices().data(),
                   batch.opaqueIndices().size());
        else
            glBindVertexArray(opaque_.vao);
        // With shadows, what reaches into the shadowed square looks the shadow map up; the rest
        // is drawn plainly. Each run is one draw, with its texture when it has one.
        const std::size_t all = batch.opaqueIndices().size();
        const std::size_t shadowed = shadows ? std::min(batch.shadowedIndexCount(), all) : 0;
        DrawRuns(batch.opaqueRuns(), shadowed, viewProjection, look);
        stats_.triangles += static_cast<int>(all / 3);
    }
    opaqueUploaded_ = false;
    glBindVertexArray(0);
}

void GlBackend::DrawTransparent(const MeshBatcher& batch, const Matrix4& viewProjection,
                                const MeshLook& look) {
    if (!batch.transparentIndices().empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        SetMeshProgram(meshProgram_, meshUniforms_, viewProjection, look);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        Upload(transparent_, batch.transparentVertices().data(),
               batch.transparentVertices().size() * sizeof(BatchVertex), batch.transparentIndices().data(),
               batch.transparentIndices().size());
        DrawRuns(batch.transparentRuns(), 0, viewProjection, look);
        glDepthMask(GL_TRUE);
        stats_.triangles += static_cast<int>(batch.transparentIndices().size() / 3);
    }
    opaqueUploaded_ = false;
    glBindVertexArray(0);
}

void GlBackend::DrawUi(const UiBatcher& ui, int screenWidth, int screenHeight) {
    if (ui.draws().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram_.Use();
    glUniform2f(uiScreen_, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    Upload(ui_, ui.vertices().data(), ui.vertices().size() * sizeof(UiVertex), ui.indices().data(),
           ui.indices().size());
    glActiveTexture(GL_TEXTURE0);
    for (const UiDraw& d : ui.draws()) {
        if (d.indexCount == 0) continue;
        if (d.hasClip) {
            glEnable(GL_SCISSOR_TEST);
            // GL's scissor counts rows from the bottom.
            glScissor(static_cast<GLint>(d.clip.x), static_cast<GLint>(screenHeight - d.clip.y - d.clip.h),
                      static_cast<GLsizei>(std::max(0.0f, d.clip.w)),
                      static_cast<GLsizei>(std::max(0.0f, d.clip.h)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : white_);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(d.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

std::size_t GlBackend::TextureBytes() const {
    std::size_t bytes = 4;  // the white texel
    if (font_) bytes += std::size_t(GlyphAtlas::kSize) * GlyphAtlas::kSize * 4;
    for (const auto& [name, t] : targets_)
        if (t.color) bytes += std::size_t(t.width) * std::size_t(t.height) * 4;
    for (const auto& [key, t] : textures_)
        if (t.id && t.picture) bytes += std::size_t(t.picture->width) * std::size_t(t.picture->height) * 4;
    for (const auto& [key, t] : modelTextures_)  // with their mip levels, a third more
        if (t.id && t.id != white_ && t.picture)
            bytes += std::size_t(t.picture->width) * std::size_t(t.picture->height) * 4 * 4 / 3;
    return bytes;
}

std::uint32_t GlBackend::Texture(const std::string& key,
                                 const std::shared_ptr<const engine::Texture>& picture) {
    Uploaded& t = textures_[key];
    if (t.picture != picture || !t.id) {
        // A video's next frame: the same size again, so the texture is refilled, not remade.
        if (t.id && t.picture && picture && picture->width == t.picture->width &&
            picture->height == t.picture->height &&
            picture->pixels.size() >= static_cast<std::size_t>(picture->width) * picture->height * 4) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture->width, picture->height, GL_RGBA,
                            GL_UNSIGNED_BYTE, picture->pixels.data());
            t.picture = picture;
            return t.id;
        }
        glDeleteTextures(1, &t.id);
        t.id = 0;
        const bool ok =
            picture && picture->width > 0 && picture->height > 0 &&
            picture->pixels.size() >= static_cast<std::size_t>(picture->width) * picture->height * 4;
        if (ok) t.id = MakeTexture(picture->width, picture->height, picture->pixels.data(), true);
        t.picture = picture;
    }
    return t.id;
}

std::uint32_t GlBackend::TargetTexture(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second.color;
}

std::uint32_t GlBackend::FontTexture(GlyphAtlas& font) {
    // One texture id for the atlas's whole life, so draws batched before an upload stay valid.
    if (!font_) {
        font_ = MakeTexture(GlyphAtlas::kSize, GlyphAtlas::kSize, font.pixels().data(), true);
        fontGeneration_ = font.generation();
        font.MarkClean();
    } else if (fontGeneration_ != font.generation()) {
        glBindTexture(GL_TEXTURE_2D, font_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RGBA,
                        GL_UNSIGNED_BYTE, font.pixels().data());
        fontGeneration_ = font.generation();
        font.MarkClean();
    } else if (font.dirtyBottom() > font.dirtyTop()) {
        glBindTexture(GL_TEXTURE_2D, font_);
        const int top = font.dirtyTop(), rows = font.dirtyBottom() - font.dirtyTop();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, GlyphAtlas::kSize, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        font.pixels().data() + static_cast<std::size_t>(top) * GlyphAtlas::kSize * 4);
        font.MarkClean();
    }
    return font_;
}

PixelImage GlBackend::ReadPixels(int width, int height) {
    PixelImage img;
    img.width = width, img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL's rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = img.rgba.data() + y * row;
        std::uint8_t* b = img.rgba.data() + (height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return img;
}

}  // namespace engine::render
