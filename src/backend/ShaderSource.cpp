/*
 * Supplies the GLSL 3.30 text for the lit, character, shadow, sky, particle, trail and text
 * stages, each as one string literal that stays valid for the whole run. Shared GLSL sits in
 * macros pasted between the version line and a stage's own code, so an edit there reaches every
 * stage that uses it. Fogged stages fade toward the same Sky function that paints the background,
 * which hides where distant things end. Attribute locations, uniform names and the outputs passed
 * between stages are contracts with the drawing code; LitVertex and CharacterVertex declare the
 * same outputs, so LitFragment fits both.
 */
#include "backend/ShaderSource.h"

#include "engine/anim/HumanoidPose.h"

namespace throng::backend {

namespace {

// Placing a unit part by the rows of its affine matrix, and keeping capsule caps round
// whatever the part's scale (see MeshBuilder::Capsule). Shared by every lit and shadow pass.
#define THRONG_SHAPE_GLSL                                                                   \
    "vec3 RowsScale(vec4 r0, vec4 r1, vec4 r2) {\n"                                        \
    "    vec3 cx = vec3(r0.x, r1.x, r2.x);\n"                                              \
    "    vec3 cy = vec3(r0.y, r1.y, r2.y);\n"                                              \
    "    vec3 cz = vec3(r0.z, r1.z, r2.z);\n"                                              \
    "    return sqrt(vec3(dot(cx, cx), dot(cy, cy), dot(cz, cz)));\n"                      \
    "}\n"                                                                                 \
    "vec3 RowsPoint(vec4 r0, vec4 r1, vec4 r2, vec3 p) {\n"                                \
    "    vec4 h = vec4(p, 1.0);\n"                                                         \
    "    return vec3(dot(r0, h), dot(r1, h), dot(r2, h));\n"                               \
    "}\n"                                                                                 \
    "vec3 RowsVector(vec4 r0, vec4 r1, vec4 r2, vec3 v) { return vec3(dot(r0.xyz, v), dot(r1.xyz, v), dot(r2.xyz, v)); }\n" \
    "void ShapeVertex(vec3 scale, vec3 position, vec3 normal, float capSign, out vec3 p, out vec3 n) {\n" \
    "    p = position; n = normal;\n"                                                     \
    "    if (capSign != 0.0) {\n"                                                          \
    "        float r = clamp(0.5 * min(scale.x, scale.z) / max(scale.y, 1e-6), 0.0, 0.5);\n" \
    "        p.y = capSign * (0.5 - r) + position.y * (2.0 * r);\n"                        \
    "        n = vec3(normal.x, normal.y * 0.5 / max(r, 1e-4), normal.z);\n"               \
    "    }\n"                                                                             \
    "}\n"

// The vertex and instance layout of the instanced meshes (see GpuMesh).
#define THRONG_INSTANCE_GLSL                                                                \
    "layout(location = 0) in vec3 aPosition;\n"                                           \
    "layout(location = 1) in vec3 aNormal;\n"                                             \
    "layout(location = 2) in float aCapSign;\n"                                           \
    "layout(location = 3) in vec4 iRow0;\n"                                               \
    "layout(location = 4) in vec4 iRow1;\n"                                               \
    "layout(location = 5) in vec4 iRow2;\n"                                               \
    "layout(location = 6) in vec4 iColor;\n"                                              \
    "layout(location = 7) in vec4 iParams;\n"                                             \
    "layout(location = 8) in vec4 iExtra;\n" THRONG_SHAPE_GLSL

// The character mesh: a bone index and accent flag per vertex, colours per character, the
// bones' rows in a buffer texture (SceneBatcher::BoneRows).
#define THRONG_CHARACTER_GLSL                                                               \
    "layout(location = 0) in vec3 aPosition;\n"                                           \
    "layout(location = 1) in vec3 aNormal;\n"                                             \
    "layout(location = 2) in float aCapSign;\n"                                           \
    "layout(location = 3) in float aBone;\n"                                              \
    "layout(location = 4) in float aAccent;\n"                                            \
    "layout(location = 5) in vec4 iBody;\n"                                               \
    "layout(location = 6) in vec4 iAccent;\n"                                             \
    "layout(location = 7) in vec4 iParams;\n"                                             \
    "uniform samplerBuffer uBones;\n"                                                     \
    "uniform int uFirstCharacter;\n" THRONG_SHAPE_GLSL

// Sky colour from the height of a unit direction alone: horizon at y 0, zenith at 1, nadir at -1.
// The square root makes the colour change fastest near the horizon, so y 0.25 is already halfway
// to the zenith. The min keeps a y that rounding pushed past 1 from overshooting the mix. The
// macro declares its own uniforms, so a stage using it must not declare them again.
#define THRONG_SKY_GLSL                                                                     \
    "uniform vec3 uSkyZenith;\n"                                                          \
    "uniform vec3 uSkyHorizon;\n"                                                         \
    "uniform vec3 uSkyNadir;\n"                                                           \
    "vec3 Sky(vec3 dir) {\n"                                                              \
    "    float y = dir.y;\n"                                                              \
    "    return y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, sqrt(min(y, 1.0)))\n"              \
    "                    : mix(uSkyHorizon, uSkyNadir, sqrt(min(-y, 1.0)));\n"             \
    "}\n"

// Has to follow THRONG_SKY_GLSL, because GLSL needs Sky declared before Fog calls it. uFog holds
// the distances where fog starts and where it is complete: with 50 and 150, a point 100 away is
// mixed half into the sky behind it. With a start of 0 or more, the early return also keeps a
// point at the camera from dividing by a zero distance. uCameraPos is declared here, so stages
// with fog get it from this macro.
#define THRONG_FOG_GLSL                                                                     \
    "uniform vec3 uCameraPos;\n"                                                          \
    "uniform vec2 uFog;\n"                                                                \
    "vec3 Fog(vec3 color, vec3 world) {\n"                                                \
    "    vec3 d = world - uCameraPos;\n"                                                  \
    "    float dist = length(d);\n"                                                       \
    "    if (dist <= uFog.x) return color;\n"                                             \
    "    return mix(color, Sky(d / dist), smoothstep(uFog.x, uFog.y, dist));\n"           \
    "}\n"

}  // namespace

// Places one instance of a mesh from its three matrix rows. The rows hold rotation times scale,
// and a normal needs rotation times inverse scale, so it is divided by the squared scale first:
// along an axis scaled by 2, 1/4 times 2 leaves the wanted 1/2. This holds only for matrices
// without shear. The result is not unit length, which LitFragment puts right, and the 1e-12 floor
// avoids dividing by a zero scale.
const char* ShaderSource::LitVertex()
{
    // ShapeVertex changes only vertices with a cap sign. For scale (1, 2, 1) it gets r = 0.5 * 1 /
    // 2 = 0.25, so on the upper cap a local height of 0 .. 0.5 becomes 0.25 .. 0.5, which is 0.5
    // .. 1 once scaled: a cap 0.5 high, equal to half the width, and therefore round. The normal's
    // y is stretched by 0.5 / r to match the squeezed shape. The checker coordinates use the
    // shaped point times the scale, before rotation, so the pattern stays fixed to the part as it
    // turns.
    return "#version 330 core\n" THRONG_INSTANCE_GLSL
           "uniform mat4 uViewProj;\n"
           "out vec3 vWorld;\n"
           "out vec3 vNormal;\n"
           "flat out vec4 vColor;\n"
           "flat out vec4 vParams;\n"
           "out vec3 vChecker;\n"
           "flat out float vEmission;\n"
           "void main() {\n"
           "    vec3 scale = RowsScale(iRow0, iRow1, iRow2);\n"
           "    vec3 p; vec3 n;\n"
           "    ShapeVertex(scale, aPosition, aNormal, aCapSign, p, n);\n"
           "    vec3 world = RowsPoint(iRow0, iRow1, iRow2, p);\n"
           "    vWorld = world;\n"
           // The inverse transpose of rotation x scale, without an inverse per vertex.
           "    vNormal = RowsVector(iRow0, iRow1, iRow2, n / max(scale * scale, vec3(1e-12)));\n"
           "    vColor = iColor;\n"
           "    vParams = iParams;\n"
           "    vEmission = iExtra.x;\n"
           // Checker cells are square in world units, counted across the longer side.
           "    vChecker = vec3(p.x * scale.x, p.z * scale.z, max(scale.x, scale.z));\n"
           "    gl_Position = uViewProj * vec4(world, 1.0);\n"
           "}\n";
}

// CharacterVertex counts eleven bones of three rows per character.
static_assert(engine::HUMANOID_BONE_COUNT == 11);

// Places each vertex by the one bone it names, with no blending between bones. The bone rows lie
// in uBones one vec4 per texel, 3 per bone and 33 per character: character 2, bone 3 starts at (2
// * 11 + 3) * 3 = 75 and reads texels 75 to 77. Adding 0.5 before the int conversion rounds the
// float bone index, so 2.9999 still means bone 3. The literal 11 must change together with
// HUMANOID_BONE_COUNT.
const char* ShaderSource::CharacterVertex()
{
    // gl_InstanceID starts from 0 in every draw, so uFirstCharacter shifts a draw to its own
    // characters within the shared bone buffer. Characters have no emission or checker of their
    // own, but LitFragment reads both, so they get constants; the 1.0 in vChecker.z keeps its cell
    // size above zero.
    return "#version 330 core\n" THRONG_CHARACTER_GLSL
           "uniform mat4 uViewProj;\n"
           "out vec3 vWorld;\n"
           "out vec3 vNormal;\n"
           "flat out vec4 vColor;\n"
           "flat out vec4 vParams;\n"
           "out vec3 vChecker;\n"
           "flat out float vEmission;\n"
           "void main() {\n"
           "    int row = ((uFirstCharacter + gl_InstanceID) * 11 + int(aBone + 0.5)) * 3;\n"
           "    vec4 r0 = texelFetch(uBones, row);\n"
           "    vec4 r1 = texelFetch(uBones, row + 1);\n"
           "    vec4 r2 = texelFetch(uBones, row + 2);\n"
           "    vec3 scale = RowsScale(r0, r1, r2);\n"
           "    vec3 p; vec3 n;\n"
           "    ShapeVertex(scale, aPosition, aNormal, aCapSign, p, n);\n"
           "    vec3 world = RowsPoint(r0, r1, r2, p);\n"
           "    vWorld = world;\n"
           "    vNormal = RowsVector(r0, r1, r2, n / max(scale * scale, vec3(1e-12)));\n"
           "    vColor = aAccent > 0.5 ? iAccent : iBody;\n"
           "    vParams = iParams;\n"
           "    vEmission = 0.0;\n"
           "    vChecker = vec3(0.0, 0.0, 1.0);\n"
           "    gl_Position = uViewProj * vec4(world, 1.0);\n"
           "}\n";
}

// Shades instances and characters alike. vParams carries the join fade in x, deadness in y, the
// number of checker cells along the longer side in z (0.5 or less means no pattern) and flag bits
// in w. Bit 2 turns on the rim light, highlight, join flash and blink, while bit 1 is read by
// ShadowVertex. The order matters: pattern and greying change the surface colour before light
// falls on it, emission then replaces the lit result, the flagged effects go on top, and fog comes
// last so that it covers them all.
const char* ShaderSource::LitFragment()
{
    // Shadow returns 1 (fully lit) outside the light's map. Its depth bias grows from 0.001 facing
    // the light to 0.004 at a grazing angle, where depth varies more across one texel and a
    // surface would otherwise shadow itself. For the checker, 4 cells on a side 8 units long are 2
    // units each, so the point (3, 1) falls in cell (1, 0); the sum is odd and the colour is
    // darkened. GLSL's mod follows floor, so cells at negative coordinates alternate properly too.
    // The 1e-3 keeps points lying right on a cell border from flickering between two cells.
    return "#version 330 core\n" THRONG_SKY_GLSL THRONG_FOG_GLSL
           "in vec3 vWorld;\n"
           "in vec3 vNormal;\n"
           "flat in vec4 vColor;\n"
           "flat in vec4 vParams;\n"
           "in vec3 vChecker;\n"
           "flat in float vEmission;\n"
           "uniform mat4 uLightViewProj;\n"
           "uniform vec3 uLightDir;\n"
           "uniform vec3 uLightColor;\n"
           "uniform vec3 uAmbientSky;\n"
           "uniform vec3 uAmbientGround;\n"
           "uniform float uBlink;\n"
           "uniform sampler2DShadow uShadowMap;\n"
           "uniform float uShadowStrength;\n"
           "layout(location = 0) out vec4 oColor;\n"
           "float Shadow(float ndl) {\n"
           // In the fragment stage: software GL shades vertices on one thread, fragments on all.
           "    vec3 p = (uLightViewProj * vec4(vWorld, 1.0)).xyz * 0.5 + 0.5;\n"
           "    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;\n"
           "    float bias = mix(0.004, 0.001, clamp(ndl, 0.0, 1.0));\n"
           // One tap: the comparison sampler filters 2x2 texels, soft enough at this size.
           "    float s = texture(uShadowMap, vec3(p.xy, p.z - bias));\n"
           // Fade out toward the map's border, so the end of the shadowed area never shows as a line.
           "    float edge = min(min(p.x, 1.0 - p.x), min(p.y, 1.0 - p.y));\n"
           "    return mix(1.0, s, smoothstep(0.0, 0.12, edge));\n"
           "}\n"
           "void main() {\n"
           "    vec3 n = normalize(vNormal);\n"
           "    if (!gl_FrontFacing) n = -n;\n"
           "    vec3 albedo = vColor.rgb;\n"
           "    if (vParams.z > 0.5) {\n"
           "        vec2 cell = floor(vChecker.xy / (vChecker.z / vParams.z) + 1e-3);\n"
           "        albedo *= mod(cell.x + cell.y, 2.0) < 0.5 ? vec3(1.0) : vec3(0.16, 0.17, 0.2);\n"
           "    }\n"
           "    float dead = clamp(vParams.y, 0.0, 1.0);\n"
           "    float grey = dot(albedo, vec3(0.299, 0.587, 0.114));\n"
           "    albedo = mix(albedo, vec3(grey * 0.45 + 0.3), dead);\n"
           "    vec3 L = -uLightDir;\n"
           "    float ndl = dot(n, L);\n"
           "    float sun = max(ndl, 0.0);\n"
           "    float shadow = mix(1.0, Shadow(ndl), uShadowStrength);\n"
           "    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);\n"
           "    vec3 color = albedo * (ambient + uLightColor * sun * shadow);\n"
           "    color = mix(color, vColor.rgb * 1.15, clamp(vEmission, 0.0, 1.0));\n"
           "    int flags = int(vParams.w + 0.5);\n"
           "    if ((flags & 2) != 0) {\n"
           "        vec3 V = normalize(uCameraPos - vWorld);\n"
           "        float edge = 1.0 - clamp(dot(n, V), 0.0, 1.0);\n"
           "        float rim = edge * edge * edge;\n"
           "        color += rim * 0.3 * mix(vec3(1.0), albedo, 0.4) * (1.0 - dead);\n"
           "        vec3 H = normalize(L + V);\n"
           "        color += pow(max(dot(n, H), 0.0), 24.0) * 0.22 * shadow * uLightColor * (1.0 - dead);\n"
           // Not yet joined reads white; the fade to 1 is the join flash.
           "        color = mix(color, vec3(1.0), (1.0 - clamp(vParams.x, 0.0, 1.0)) * 0.8);\n"
           "        color += vec3(clamp(uBlink, 0.0, 1.0) * 0.55);\n"
           "    }\n"
           "    oColor = vec4(Fog(color, vWorld), vColor.a);\n"
           "}\n";
}

// Draws instances into the light's depth map. It shapes capsules with the same ShapeVertex as the
// lit pass, so a shadow keeps the outline of the part that casts it.
const char* ShaderSource::ShadowVertex()
{
    // Instances without flag bit 1 put every vertex at depth -2 with w 1, outside the clip range
    // of -1 .. 1, so they draw nothing: flags 3 cast a shadow, flags 2 do not. This lets casters
    // and non-casters share one instance buffer and one draw.
    return "#version 330 core\n" THRONG_INSTANCE_GLSL
           "uniform mat4 uLightViewProj;\n"
           "void main() {\n"
           "    if ((int(iParams.w + 0.5) & 1) == 0) { gl_Position = vec4(0.0, 0.0, -2.0, 1.0); return; }\n"
           "    vec3 p; vec3 n;\n"
           "    ShapeVertex(RowsScale(iRow0, iRow1, iRow2), aPosition, aNormal, aCapSign, p, n);\n"
           "    gl_Position = uLightViewProj * vec4(RowsPoint(iRow0, iRow1, iRow2, p), 1.0);\n"
           "}\n";
}

// Empty on purpose: the pass needs depth alone, and that is written without any fragment output.
const char* ShaderSource::ShadowFragment() { return "#version 330 core\nvoid main() {}\n"; }

// Covers the screen with one triangle made from gl_VertexID, so it takes a draw of 3 vertices and
// no attributes. Ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3); the parts beyond 1 are clipped
// away.
const char* ShaderSource::SkyVertex()
{
    // The depth comes out as exactly 1, so over a buffer cleared to 1 the depth test has to accept
    // equal values or no sky appears.
    return "#version 330 core\n"
           "out vec2 vNdc;\n"
           "void main() {\n"
           "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;\n"
           "    vNdc = p;\n"
           // On the far plane: drawn after the scene, only where nothing else is.
           "    gl_Position = vec4(p, 1.0, 1.0);\n"
           "}\n";
}

// Finds the view direction of each pixel by taking its point on the far plane back to world space;
// the division by w undoes the perspective. uLightDir points away from the sun, hence the minus
// sign.
const char* ShaderSource::SkyFragment()
{
    // Two powers of the same cosine form the sun: a tight core and a wide, faint halo. Straight at
    // the sun they add 0.25 + 0.06 of the light colour; at a cosine of 0.9 the core is nearly gone
    // and the halo still adds about 0.03. This stage leaves out the fog macro, so it declares
    // uCameraPos itself.
    return "#version 330 core\n" THRONG_SKY_GLSL
           "in vec2 vNdc;\n"
           "uniform mat4 uInvViewProj;\n"
           "uniform vec3 uCameraPos;\n"
           "uniform vec3 uLightDir;\n"
           "uniform vec3 uLightColor;\n"
           "layout(location = 0) out vec4 oColor;\n"
           "void main() {\n"
           "    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);\n"
           "    vec3 dir = normalize(w.xyz / w.w - uCameraPos);\n"
           "    vec3 c = Sky(dir);\n"
           "    float sun = max(dot(dir, -uLightDir), 0.0);\n"
           "    c += uLightColor * (pow(sun, 48.0) * 0.25 + pow(sun, 6.0) * 0.06);\n"
           "    oColor = vec4(c, 1.0);\n"
           "}\n";
}

// Makes a square that faces the camera from one position and size. Both attributes describe the
// whole particle, so they must advance per instance and not per vertex.
const char* ShaderSource::ParticleVertex()
{
    // Ids 0 to 3 give the corners (-1, -1), (1, -1), (-1, 1) and (1, 1), the order of a triangle
    // strip. The 0.5 makes w the full width: size 2 reaches 1 unit to each side of the centre,
    // provided the camera axes are unit vectors.
    return "#version 330 core\n"
           "layout(location = 0) in vec4 iPositionSize;\n"
           "layout(location = 1) in vec4 iColor;\n"
           "uniform mat4 uViewProj;\n"
           "uniform vec3 uCameraRight;\n"
           "uniform vec3 uCameraUp;\n"
           "out vec2 vCorner;\n"
           "out vec4 vColor;\n"
           "out vec3 vWorld;\n"
           "void main() {\n"
           "    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;\n"
           "    vCorner = c;\n"
           "    vColor = iColor;\n"
           "    vec3 world = iPositionSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * (0.5 * iPositionSize.w);\n"
           "    vWorld = world;\n"
           "    gl_Position = uViewProj * vec4(world, 1.0);\n"
           "}\n";
}

// Fog changes only the colour; the alpha still comes from the particle, so a distant spark takes
// on the sky's tint without turning more opaque.
const char* ShaderSource::ParticleFragment()
{
    return "#version 330 core\n" THRONG_SKY_GLSL THRONG_FOG_GLSL
           "in vec2 vCorner;\n"
           "in vec4 vColor;\n"
           "in vec3 vWorld;\n"
           "layout(location = 0) out vec4 oColor;\n"
           "void main() {\n"
           "    float r = length(vCorner);\n"
           "    float a = smoothstep(1.0, 0.55, r);\n"
           "    if (a <= 0.0) discard;\n"
           // A bright core so white sparks still read against the light sky.
           "    vec3 c = mix(vColor.rgb, vec3(1.0), smoothstep(0.5, 0.0, r) * 0.5);\n"
           "    oColor = vec4(Fog(c, vWorld), vColor.a * a);\n"
           "}\n";
}

// Takes vertices already in world space, so there is no model matrix and the shape of the trail
// has to be complete in the vertex buffer.
const char* ShaderSource::TrailVertex()
{
    return "#version 330 core\n"
           "layout(location = 0) in vec3 aPosition;\n"
           "layout(location = 1) in vec4 aColor;\n"
           "uniform mat4 uViewProj;\n"
           "out vec4 vColor;\n"
           "out vec3 vWorld;\n"
           "void main() {\n"
           "    vColor = aColor;\n"
           "    vWorld = aPosition;\n"
           "    gl_Position = uViewProj * vec4(aPosition, 1.0);\n"
           "}\n";
}

// Fog is worked out for each fragment and not at the vertices, so a long stretch of trail fades
// correctly along its length.
const char* ShaderSource::TrailFragment()
{
    return "#version 330 core\n" THRONG_SKY_GLSL THRONG_FOG_GLSL
           "in vec4 vColor;\n"
           "in vec3 vWorld;\n"
           "layout(location = 0) out vec4 oColor;\n"
           "void main() { oColor = vec4(Fog(vColor.rgb, vWorld), vColor.a); }\n";
}

// Expects glyph corners already laid out in world space, each with its place in the atlas. The
// world position is passed on only for the fog.
const char* ShaderSource::TextVertex()
{
    return "#version 330 core\n"
           "layout(location = 0) in vec3 aPosition;\n"
           "layout(location = 1) in vec2 aUv;\n"
           "layout(location = 2) in vec4 aColor;\n"
           "uniform mat4 uViewProj;\n"
           "out vec2 vUv;\n"
           "out vec4 vColor;\n"
           "out vec3 vWorld;\n"
           "void main() {\n"
           "    vUv = aUv;\n"
           "    vColor = aColor;\n"
           "    vWorld = aPosition;\n"
           "    gl_Position = uViewProj * vec4(aPosition, 1.0);\n"
           "}\n";
}

// Draws a glyph with a darker outline from the atlas's alpha channel alone. The outline takes the
// strongest of 8 samples, 45 degrees apart and 2.5 texels out, with uTexel as the size of one
// texel in atlas coordinates. Glyphs therefore need more empty space than that around them in the
// atlas, or a neighbour's edge shows up in the outline.
const char* ShaderSource::TextFragment()
{
    // Inside a letter a is 1, which gives the full colour and alpha. Just outside it, a is 0 and o
    // is 1, which gives a quarter of the colour at alpha 0.55. Farther out both are 0 and the
    // fragment is discarded, so the empty part of the quad touches neither colour nor depth.
    return "#version 330 core\n" THRONG_SKY_GLSL THRONG_FOG_GLSL
           "in vec2 vUv;\n"
           "in vec4 vColor;\n"
           "in vec3 vWorld;\n"
           "uniform sampler2D uAtlas;\n"
           "uniform vec2 uTexel;\n"
           "layout(location = 0) out vec4 oColor;\n"
           "void main() {\n"
           "    float a = texture(uAtlas, vUv).a;\n"
           "    float o = 0.0;\n"
           "    for (int i = 0; i < 8; ++i) {\n"
           "        float t = float(i) * 0.785398;\n"
           "        o = max(o, texture(uAtlas, vUv + vec2(cos(t), sin(t)) * uTexel * 2.5).a);\n"
           "    }\n"
           "    vec3 outline = vColor.rgb * 0.25;\n"
           "    vec3 c = mix(outline, vColor.rgb, a);\n"
           "    float alpha = max(a, o * 0.55) * vColor.a;\n"
           "    if (alpha <= 0.01) discard;\n"
           "    oColor = vec4(Fog(c, vWorld), alpha);\n"
           "}\n";
}

}  // namespace throng::backend
