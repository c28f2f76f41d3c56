/*
 * Compiles a vertex and a fragment source, links them into one GL program and holds its id until
 * destruction. A failure at either stage deletes the GL objects made so far and returns the
 * driver's log as the error.
 */
#include "engine/render/GlProgram.h"

#include <vector>

namespace engine::render {
namespace {

Result<GLuint> Compile(const std::string& name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    // GL joins the strings in order, so the version line precedes the source; null lengths mean
    // both must be zero-terminated.
    const char* parts[2] = {kGlslVersion, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the text terminated even if the reported length is 0.
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        return Fail("shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " +
                    log.data());
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

Result<void> GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    auto vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vs) return Fail(vs.error());
    auto fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        glDeleteShader(*vs);
        return Fail(fs.error());
    }
    id_ = glCreateProgram();
    glAttachShader(id_, *vs);
    glAttachShader(id_, *fs);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        // Keeps the destructor from deleting the program again.
        id_ = 0;
        return Fail("shader " + name + " (link): " + log);
    }
    return Ok();
}

}  // namespace engine::render
