#pragma once

namespace fc {

// GLSL 3.30 core sources of the GL backend's programs.
struct GlShaderSources {
    static constexpr const char* surfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
// Per instance: object to world, and its normal matrix.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec4 uUvTransform;  // xy scale, zw offset
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColour = aColour;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProjection * world;
}
)";

    static constexpr const char* surfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vShadow;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColour;
uniform vec3 uEmission;
uniform int uLit;
uniform int uReceiveShadows;
uniform vec3 uAmbient;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColour[8];
uniform vec3 uCameraPosition;
uniform int uFogMode;  // 0 none, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColour;
uniform vec3 uFogParams;  // density, start, end
out vec4 fragColour;

float SunShadow(vec3 n) {
    if (uShadows == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Steeper surfaces need more bias against acne (uShadowBias is in depth units).
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - max(dot(n, uToSun), 0.0)));
    float ref = p.z - bias;
    float o = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), ref)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o, o), ref)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), ref));
    return mix(1.0, lit * 0.25, uShadowStrength);
}

void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColour * vColour;
    vec3 colour = albedo.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient + uSunColour * max(dot(n, uToSun), 0.0) * SunShadow(n);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPositionRange[i].xyz - vWorld;
            float dist = length(d);
            float fall = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
            light += uPointColour[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
        }
        colour *= light;
    }
    colour += uEmission * texture(uEmissionMap, vUv).rgb;
    if (uFogMode != 0) {
        float dist = length(vWorld - uCameraPosition);
        float f = 1.0;
        if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
        else { float k = uFogParams.x * dist; f = exp(-k * k); }
        colour = mix(uFogColour, colour, f);
    }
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

    static constexpr const char* skyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

    static constexpr const char* skyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6))
                          : mix(uHorizon, uBottom, pow(clamp(-dir.y, 0.0, 1.0), 0.4));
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
