#pragma once

#include <string>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace throng::backend {

/// A linked GLSL program. Uniform setters look names up each call (the programs are few and
/// set a handful of uniforms per pass); a name the program does not use is ignored.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false with the stage, the name and the
    /// driver's log in error.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(_id); }
    GLuint Id() const { return _id; }

    void Set(const char* name, float v) const { glUniform1f(glGetUniformLocation(_id, name), v); }
    void Set(const char* name, int v) const { glUniform1i(glGetUniformLocation(_id, name), v); }
    void Set(const char* name, const glm::vec2& v) const { glUniform2f(glGetUniformLocation(_id, name), v.x, v.y); }
    void Set(const char* name, const glm::vec3& v) const
    {
        glUniform3f(glGetUniformLocation(_id, name), v.x, v.y, v.z);
    }
    void Set(const char* name, const glm::mat4& m) const
    {
        glUniformMatrix4fv(glGetUniformLocation(_id, name), 1, GL_FALSE, &m[0][0]);
    }

private:
    GLuint _id = 0;
};

}  // namespace throng::backend
