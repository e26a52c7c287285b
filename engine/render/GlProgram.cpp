/*
 * Compiles a vertex and a fragment shader and links them into one program, logging the driver's
 * message when a step fails. Both stages are compiled before either result is checked, so one call
 * can report errors in both. Each failure path deletes what was made and returns 0, so the caller
 * owns a program only when the result is non-zero.
 */
#include "engine/render/GlProgram.h"

#include "engine/platform/Log.h"

#include <epoxy/gl.h>

#include <string>

namespace fc {
namespace {

GLuint Compile(GLenum stage, const char* source, const char* owner, const char* label) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Error(std::string(owner) + ": shader '" + label + "' does not compile: " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned LinkGlProgram(const char* vertex, const char* fragment, const char* owner, const char* label) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, owner, label);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, owner, label);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion here; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Log::Error(std::string(owner) + ": program '" + label + "' does not link: " + info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace fc
