// The real menu and a ridden level drawn in a 1280x720 window, each beside a bare GL program that draws
// the very same triangles: what our renderer drew for every camera this frame, captured once, kept in
// static buffers and drawn with a pass-through shader (opaque, then blended, then the same UI batch),
// nothing culled, sorted, lit, fogged or shadowed in between. Counter `ratio` is our frame time over
// the bare one, measured in the same run and window. Run under a display:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/hr_bench_levels
//     --benchmark_filter=Bare --benchmark_min_time=2
// (llvmpipe starts one raster thread per usable core, so taskset sets its threads too).
// Besides the render bench's bare program this is the one place outside engine/render/ that calls GL.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <stb/stb_image_write.h>

#include "LevelRide.h"
#include "engine/SceneManager.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SkinnedMeshes.h"
#include "engine/render/UiCollector.h"
#include "engine/render/WindowRenderer.h"
#include "engine/render/WorldLabels.h"
#include "engine/scene/Camera.h"
#include "ui/LanguageHandler.h"
#include "ui/TextReader.h"

using namespace engine;
using namespace engine::render;

namespace {

using bench::kAssets;

// CPU time of the whole process (every llvmpipe thread with the main one), in ms: on a shared machine
// the work a frame takes moves less than its wall time does.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

const char* kBareVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* kBareFs = R"(
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Each skinned mesh the camera sees, posed on the CPU (every vertex by its weighted joints) and
// appended to the opaque triangles in its tint.
void AddSkinned(const std::vector<SkinnedItem>& items, std::uint32_t cullingMask,
                std::vector<BatchVertex>& vertices, std::vector<std::uint32_t>& indices) {
    for (const SkinnedItem& item : items) {
        if (!item.mesh || item.layer < 0 || item.layer > 31 ||
            !(cullingMask & (1u << static_cast<unsigned>(item.layer))))
            continue;
        const ModelMesh& mesh = *item.mesh;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const ModelVertex& v = mesh.vertices[i];
            Vector3 at{};
            for (int k = 0; k < 4; ++k) {
                const std::size_t joint = mesh.joints[i][static_cast<std::size_t>(k)];
                const float w = mesh.weights[i][static_cast<std::size_t>(k)];
                if (w > 0 && joint < item.joints.size())
                    at = at + item.joints[joint].MultiplyPoint(v.position) * w;
            }
            BatchVertex b{};
            b.x = at.x, b.y = at.y, b.z = at.z;
            auto byte = [](float f) {
                return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            b.r = byte(v.color.r * item.color.r), b.g = byte(v.color.g * item.color.g);
            b.b = byte(v.color.b * item.color.b), b.a = 255;
            vertices.push_back(b);
        }
        for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    }
}

// One camera's triangles in static buffers.
struct BareCamera {
    CameraView view;
    Color background;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei opaque = 0, transparent = 0;  // index counts; the blended ones follow the opaque
};

// The bare program: the frame's geometry as our renderer batched it, drawn with nothing in between.
class BareFrame {
public:
    ~BareFrame() {
        for (BareCamera& c : cameras_) {
            glDeleteVertexArrays(1, &c.vao);
            glDeleteBuffers(1, &c.vbo);
            glDeleteBuffers(1, &c.ibo);
        }
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }

    Result<void> Capture(World& world, int width, int height) {
        if (auto r = program_.Build("bare", kBareVs, kBareFs); !r) return r;
        if (auto r = gl_.Init(); !r) return r;
        viewProj_ = program_.Uniform("uViewProj");
        width_ = width, height_ = height;
        SceneCollector scene;
        scene.Collect(world);
        for (Camera* cam : Camera::allCameras(world)) {
            BareCamera c;
            if (!SceneCollector::ViewOf(*cam, width, height, c.view)) continue;
            c.background = cam->backgroundColor;
            MeshBatcher batch;
            batch.Build(scene.meshes(), c.view.viewProjection, c.view.eye, scene.lighting(),
                        static_cast<std::uint32_t>(cam->cullingMask));
            std::vector<BatchVertex> vertices = batch.opaqueVertices();
            std::vector<std::uint32_t> indices = batch.opaqueIndices();
            // The skinned heroes and riders, which ours skins on the GPU, as this frame poses them.
            AddSkinned(scene.skinned(), static_cast<std::uint32_t>(cam->cullingMask), vertices, indices);
            const std::size_t opaqueCount = indices.size();
            const auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.insert(vertices.end(), batch.transparentVertices().begin(),
                            batch.transparentVertices().end());
            for (std::uint32_t i : batch.transparentIndices()) indices.push_back(base + i);
            c.opaque = static_cast<GLsizei>(opaqueCount);
            c.transparent = static_cast<GLsizei>(batch.transparentIndices().size());
            triangles_ += (c.opaque + c.transparent) / 3;
            glGenVertexArrays(1, &c.vao);
            glBindVertexArray(c.vao);
            glGenBuffers(1, &c.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                         vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &c.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                                  reinterpret_cast<void*>(offsetof(BatchVertex, r)));
            glBindVertexArray(0);
            // Render targets first, as ours draws them.
            if (c.view.toTarget)
                cameras_.insert(cameras_.begin(), c);
            else
                cameras_.push_back(c);
        }
        // The same UI batch ours lays out (world labels, canvases), its pictures uploaded once.
        ui_.SetSolid(gl_.FontTexture(font_), GlyphAtlas::kWhiteUv, GlyphAtlas::kWhiteUv);
        labels_.Collect(world, ui_, font_, gl_, width, height);
        uiCollector_.Collect(world, ui_, font_, gl_);
        gl_.FontTexture(font_);
        for (const UiDraw& d : ui_.draws()) triangles_ += static_cast<int>(d.indexCount / 3);
        return Ok();
    }

    void Draw() {
        for (const BareCamera& c : cameras_) {
            if (c.view.toTarget) {
                BindTarget(c.view.targetWidth, c.view.targetHeight);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            }
            glViewport(c.view.x, c.view.y, c.view.width, c.view.height);
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClearColor(c.background.r, c.background.g, c.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            program_.Use();
            glUniformMatrix4fv(viewProj_, 1, GL_FALSE, c.view.viewProjection.m);
            glBindVertexArray(c.vao);
            if (c.opaque) glDrawElements(GL_TRIANGLES, c.opaque, GL_UNSIGNED_INT, nullptr);
            if (c.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glDrawElements(GL_TRIANGLES, c.transparent, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.opaque) * 4));
                glDepthMask(GL_TRUE);
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        gl_.DrawUi(ui_, width_, height_);
    }

    PixelImage ReadPixels() { return gl_.ReadPixels(width_, height_); }
    int triangles() const { return triangles_; }
    int cameras() const { return static_cast<int>(cameras_.size()); }

private:
    void BindTarget(int w, int h) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &color_);
            glBindTexture(GL_TEXTURE_2D, color_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glGenRenderbuffers(1, &depth_);
            glBindRenderbuffer(GL_RENDERBUFFER, depth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }

    GlProgram program_;
    GLint viewProj_ = -1;
    GlBackend gl_;
    GlyphAtlas font_;
    UiBatcher ui_;
    UiCollector uiCollector_;
    WorldLabels labels_;
    std::vector<BareCamera> cameras_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, triangles_ = 0;
};

// Our frames (the game's step, drawing, present) timed by the benchmark; then as many bare frames of
// the last one's geometry, timed alongside.
// With HR_FRAME_SHOTS set to a folder, the last frame of each is written there as PNG (ours_NAME.png,
// bare_NAME.png), to compare looks before and after a change.
void AgainstBare(benchmark::State& state, const std::string& name, World& world,
                 const std::function<void()>& step, bool shadows) {
    WindowConfig config;
    config.vsync = false;
    config.shadows = shadows;
    auto created = WindowRenderer::Create(config);
    if (!created) return state.SkipWithError(created.error().c_str());
    WindowRenderer& ours = **created;
    for (int i = 0; i < 30; ++i) step(), ours.Render(world), ours.Present();  // warm: shaders, glyphs
    double oursMs = 0;
    std::int64_t frames = 0;
    const double oursCpu0 = ProcessCpuMs();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        ours.Render(world);
        ours.Present();
        oursMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    const double oursCpuMs =
        (ProcessCpuMs() - oursCpu0) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    const RenderStats drawn = ours.stats();
    BareFrame bare;
    if (auto r =
            bare.Capture(world, static_cast<int>(ours.ScreenSize().x), static_cast<int>(ours.ScreenSize().y));
        !r)
        return state.SkipWithError(r.error().c_str());
    for (int i = 0; i < 5; ++i) bare.Draw(), ours.Present();
    const std::int64_t bareFrames = std::max<std::int64_t>(frames, 30);
    const auto t0 = std::chrono::steady_clock::now();
    const double bareCpu0 = ProcessCpuMs();
    for (std::int64_t i = 0; i < bareFrames; ++i) bare.Draw(), ours.Present();
    const double bareCpuMs = (ProcessCpuMs() - bareCpu0) / static_cast<double>(bareFrames);
    const double bareMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(bareFrames);
    if (const char* dir = std::getenv("HR_FRAME_SHOTS"); dir && *dir) {
        bare.Draw();
        PixelImage img = bare.ReadPixels();
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        const std::string barePath = std::string(dir) + "/bare_" + name + ".png";
        stbi_write_png(barePath.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
        ours.Present();
        (void)ours.Screenshot(world, std::string(dir) + "/ours_" + name + ".png");
    }
    const double meanMs = frames ? oursMs / static_cast<double>(frames) : 0;
    state.counters["ours_ms"] = meanMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? meanMs / bareMs : 0;
    state.counters["ours_cpu_ms"] = oursCpuMs;
    state.counters["bare_cpu_ms"] = bareCpuMs;
    state.counters["cpu_ratio"] = bareCpuMs > 0 ? oursCpuMs / bareCpuMs : 0;
    state.counters["fps"] = meanMs > 0 ? 1000.0 / meanMs : 0;
    state.counters["tris"] = drawn.triangles;
    state.counters["bare_tris"] = bare.triangles();
    state.counters["draws"] = drawn.drawCalls;
    state.counters["objects"] = drawn.objectsDrawn;
}

// The menu as the program shows it after start-up: the translation table's object, then "MenuScene"
// with its pages, hero stage and music.
void BM_MenuAgainstBare(benchmark::State& state) {
    Log::SetConsole(nullptr, nullptr);
    Log::SetMemoryLimit(1000);
    PlayerPrefs::Close();
    Time::Reset();
    Registry registry;
    RegisterAllComponents(registry);
    World world(registry);
    InstallEngineSystems(world);
    world.MakeCurrent();
    LanguageHandler::ResetState();
    bench::UseGameAssets();
    world.BeginBatch();
    GameObject& go = world.CreateObject("Localization");
    auto& reader = go.AddComponent<Localization::TextReader>();
    reader.resourceFileName = "";
    go.AddComponent<LanguageHandler>();
    world.EndBatch();
    {
        std::ifstream in(kAssets + "/MultiLanguageData.txt", std::ios::binary);
        reader.LoadFromText(std::string(std::istreambuf_iterator<char>(in), {}), "MultiLanguageData");
    }
    LanguageHandler::isSceneLoading = false;
    SceneManager scenes(world, kAssets, BuildOrder());
    PlayerPrefs::SetString("DailyCash", "2099-01-01 00:00:00");
    PlayerPrefs::SetInt("WelcomeBonusA", 1);
    if (auto r = scenes.LoadSceneNow("MenuScene"); !r) return state.SkipWithError(r.error().c_str());
    const bool shadows = state.range(0) != 0;
    AgainstBare(
        state, shadows ? "menu_shadows" : "menu", world, [&] { world.Step(1.0f / 60); }, shadows);
    LanguageHandler::ResetState();
    PlayerPrefs::Close();
}
// Argument: the sun's shadows on (1) or off (0).
BENCHMARK(BM_MenuAgainstBare)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level ridden (bench/levels/LevelRide.h). Arguments: the level, shadows on (1) or off (0).
void BM_LevelAgainstBare(benchmark::State& state) {
    bench::LevelRide ride;
    if (auto r = ride.Start(static_cast<int>(state.range(0))); !r)
        return state.SkipWithError(r.error().c_str());
    const bool shadows = state.range(1) != 0;
    AgainstBare(
        state, "level" + std::to_string(state.range(0)) + (shadows ? "_shadows" : ""), ride.world,
        [&] { ride.Frame(); }, shadows);
}
BENCHMARK(BM_LevelAgainstBare)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
