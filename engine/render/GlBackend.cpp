#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstring>

namespace engine::render {
namespace {

// Colours arrive lit from the CPU, so the 3D shaders only place vertices.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
const char* kMeshFs = R"(
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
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

// One triangle covering the screen; each pixel's view ray picks its sky colour.
const char* kSkyVs = R"(
uniform vec3 uForward, uRight, uUp;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(
precision mediump float;
uniform vec4 uZenith, uHorizon, uGround;
in vec3 vRay;
out vec4 oColor;
void main() {
    float h = normalize(vRay).y;
    oColor = h >= 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, sqrt(-h));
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

GlBackend::~GlBackend() {
    for (Stream* s : {&opaque_, &transparent_, &ui_}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
        glDeleteBuffers(1, &s->ibo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &font_);
    for (auto& [name, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

Result<void> GlBackend::Init() {
    if (auto r = meshProgram_.Build("mesh", kMeshVs, kMeshFs); !r) return r;
    if (auto r = uiProgram_.Build("ui", kUiVs, kUiFs); !r) return r;
    if (auto r = skyProgram_.Build("sky", kSkyVs, kSkyFs); !r) return r;
    meshViewProj_ = meshProgram_.Uniform("uViewProj");
    uiScreen_ = uiProgram_.Uniform("uScreen");
    skyForward_ = skyProgram_.Uniform("uForward");
    skyRight_ = skyProgram_.Uniform("uRight");
    skyUp_ = skyProgram_.Uniform("uUp");
    skyZenith_ = skyProgram_.Uniform("uZenith");
    skyHorizon_ = skyProgram_.Uniform("uHorizon");
    skyGround_ = skyProgram_.Uniform("uGround");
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

void GlBackend::DrawSky(Vector3 forward, Vector3 right, Vector3 up, const SkyGradient& sky) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.Use();
    glUniform3f(skyForward_, forward.x, forward.y, forward.z);
    glUniform3f(skyRight_, right.x, right.y, right.z);
    glUniform3f(skyUp_, up.x, up.y, up.z);
    glUniform4f(skyZenith_, sky.zenith.r, sky.zenith.g, sky.zenith.b, 1);
    glUniform4f(skyHorizon_, sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
    glUniform4f(skyGround_, sky.ground.r, sky.ground.g, sky.ground.b, 1);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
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

void GlBackend::DrawMeshes(const MeshBatcher& batch, const Matrix4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    meshProgram_.Use();
    glUniformMatrix4fv(meshViewProj_, 1, GL_FALSE, viewProjection.m);
    if (!batch.opaqueIndices().empty()) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        Upload(opaque_, batch.opaqueVertices().data(), batch.opaqueVertices().size() * sizeof(BatchVertex),
               batch.opaqueIndices().data(), batch.opaqueIndices().size());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.opaqueIndices().size()), GL_UNSIGNED_INT,
                       nullptr);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(batch.opaqueIndices().size() / 3);
    }
    if (!batch.transparentIndices().empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        Upload(transparent_, batch.transparentVertices().data(),
               batch.transparentVertices().size() * sizeof(BatchVertex), batch.transparentIndices().data(),
               batch.transparentIndices().size());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.transparentIndices().size()), GL_UNSIGNED_INT,
                       nullptr);
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(batch.transparentIndices().size() / 3);
    }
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
    return bytes;
}

std::uint32_t GlBackend::Texture(const std::string& key,
                                 const std::shared_ptr<const engine::Texture>& picture) {
    Uploaded& t = textures_[key];
    if (t.picture != picture || !t.id) {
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
