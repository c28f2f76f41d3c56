// Frames of the generated level at 1280×720, vsync off: our renderer against a bare GL program that
// draws the same primitives and the same UI geometry with nothing in between. Run under a display
// (xvfb-run -a -s "-screen 0 1280x720x24"); llvmpipe's thread count follows LP_NUM_THREADS.
// The bare reference is the one place outside engine/render/ that calls GL: it is the yardstick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchScene.h"
#include "engine/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/UiCollector.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Camera.h"

namespace {

using namespace engine;
using namespace engine::render;

// Shared by both windowed benchmarks so that they run under the same settings. With vsync on, the
// frame rate would be tied to the display's refresh instead of the work. The size is left at the
// config's default, which the 1280 by 720 written into the bare frame has to match.
WindowConfig BenchWindow() {
    WindowConfig c;
    c.vsync = false;
    c.title = "render bench";
    return c;
}

void BM_Renderer_Level(benchmark::State& state) {
    Log::SetConsole(nullptr, stderr);
    bench::BenchScene scene(static_cast<int>(state.range(0)));
    WindowConfig config = BenchWindow();
    config.shadows = state.range(1) != 0;
    auto created = WindowRenderer::Create(config);
    if (!created) {
        state.SkipWithError(created.error().c_str());
        return;
    }
    WindowRenderer& r = **created;
    for (int i = 0; i < 5; ++i) r.Render(scene.world), r.Present();  // warm: shaders, glyphs
    for (auto _ : state) {
        r.Render(scene.world);
        r.Present();
    }
    // A rate counter divides by the measured time, and UseRealTime below makes that wall time, so
    // time spent waiting for the driver or its threads counts against the fps.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = r.stats().drawCalls;
    state.counters["tris"] = r.stats().triangles;
    state.counters["culled"] = r.stats().objectsCulled;
}
// Second argument: the sun's shadow map on (1) or off (0).
BENCHMARK(BM_Renderer_Level)
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

// The same frame with no renderer: the primitives pre-transformed once into one static buffer, lit
// per vertex in the shader, one draw; the UI's triangles captured once into another, one draw.
const char* kBareVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uToLight;
out vec4 vColor;
void main() {
    float d = max(dot(normalize(aNormal), uToLight), 0.0);
    vColor = vec4(aColor.rgb * (vec3(0.21, 0.23, 0.26) + d), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// Lighting is already done per vertex, so the interpolated colour passes straight through. GLSL ES
// has no default float precision in fragment shaders, hence the precision line.
const char* kBareFs = R"(
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The attribute pointers below hard-code this layout: position at byte 0, normal at 12, colour at
// 24, 28 bytes in all. Reordering or resizing a field means changing those offsets too.
struct BareVertex {
    float p[3], n[3];
    std::uint8_t c[4];
};

// Everything is prepared before the timed loop, so a frame is only state setup, two draws and a
// swap. The window must open first, since the program, the buffers and the UI backend need its GL
// context; being declared before them, it is also destroyed after them.
void BM_BareGl_Level(benchmark::State& state) {
    Log::SetConsole(nullptr, stderr);
    bench::BenchScene scene(static_cast<int>(state.range(0)));
    SdlWindow window;
    if (auto r = window.Open(BenchWindow()); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    GlProgram program;
    if (auto r = program.Build("bare", kBareVs, kBareFs); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    std::vector<BareVertex> verts;
    std::vector<std::uint32_t> indices;
    for (const MeshItem& item : scene.Primitives()) {
        const PrimitiveMesh& mesh = GetPrimitiveMesh(item.shape);
        // Each mesh numbers its vertices from 0, so its indices are shifted by the vertices
        // already stored; this must be read before the mesh's own are pushed. After a first mesh
        // of 24 vertices, index 0 of the next becomes 24.
        const auto base = static_cast<std::uint32_t>(verts.size());
        for (const MeshVertex& v : mesh.vertices) {
            Vector3 p = item.world.MultiplyPoint(v.position);
            // The lengths of the matrix's first three columns are the scales along x, y and z.
            // Dividing the normal by their squares and then multiplying by the matrix leaves a net
            // division by the scale, which keeps normals perpendicular on stretched shapes: with
            // an x scale of 2, x is quartered, then doubled. The shader normalises the result, and
            // a zero scale would divide by zero.
            Vector3 s{Vector3{item.world.m[0], item.world.m[1], item.world.m[2]}.Length(),
                      Vector3{item.world.m[4], item.world.m[5], item.world.m[6]}.Length(),
                      Vector3{item.world.m[8], item.world.m[9], item.world.m[10]}.Length()};
            Vector3 n = item.world.MultiplyVector(
                {v.normal.x / (s.x * s.x), v.normal.y / (s.y * s.y), v.normal.z / (s.z * s.z)});
            // Clamped first because converting an out-of-range float to a byte is undefined; the
            // fraction is dropped, so 0.5 gives 127.
            auto b = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255); };
            verts.push_back(
                {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {b(item.color.r), b(item.color.g), b(item.color.b), 255}});
        }
        for (auto i : mesh.indices) indices.push_back(base + i);
    }
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(BareVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    // The vertex array object remembers this binding, so it must be bound already; frame() then
    // needs only the vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BareVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0 to 255 onto 0.0 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BareVertex), reinterpret_cast<void*>(24));

    // The UI: our batcher's output for the same canvas, captured once and kept in static buffers.
    GlBackend gl;
    if (auto r = gl.Init(); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    GlyphAtlas font;
    UiBatcher ui;
    UiCollector collector;
    ui.SetSolid(gl.FontTexture(font), GlyphAtlas::kWhiteUv, GlyphAtlas::kWhiteUv);
    collector.Collect(scene.world, ui, font, gl);
    gl.FontTexture(font);

    Camera* cam = Camera::allCameras(scene.world).front();
    const Matrix4 viewProj =
        Matrix4::Perspective(cam->fieldOfView, 1280.0f / 720.0f, cam->nearClipPlane, cam->farClipPlane) *
        Matrix4::View(cam->transform().position(), cam->transform().rotation());
    // Repeats the angles of the Sun in BenchScene.cpp, so the two must change together. Negated
    // because the shader wants the direction towards the light.
    const Vector3 toLight = -(Quaternion::Euler(50, -30, 0) * Vector3::Forward());
    // The state is set again every frame because DrawUi runs last on the same context and may
    // leave its own behind.
    auto frame = [&] {
        glViewport(0, 0, 1280, 720);
        glClearColor(0.19f, 0.3f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        program.Use();
        glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform3f(program.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        gl.DrawUi(ui, 1280, 720);
        window.Swap();
    };
    for (int i = 0; i < 5; ++i) frame();
    for (auto _ : state) frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Counts the level's triangles only, not the UI's.
    state.counters["tris"] = static_cast<double>(indices.size() / 3);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
}
// There is no shadow argument because the bare frame has no shadow pass; the renderer's {2000, 0}
// run is the closer match.
BENCHMARK(BM_BareGl_Level)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The CPU side alone: collecting the World and building the camera's batch.
void BM_CollectAndBatch(benchmark::State& state) {
    Log::SetConsole(nullptr, stderr);
    bench::BenchScene scene(static_cast<int>(state.range(0)));
    // No window is opened here. Both objects live outside the loop, so an iteration measures
    // refilling them, not constructing them.
    SceneCollector collector;
    MeshBatcher batcher;
    Camera* cam = Camera::allCameras(scene.world).front();
    const Matrix4 viewProj =
        Matrix4::Perspective(cam->fieldOfView, 1280.0f / 720.0f, cam->nearClipPlane, cam->farClipPlane) *
        Matrix4::View(cam->transform().position(), cam->transform().rotation());
    for (auto _ : state) {
        collector.Collect(scene.world);
        batcher.Build(collector.meshes(), viewProj, cam->transform().position(), collector.lighting());
        // Keeps the compiler from discarding a batch that nothing else reads.
        benchmark::DoNotOptimize(batcher.opaqueVertices().data());
    }
    state.counters["drawn"] = batcher.drawn();
    state.counters["culled"] = batcher.culled();
}
BENCHMARK(BM_CollectAndBatch)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
