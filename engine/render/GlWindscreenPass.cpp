/*
 * Draws rain-covered panes with a GL program of their own. Initialise links the program and looks
 * up its uniforms; Draw then walks the item list, keeps what Handles accepts, sets the shared GL
 * state at the first match and puts it back after the last. Each item's buffers come from
 * GlResources::Mesh, which uploads them on demand, and its wetness from named floats on the
 * material. Without a linked program, before Initialise or after Destroy, Draw makes no GL call
 * and returns 0.
 */
#include "engine/render/GlWindscreenPass.h"

#include "engine/platform/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderView.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace fc {
namespace {

// Attribute locations 0 to 2 must match DescribeVertexLayout in GpuResources.cpp. The normal may
// leave here with any length, because the fragment shader normalises it.
constexpr const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// A blur of 0.001 gives wet 0.5, which mixes in 0.225 of the haze and adds 0.11 to alpha. A
// distortion of -5 gives hard 1 and the fast flow 1.2; +1 gives hard 0.2 and flow 0.25. At blur 0
// both beads and streaks vanish, leaving the lit tint.
constexpr const char* fragmentSource = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColour;
uniform float uBlur;
uniform float uDistortion;
uniform float uTime;
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
out vec4 fragColour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// Beads of water on a grid of cells, one bead (or none) in each.
float Beads(vec2 uv, float cells) {
    vec2 g = uv * vec2(cells, cells * 0.45);
    vec2 id = floor(g);
    vec2 f = fract(g) - 0.5;
    vec2 centre = vec2(Hash(id + 3.1), Hash(id + 7.7)) * 0.6 - 0.3;
    float size = mix(0.10, 0.26, Hash(id + 1.3));
    float present = step(0.5, Hash(id));
    return present * smoothstep(size, size * 0.35, length(f - centre));
}

// Drops running down in lanes, each at its own pace; `flow` sets how fast.
float Streaks(vec2 uv, float flow) {
    float lane = floor(uv.x * 26.0);
    float h = Hash(vec2(lane, 5.0));
    float y = fract(uv.y + uTime * flow * (0.35 + h) + h);
    float x = fract(uv.x * 26.0) - 0.5;
    float head = smoothstep(0.08, 0.0, abs(x)) * smoothstep(0.0, 0.04, y) * smoothstep(0.42, 0.05, y);
    return head * step(0.55, h);
}

void main() {
    // The box's faces carry u up the glass and v across it.
    vec2 uv = vec2(vUv.y, vUv.x);
    float wet = clamp(uBlur / 0.002, 0.0, 1.0);
    float hard = clamp(abs(uDistortion) / 5.0, 0.0, 1.0);
    float flow = uDistortion < 0.0 ? 1.2 : 0.25;
    float water = wet * (Beads(uv, 22.0) + 0.7 * Beads(uv + 0.37, 38.0));
    water += wet * hard * Streaks(uv, flow);
    water = clamp(water, 0.0, 1.0);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColour * max(dot(n, uToSun), 0.0);
    vec3 glass = uColour.rgb * light;
    // The wet film greys the view; each bead catches the light.
    vec3 film = mix(glass, vec3(0.72, 0.76, 0.80) * (0.25 + light), wet * 0.45);
    vec3 bead = vec3(0.90, 0.95, 1.00) * (0.35 + light);
    vec3 colour = mix(film, bead, water * (0.45 + 0.45 * hard));
    float alpha = clamp(uColour.a + wet * 0.22 + water * 0.4, 0.0, 0.92);
    fragColour = vec4(colour, alpha);
}
)";

}  // namespace

// Rejects items without a material, which lets Draw dereference the material unchecked.
bool GlWindscreenPass::Handles(const DrawItem& item) {
    return item.material && item.material->shader == ShaderKind::Windscreen;
}

bool GlWindscreenPass::Initialise() {
    program = LinkGlProgram(vertexSource, fragmentSource, "GlWindscreenPass", "rain");
    if (!program) return false;
    // Locations belong to this link of the program, so they are fetched again on each Initialise.
    // A uniform the linker dropped yields -1, which glUniform calls ignore.
    uViewProjection = glGetUniformLocation(program, "uViewProjection");
    uModel = glGetUniformLocation(program, "uModel");
    uColour = glGetUniformLocation(program, "uColour");
    uBlur = glGetUniformLocation(program, "uBlur");
    uDistortion = glGetUniformLocation(program, "uDistortion");
    uTime = glGetUniformLocation(program, "uTime");
    uAmbient = glGetUniformLocation(program, "uAmbient");
    uToSun = glGetUniformLocation(program, "uToSun");
    uSunColour = glGetUniformLocation(program, "uSunColour");
    return true;
}

void GlWindscreenPass::Destroy() {
    if (program) glDeleteProgram(program);
    // Zero makes a second Destroy harmless and turns Draw into a no-op.
    program = 0;
}

int GlWindscreenPass::Draw(const RenderView& view, const std::vector<DrawItem>& items, float seconds) {
    if (!program) return 0;
    int calls = 0;
    for (const DrawItem& item : items) {
        if (!Handles(item)) continue;
        // Set up on the first match only, so a list with no windscreen leaves the GL state
        // untouched.
        if (calls == 0) {
            glUseProgram(program);
            glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, view.viewProjection.data());
            glUniform3f(uAmbient, view.ambient.r, view.ambient.g, view.ambient.b);
            // Without a sun the black colour cancels the diffuse term; the up vector is just a
            // valid direction to feed the dot product.
            const Vector3 toSun = view.hasSun ? view.toSun : Vector3(0, 1, 0);
            const Color sun = view.hasSun ? view.sunColor : Color::black;
            glUniform3f(uToSun, toSun.x, toSun.y, toSun.z);
            glUniform3f(uSunColour, sun.r, sun.g, sun.b);
            glUniform1f(uTime, seconds);
            glEnable(GL_DEPTH_TEST);
            // Depth is still tested, so nearer solid geometry hides the pane, but not written, so
            // the pane cannot block blended items drawn after it.
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Both sides of the glass are drawn; the shader flips the normal on back faces to
            // match.
            glDisable(GL_CULL_FACE);
        }
        const Material& m = *item.material;
        glUniformMatrix4fv(uModel, 1, GL_FALSE, item.localToWorld->data());
        glUniform4f(uColour, m.color.r, m.color.g, m.color.b, m.color.a);
        // A property never set reads as 0, which means dry glass.
        glUniform1f(uBlur, m.GetFloat("_Blur"));
        glUniform1f(uDistortion, m.GetFloat("_Distortion"));
        const GLuint vao = GlResources::Mesh(*item.mesh).vao;
        glBindVertexArray(vao);
        // A mesh without submeshes is drawn whole, from its full index list.
        const Mesh::SubMesh sm = item.mesh->subMeshCount() > 0
                                     ? item.mesh->GetSubMesh(item.subMesh)
                                     : Mesh::SubMesh{0, static_cast<int>(item.mesh->triangles().size())};
        // GL wants a byte offset into the bound index buffer: indexStart 300 becomes 1200.
        glDrawElements(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.indexStart) * sizeof(int)));
        ++calls;
    }
    if (calls > 0) {
        // Returns to fixed values, not to whatever was set before. Depth writes matter most, since
        // a depth clear also obeys the mask.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    return calls;
}

}  // namespace fc
