#pragma once
// The GL entry points the renderer uses: OpenGL 3.3 core, restricted to what GLES 3.0 also has
// (no geometry shaders, no glPolygonMode, no texture buffers, no GL_QUADS), so an Android port
// can swap this header for <GLES3/gl3.h> and the shaders' version line for "300 es".
// Debian's libGL exports every core function, so prototypes are linked directly: no loader.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace engine::render {
inline constexpr const char* kGlslVersion = "#version 330 core\n";
}
