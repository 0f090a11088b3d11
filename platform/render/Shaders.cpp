// Shader sources: lit, shadowed and fogged meshes, the shadow map, the UI.
#include "platform/render/Shaders.h"

namespace gw::shaders {

// Supplies GLSL text for three programs, plus the header text that goes in front of each stage. In
// each pair the vertex stage's outputs feed the fragment stage's inputs by name, so both must be
// changed together. The scene and shadow programs also share attribute slots 0 and 3 to 6 and the
// light matrix: the depth one writes is what the other compares against. Those slot numbers are
// fixed in the buffer setup of StaticBatch.cpp and the constant attributes of ShadowPass.cpp too.
std::string versionLine(bool es) {
    // The version directive has to come before any other statement, which is why the shader bodies
    // carry none. ES gives fragment floats and shadow samplers no default precision, so without
    // these two lines the scene's fragment stage would not compile there.
    return es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" : "#version 330 core\n";
}

// Instanced: the world matrix and colour of each item come per instance.
const char* const sceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    vec4 w = world * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(world) * aNormal;
    vUv = aUv;
    vColor = aColor;
    // The sun's view is orthographic (w stays 1): its map coordinates are an
    // affine function of the position, so they interpolate exactly and no
    // pixel needs to work them out.
    vLight = (uLightViewProjection * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * w;
}
)";

// Sun with a filtered shadow (four hardware-compared, linearly filtered taps), sky and ground
// ambient by the normal's height, distance fog towards the sky colour.
const char* const sceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uShadowTexel;
uniform vec2 uShadowBias; // facing the sun, grazing
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    float facing = dot(n, uSunDirection);
    float diffuse = max(facing, 0.0);
    vec3 p = vLight;
    float lit = 1.0;
    // Faces turned from the sun take no sunlight to shade: no taps for them.
    if (facing > 0.0 && p.z < 1.0 && all(greaterThan(p.xy, vec2(0.0))) && all(lessThan(p.xy, vec2(1.0)))) {
        float bias = mix(uShadowBias.y, uShadowBias.x, clamp(facing, 0.0, 1.0));
        // Four linearly filtered comparisons 1.5 texels apart: a soft edge
        // about three texels wide for a third of the cost of a 3 x 3 grid.
        float z = p.z - bias;
        vec2 d = vec2(0.75 * uShadowTexel);
        lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) +
                      texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z)));
    }
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 color = base.rgb * (ambient + uSunColor * diffuse * lit);
    // Fog by the squared distance: no square root per pixel.
    vec3 e = vWorld - uEye;
    float dd = dot(e, e) * (uFogDensity * uFogDensity);
    color = mix(color, uFogColor, clamp(1.0 - exp(-dd), 0.0, 1.0));
    fragColor = vec4(color, base.a);
}
)";

// The product must match the one behind vLight in sceneVertex, or shadows drift off their casters.
// With the default depth range, a clip z of 0.2 is stored as 0.6, before polygon offset, and
// vLight.z gives 0.2 * 0.5 + 0.5 = 0.6 as well. Merged chunks leave slots 3 to 6 without arrays,
// so they read the constant identity columns set by drawShadowPass.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPosition, 1.0);
}
)";

// The colour goes nowhere, as the shadow framebuffer has only a depth attachment; depth comes from
// gl_Position. The stage exists because ES will not link a program without one.
const char* const shadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Maps 0..uScreen to -1..1 with no flip, so y = 0 is the bottom edge: at 800 x 600, (200, 150)
// lands on (-0.5, -0.5). The mode is interpolated like any other output, so a triangle's three
// vertices must carry the same one. For discs the uv is the offset from the centre in radii,
// running from -1 to 1 across the quad.
const char* const uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: the white atlas's coverage (plain quads); 1: the command's picture
// (images, and the glyph atlas of a text's size); 2: a smooth-edged disc over the quad.
const char* const uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vMode < 0.5) {
        c.a *= texture(uAtlas, vUv).r;
    } else if (vMode < 1.5) {
        c *= texture(uImage, vUv);
    } else {
        float r = length(vUv);
        float edge = fwidth(r);
        c.a *= 1.0 - smoothstep(1.0 - edge, 1.0, r);
    }
    fragColor = c;
}
)";

} // namespace gw::shaders
