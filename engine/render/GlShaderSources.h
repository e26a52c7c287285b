#pragma once

namespace fc {

// GLSL 3.30 core sources of the GL backend's programs.
struct GlShaderSources {
    // The surface program is built in variants: GlRenderer puts "#version 330
    // core" and one #define per feature in front of these sources, so each
    // variant does only the work it needs (no texture fetch for an untextured
    // surface, no shadow lookups without a shadow map). Features:
    //   LIT           sun, ambient and point lights; else colour x texture only
    //   PER_VERTEX    lighting worked out per vertex (the software-rasteriser
    //                 tier); the sun's shadow is still looked up per pixel
    //   MAIN_TEX      sample the main texture
    //   EMISSION_MAP  sample the emission map
    //   SHADOWS       the sun's shadow map (LIT only)
    //   EMISSION      add the emission colour (some item of the run glows)
    //   VERTEX_COLOUR the mesh has vertex colours
    //   FOG_MODE      1 linear, 2 exponential, 3 exponential squared (0: none)
    // Material colour and emission colour come per instance, so materials that
    // differ only in colour draw in one instanced call.
    static constexpr const char* surfaceLighting = R"(
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColour[8];

vec3 PointLights(vec3 world, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - world;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        light += uPointColour[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    return light;
}
)";

    static constexpr const char* surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
// Per instance: object to world and the material's colours.
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec3 aEmission;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // xy scale, zw offset
uniform vec3 uCameraPosition;
out vec4 vColour;
#ifdef EMISSION
out vec3 vEmission;
#endif
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
out vec2 vUv;
#endif
#if FOG_MODE != 0
out float vFogDistance;
#endif
#if defined(LIT) && defined(SHADOWS)
uniform mat4 uShadowMatrix;
out vec4 vShadow;
#endif
#if defined(LIT) && defined(PER_VERTEX)
out vec3 vLight;  // ambient and point lights, and the sun when it casts no shadow here
#ifdef SHADOWS
out vec3 vSun;    // the sun's part, shadowed per pixel
out float vSunFacing;
#endif
#elif defined(LIT)
out vec3 vWorld;
out vec3 vNormal;
#endif
// Normals turn by the cofactors of the model matrix (the inverse transpose up
// to scale), signed so a mirrored object keeps its normals outwards. Working
// them out here is cheaper than fetching a normal matrix per vertex.
vec3 WorldNormal() {
    vec3 c0 = aModel[0].xyz, c1 = aModel[1].xyz, c2 = aModel[2].xyz;
    vec3 x = cross(c1, c2);
    return (x * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z) * sign(dot(c0, x));
}

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef VERTEX_COLOUR
    vColour = aColour * aTint;
#else
    vColour = aTint;
#endif
#ifdef EMISSION
    vEmission = aEmission;
#endif
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#if FOG_MODE != 0
    vFogDistance = length(world.xyz - uCameraPosition);
#endif
#if defined(LIT) && defined(SHADOWS)
    vShadow = uShadowMatrix * world;
#endif
#if defined(LIT) && defined(PER_VERTEX)
    vec3 n = normalize(WorldNormal());
    float facing = max(dot(n, uToSun), 0.0);
    vLight = uAmbient + PointLights(world.xyz, n);
#ifdef SHADOWS
    vSun = uSunColour * facing;
    vSunFacing = facing;
#else
    vLight += uSunColour * facing;
#endif
#elif defined(LIT)
    vWorld = world.xyz;
    vNormal = WorldNormal();
#endif
    gl_Position = uViewProjection * world;
}
)";

    static constexpr const char* surfaceFragment = R"(
in vec4 vColour;
#ifdef EMISSION
in vec3 vEmission;
#endif
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
in vec2 vUv;
#endif
#ifdef MAIN_TEX
uniform sampler2D uMainTex;
#endif
#ifdef EMISSION_MAP
uniform sampler2D uEmissionMap;
#endif
#if FOG_MODE != 0
in float vFogDistance;
uniform vec3 uFogColour;
uniform vec3 uFogParams;  // density, start, end
#endif
#if defined(LIT) && defined(SHADOWS)
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowBias;
// facing: the surface's N.L towards the sun; steeper surfaces need more bias
// against acne (uShadowBias is in depth units).
float SunShadow(float facing) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - facing));
    float ref = p.z - bias;
    float o = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), ref)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o, o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), ref));
    return mix(1.0, lit * 0.25, uShadowStrength);
}
#endif
#if defined(LIT) && defined(PER_VERTEX)
in vec3 vLight;
#ifdef SHADOWS
in vec3 vSun;
in float vSunFacing;
#endif
#elif defined(LIT)
in vec3 vWorld;
in vec3 vNormal;
#endif
out vec4 fragColour;

void main() {
    vec4 albedo = vColour;
#ifdef MAIN_TEX
    albedo *= texture(uMainTex, vUv);
#endif
    vec3 colour = albedo.rgb;
#if defined(LIT) && defined(PER_VERTEX)
    vec3 light = vLight;
#ifdef SHADOWS
    light += vSun * SunShadow(vSunFacing);
#endif
    colour *= light;
#elif defined(LIT)
    // Back faces are culled, so the normal always faces the viewer's side.
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, uToSun), 0.0);
    vec3 sun = uSunColour * facing;
#ifdef SHADOWS
    sun *= SunShadow(facing);
#endif
    colour *= uAmbient + sun + PointLights(vWorld, n);
#endif
#if defined(EMISSION_MAP)
    colour += vEmission * texture(uEmissionMap, vUv).rgb;
#elif defined(EMISSION)
    colour += vEmission;
#endif
#if FOG_MODE == 1
    float f = clamp((uFogParams.z - vFogDistance) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    colour = mix(uFogColour, colour, f);
#elif FOG_MODE == 2
    colour = mix(uFogColour, colour, exp(-uFogParams.x * vFogDistance));
#elif FOG_MODE == 3
    float k = uFogParams.x * vFogDistance;
    colour = mix(uFogColour, colour, exp(-k * k));
#endif
    fragColour = vec4(colour, albedo.a);
}
)";

    static constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

    static constexpr const char* depthFragment = R"(#version 330 core
void main() {}
)";

    // Drawn after the opaque surfaces, at the far plane with the depth test
    // on, so only the pixels nothing covers are shaded. The view direction is
    // linear over the far plane, so the vertex shader works it out.
    static constexpr const char* skyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
    // One triangle that covers the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPosition;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

    static constexpr const char* skyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColour;
void main() {
    float y = normalize(vDirection).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
    fragColour = vec4(c, 1.0);
}
)";

    static constexpr const char* billboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

    static constexpr const char* billboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uUseTexture;
out vec4 fragColour;
void main() {
    vec4 c = vColour;
    if (uUseTexture == 1) c *= texture(uTexture, vUv);
    else c.a *= 1.0 - smoothstep(0.35, 1.0, length(vUv * 2.0 - 1.0));
    fragColour = c;
}
)";

    static constexpr const char* spriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

    static constexpr const char* spriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";
};

}  // namespace fc
