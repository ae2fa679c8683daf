/*
 * Draws frames with OpenGL from the draw list that RenderFrontEnd builds. A frame runs through a
 * depth pass seen from the sun, a lit pass with blended particles, and the canvas quads on top,
 * all into an off-screen target that is then copied to the window or read back as an image. Window
 * frames and captures share this path but choose the scale of the 3D scene differently. Meshes,
 * textures and pictures are uploaded on first use and kept until release. The passes share GL
 * state, so each relies on what the one before it left bound or switched back.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/GlContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Textures.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiState.h"

namespace cs {
namespace {

// ---- shaders: one source for GL 3.3 core and GLES 3.0, the version line picked at load ----

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: every renderer sharing a mesh and a material goes in one draw.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vLight;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = iNormalMat * aNormal;
    vUv = aUv;
    // The sun's projection is orthographic (w is 1), so its texture coordinates interpolate
    // exactly and the fragment shader need not divide.
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

// Built in variants through SOFT_SHADOWS, CHEAP_SPECULAR and CUTOUT, which compile puts ahead of
// this text. A point outside the shadow box counts as lit. A specular of 0.2 gives an exponent of
// 8 + 0.2 * 120 = 32, and a lamp 50 units away has half its strength (l2 = 2500). The final
// roll-off leaves values up to 0.8 alone and turns 1.8 into 1.8 / 2 = 0.9, so the result stays
// below 1.
const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vLight;
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadow;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform vec3 uLampPos[2];
uniform vec3 uLampColor[2];
uniform float uSpecular;
uniform float uUnlit;
uniform float uShadowTexel;
out vec4 fragColor;
float shadowAt(vec3 n) {
    vec3 p = vLight;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - abs(dot(n, uLightDir)));
#ifdef SOFT_SHADOWS
    // Four filtered compares a texel and a half apart: a soft edge for little work.
    float sum = 0.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            sum += texture(uShadow, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * 1.5 *
                                         uShadowTexel, p.z - bias));
    return sum * 0.25;
#else
    // One filtered compare: the hardware's own 2 x 2 percentage-closer filter.
    return texture(uShadow, vec3(p.xy, p.z - bias));
#endif
}
void main() {
    vec4 base = texture(uTex, vUv) * uColor;
#ifdef CUTOUT
    // Only the cutout variant may discard: it would cost every other surface early depth tests.
    if (base.a < 0.5) discard;
#endif
    if (uUnlit > 0.5) {
        fragColor = vec4(base.rgb, 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float ndl = max(dot(n, uLightDir), 0.0);
    float sh = ndl > 0.0 ? shadowAt(n) : 0.0;
    vec3 hemi = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
#ifdef CHEAP_SPECULAR
    // Schlick's rational stand-in for pow: one divide instead of a log and an exp.
    float nh = max(dot(n, h), 0.0), k = 8.0 + uSpecular * 120.0;
    float highlight = nh / (k - k * nh + nh) * uSpecular;
#else
    float highlight = pow(max(dot(n, h), 0.0), 8.0 + uSpecular * 120.0) * uSpecular;
#endif
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        vec3 d = uLampPos[i] - vWorld;
        float l2 = dot(d, d);
        lamps += uLampColor[i] * max(dot(n, d * inversesqrt(l2)), 0.0) / (1.0 + l2 / 2500.0);
    }
    vec3 c = base.rgb * (hemi + lamps + uLightColor * ndl * sh) + uLightColor * highlight * sh;
    // Gentle roll-off keeps lit highlights from clipping flat.
    c = c / (1.0 + max(c - 0.8, 0.0));
    fragColor = vec4(c, 1.0);
}
)";

// Takes position and model matrix from the same attribute locations as the lit shader, so the
// shadow pass can draw with the same vertex arrays and instance buffer. Changing a location here
// means changing gpu() and drawBatch() as well.
const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

// The colour goes nowhere, because the shadow framebuffer has no colour buffer; the pass is run
// for the depth it writes.
const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particles and the canvas share a 2D-or-3D coloured textured quad shader.
const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uAlphaOnly set, the red channel becomes the alpha of a white texel, which vColor then
// tints. The font atlas needs this: it is a one-channel texture, and read as a colour its glyphs
// would come out as red on opaque boxes.
const char* kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
}
)";

// Returns the shader name even when compiling fails. The log then holds the compiler's message,
// and linking in Program::build reports its own failure after it.
GLuint compile(GLenum type, const char* body, bool gles, const char* defines) {
    std::string src = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                           : "#version 330 core\n";
    // GLSL wants the version line before anything else, so the defines come after it and before
    // the body whose #ifdefs they steer.
    src += defines;
    src += body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log::error(Subsystem::Render, std::string("shader: ") + buf);
    }
    return s;
}

// A shader program compiled when first used: a frame that draws no mesh (the main menu's first
// frame) does not wait for the lit shaders, which a CPU rasteriser takes long to compile.
struct Program {
    // 0 until build has run, which is what use() tests. Deleting program 0 does nothing, so
    // release need not know whether a program was ever used.
    GLuint id = 0;
    // Locations by name, filled by at(). The transparent comparator lets a string_view be looked
    // up without making a string.
    std::map<std::string, GLint, std::less<>> uniforms;
    // The pointers are kept and the text is not copied, so it must still exist at the first use();
    // the shader constants above do. The defines are put together at run time and are therefore
    // owned.
    const char *vs = nullptr, *fs = nullptr;
    bool gles = false;
    std::string defines;

    // Makes no GL call; it records what build() will need. Calling it after the first use() would
    // not change the compiled program, since id is already set.
    void prepare(const char* vertex, const char* fragment, bool isGles, std::string defs = "") {
        vs = vertex, fs = fragment, gles = isGles, defines = std::move(defs);
    }
    // Binds the program, compiling it the first time.
    void use() {
        if (!id && vs) build();
        glUseProgram(id);
    }
    void build() {
        GLuint v = compile(GL_VERTEX_SHADER, vs, gles, defines.c_str());
        GLuint f = compile(GL_FRAGMENT_SHADER, fs, gles, defines.c_str());
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // A shader attached to a program is just marked for deletion, so it stays alive until the
        // program goes and needs no clean-up of its own.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048];
            glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
            log::error(Subsystem::Render, std::string("program: ") + buf);
        }
    }
    // Call after use(): before the program is built id is 0, and the failed lookup would be
    // remembered as -1. A uniform the GLSL compiler dropped also gives -1, which is cached like
    // the others and which glUniform calls ignore.
    GLint at(std::string_view name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, std::string(name).c_str());
        uniforms.emplace(std::string(name), loc);
        return loc;
    }
};

// The GPU copy of a mesh, uploaded once by gpu(). Changing the Mesh's vertices or indices
// afterwards does not reach the screen, because the entry is found by address and not compared
// with the contents.
struct GpuMesh {
    std::shared_ptr<Mesh> keep;  // holds the address so a new mesh never reuses this entry
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// A batch of the draw list with its mesh on the GPU.
struct Batch {
    // Points into Impl::meshes. An unordered_map keeps its elements in place when it grows, so
    // uploading further meshes while the batches are gathered leaves this valid.
    GpuMesh* mesh = nullptr;
    // Null for shadow casters, whose pass needs no material.
    const Material* material = nullptr;
    // Counted in instances, not bytes: the batch's run inside the frame's one instance buffer.
    size_t first = 0, count = 0;
};

using SpriteVertex = DrawVertex;

// An off-screen frame buffer. The ms* names are a multisampled twin that exists when more than one
// sample is asked for; drawing then goes there and is resolved into `fbo`. `samples` holds the
// count asked for rather than the one the driver allowed, so ensureTarget's comparison still
// matches on the next frame.
struct Target {
    int w = 0, h = 0, samples = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0, depth = 0;
};

glm::vec3 g3(Vec3 v) {
    return {v.x, v.y, v.z};
}

// False, with `view` and `proj` left as they were, when there is no main camera to take matrices
// from.
bool cameraMatrices(Engine& e, float aspect, glm::mat4& view, glm::mat4& proj, Vec3& eye) {
    DrawMatrix v, p;
    if (!mainCameraMatrices(e, aspect, v, p, eye)) return false;
    view = glm::make_mat4(v.m), proj = glm::make_mat4(p.m);
    return true;
}

}  // namespace

// Share of the frame's width and height the 3D scene is drawn at on a CPU rasteriser in captures
// and at worst in the window.
constexpr float kSoftwareSceneScale = 0.5f;

struct Renderer::Impl {
    bool gles = false;
    float renderScale = 0;  // the setting; 0: chosen by the renderer
    // The window starts at the size captures use, so the first frame costs no more than it
    // did, and climbs to full size as fast as frames allow.
    DynamicResolution dynamic{{.startScale = kSoftwareSceneScale}};
    // The clock's zero value means that no window frame has been timed yet; pickWindowScale tests
    // for it.
    std::chrono::steady_clock::time_point lastFrame{};
    // The two lit programs share their source, and litCutout adds the discard. They are kept apart
    // so that solid surfaces keep early depth tests.
    Program lit, litCutout, depth, sprite;
    bool software = false;  // Mesa's llvmpipe or another CPU rasteriser
    float sceneScale = 1;   // of the 3D scene's size to the frame's
    float pixelRatio = 1;   // frame pixels a window unit (a browser's capped device ratio)
    // Keyed by address. Each entry also holds the mesh by shared_ptr, so meshes drawn once stay in
    // memory until this Impl goes.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::map<std::string, GLuint, std::less<>> textures;
    // An uploaded canvas picture with its size in pixels. `border` is the width of the edge that
    // nine-slicing leaves unstretched; at 0 the picture is stretched whole.
    struct Pic {
        GLuint tex = 0;
        int w = 0, h = 0;
        float border = 0;
    };
    std::map<std::string, Pic, std::less<>> pictures;
    GLuint fontTex = 0, whiteTex = 0, dotTex = 0;
    uint32_t fontVersion = 0;  // atlas version in fontTex
    GLuint shadowFbo = 0, shadowTex = 0;
    // Texels along each side of the shadow map. init may lower it, and has to do so before it
    // creates the texture; the shader's texel size and the shadow viewport follow from it.
    int shadowSize = 2048;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint instanceVbo = 0;
    RenderFrontEnd frontEnd;  // gathers, culls and batches each frame
    // Vertices waiting for a single draw, six for each canvas quad. What is in it shares batchTex,
    // batchAlphaOnly and the current depth-test state, so flush() has to run before any of those
    // change.
    std::vector<SpriteVertex> batch;
    GLuint batchTex = 0;
    bool batchAlphaOnly = false;
    float quadZ = 0;  // depth of the canvas quads being batched; 0 over everything
    Target target;
    Target scene;  // the 3D scene below full size, when sceneScale is under 1

    // Needs the context current. It creates the fixed resources and records the shader sources;
    // meshes, named textures, pictures and frame targets follow on first use.
    void init(bool isGles) {
        gles = isGles;
        auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString may return null, which a std::string must not be built from.
        std::string name = renderer ? renderer : "";
#ifdef __EMSCRIPTEN__
        // A browser names every GL "WebKit WebGL"; what really draws (SwiftShader, a GPU) is
        // named behind the debug extension, where the browser offers it.
        constexpr GLenum kUnmaskedRenderer = 0x9246;
        if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                              "WEBGL_debug_renderer_info"))
            if (auto* real = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer)))
                name = real;
#endif
        // This one flag steers the shadow map's size, the shader variant, mip filtering,
        // multisampling and the automatic scene scale. It must be settled before the shaders are
        // prepared and before the first upload().
        software = name.find("llvmpipe") != std::string::npos ||
                   name.find("softpipe") != std::string::npos ||
                   name.find("SwiftShader") != std::string::npos;
        // A CPU rasteriser pays for every shadow texel drawn and fetched and for every pixel
        // shaded: it gets the smaller shadow map and the cheaper highlight,
        if (software) shadowSize = 1024;
        // and, unless told a scale, the 3D scene smaller when it cannot keep up (see
        // setRenderScale); GPUs draw everything at full size.
        const char* soft = software ? "#define CHEAP_SPECULAR 1\n" : "#define SOFT_SHADOWS 1\n";
        lit.prepare(kLitVs, kLitFs, gles, soft);
        litCutout.prepare(kLitVs, kLitFs, gles, std::string(soft) + "#define CUTOUT 1\n");
        depth.prepare(kDepthVs, kDepthFs, gles);
        sprite.prepare(kSpriteVs, kSpriteFs, gles);
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        // The vertex array remembers these three attributes and the buffer they read, so
        // uploadBatch just binds it and refills the buffer. Locations 0, 1 and 2 are position,
        // texture coordinate and colour, as in kSpriteVs.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        auto stride = GLsizei(sizeof(SpriteVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
        glBindVertexArray(0);

        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Linear filtering together with the compare mode below makes one fetch blend four depth
        // tests, which the shader's soft edge is built on.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a fetch return the result of a comparison instead of a depth, as sampler2DShadow
        // requires. LEQUAL gives 1, lit, where the fragment is no farther from the sun than the
        // stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        // With no colour image attached, desktop GL can call the framebuffer incomplete unless its
        // draw and read buffers are both none.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // One white texel stands in where there is no texture, so untextured surfaces and plain
        // quads use the same shaders as the rest.
        RgbaImage white(1, 1);
        white.set(0, 0, Color::white());
        whiteTex = upload(white, false);
        // A soft round sprite for sparks and trails.
        RgbaImage dot(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Maps texel centres to -1..1: x = 0 gives 0.5 / 16 - 1 = -0.97 and x = 31 gives
                // 0.97.
                float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // The smoothstep curve flattens the alpha at the centre and at the rim: a = 0.5
                // stays 0.5, while a = 0.25 drops to 0.0625 * 2.5 = 0.16.
                dot.set(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
            }
        dotTex = upload(dot, false);
        const Font& font = Font::instance();
        glGenTextures(1, &fontTex);
        glBindTexture(GL_TEXTURE_2D, fontTex);
        // The atlas has one byte a texel, so its rows need not be a multiple of the default four
        // bytes. The alignment goes back to 4 afterwards, since it applies to later uploads too.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::vector<uint8_t> blank(1, 0);
        // Without a font a single black texel keeps the texture valid; drawText returns early in
        // that case.
        int n = font.loaded() ? font.atlasSize() : 1;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font.loaded() ? font.atlas().data() : blank.data());
        fontVersion = font.atlasVersion();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!font.loaded())
            log::error(Subsystem::Render, "font DejaVuSans-Bold.ttf not found: text will not show");
    }

    // Needs the context current. GL ignores the name 0, so targets and programs that were never
    // made are no trouble. The maps keep their stale names, so the Impl must be thrown away
    // afterwards, as both callers do.
    void release() {
        for (auto& [k, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t);
        for (auto& [k, p] : pictures) glDeleteTextures(1, &p.tex);
        glDeleteTextures(1, &fontTex);
        glDeleteTextures(1, &whiteTex);
        glDeleteTextures(1, &dotTex);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteVertexArrays(1, &spriteVao);
        glDeleteBuffers(1, &spriteVbo);
        glDeleteBuffers(1, &instanceVbo);
        freeTarget(target);
        freeTarget(scene);
        glDeleteProgram(lit.id);
        glDeleteProgram(litCutout.id);
        glDeleteProgram(depth.id);
        glDeleteProgram(sprite.id);
    }

    // Leaves the new texture bound to the active unit, so callers bind what they need after
    // calling. Surfaces repeat; pictures and sprites clamp, because filtering at a repeated edge
    // would bleed in the colour of the opposite side.
    GLuint upload(const RgbaImage& img, bool repeat) const {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level a fetch instead of two blended: a CPU rasteriser's biggest texture cost.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    // Makes a named texture the first time a material asks for it. The empty name is plain white
    // and does not enter the map.
    GLuint texture(const std::string& name) {
        if (name.empty()) return whiteTex;
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        GLuint t = upload(makeTexture(name), true);
        textures.emplace(name, t);
        return t;
    }

    // The reference stays good while other pictures are added, since a std::map does not move its
    // elements.
    Pic& picture(const std::string& name) {
        auto it = pictures.find(name);
        if (it != pictures.end()) return it->second;
        Picture p = makePicture(name);
        Pic pic{upload(p.image, false), p.image.width, p.image.height, p.border};
        return pictures.emplace(name, pic).first->second;
    }

    // Uploads a mesh on first sight and finds it by address after that. It binds GL_ARRAY_BUFFER
    // and leaves no vertex array bound, so draw() calls it for the whole frame before binding the
    // instance buffer.
    GpuMesh& gpu(const std::shared_ptr<Mesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        g.keep = mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(MeshVertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding belongs to the bound vertex array. It has to be made while
        // g.vao is bound and must not be undone before that array is unbound, or the draw calls
        // would find no indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        auto stride = GLsizei(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        // Locations 3 to 6 are the columns of the model matrix and 7 to 9 those of the normal
        // matrix. A divisor of 1 advances them once an instance instead of once a vertex. Their
        // pointers are set in drawBatch, because they differ from batch to batch.
        for (GLuint a = 3; a < 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.count = GLsizei(mesh->indices.size());
        return meshes.emplace(mesh.get(), std::move(g)).first->second;
    }

    // Zeroes the whole struct as well, so that the next ensureTarget finds no match and builds
    // afresh.
    void freeTarget(Target& target) {
        glDeleteFramebuffers(1, &target.msFbo);
        glDeleteRenderbuffers(1, &target.msColor);
        glDeleteRenderbuffers(1, &target.msDepth);
        glDeleteFramebuffers(1, &target.fbo);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
        target = {};
    }

    // Rebuilds the buffers when the size or the sample count asked for changes, and otherwise
    // returns at once, so it can be called each frame. After a rebuild the default framebuffer is
    // bound, and callers bind the target themselves.
    void ensureTarget(Target& target, int w, int h, int samples) {
        if (target.w == w && target.h == h && target.samples == samples) return;
        freeTarget(target);
        target.w = w, target.h = h, target.samples = samples;
        glGenTextures(1, &target.color);
        glBindTexture(GL_TEXTURE_2D, target.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        // The multisampled depth buffer below has the same format, because GL copies depth just
        // between equal formats.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &target.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  target.depth);
        if (samples > 1) {
            GLint maxSamples = 1;
            glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
            // Asking for more samples than the driver offers is an error that would leave the
            // buffer without storage.
            samples = std::min(samples, int(maxSamples));
            glGenRenderbuffers(1, &target.msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, target.msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glGenRenderbuffers(1, &target.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &target.msFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, target.msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      target.msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      target.msDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // ---- the frame ----

    void drawFrame(Engine& e, int w, int h, int samples) {
        // Captures are drawn at a scale the clock has no part in.
        const float kept = sceneScale;
        // A fixed setting wins; otherwise a CPU rasteriser gets one half and a GPU full size. The
        // value lasts for this draw and is put back below, so a capture between two window frames
        // does not disturb the scale picked for the window.
        sceneScale = renderScale > 0 ? renderScale : software ? kSoftwareSceneScale : 1;
        draw(e, frontEnd.build(e, w, h), samples);
        sceneScale = kept;
    }

    // The scale of the next window frame, from how long the last one took.
    void pickWindowScale() {
        const auto now = std::chrono::steady_clock::now();
        // The first frame has no predecessor to measure from and reports 0 seconds.
        const double seconds = lastFrame.time_since_epoch().count() == 0
                                   ? 0
                                   : std::chrono::duration<double>(now - lastFrame).count();
        // Stored whichever branch follows, so that a switch back to the automatic scale does not
        // see one enormous frame.
        lastFrame = now;
        if (renderScale > 0)
            sceneScale = renderScale;
        else if (!software)
            sceneScale = 1;
        else
            sceneScale = dynamic.frame(seconds);
    }

    // Draws a draw list into the frame target.
    void draw(Engine& e, const DrawList& list, int samples) {
        // Leaves the finished, resolved frame in target.fbo, where submit and capture read it. The
        // engine is needed just for the canvas, whose animations follow its clock.
        const int w = list.width, h = list.height;
        // Multisampling costs a CPU rasteriser several times the frame; GPUs get it.
        if (software) samples = 1;
        ensureTarget(target, w, h, samples);
        // The 3D scene may be drawn smaller and stretched; the interface is drawn at full size
        // on top, so text and buttons stay sharp.
        // A CPU rasteriser draws the scene at the same size whatever the pixel ratio: only the
        // interface, drawn over it, gains from the denser frame.
        const float scale = software ? sceneScale / std::max(1.0f, pixelRatio) : sceneScale;
        // On a CPU rasteriser at scale 0.5, a frame 1280 wide gives a scene of 640. At a pixel
        // ratio of 2 the frame is 2560 wide, the scale becomes 0.25 and the scene is 640 again.
        // The lower bound of 1 keeps a tiny frame from asking for an empty buffer.
        const int sw = std::max(1, int(std::lround(float(w) * scale)));
        const int sh = std::max(1, int(std::lround(float(h) * scale)));
        const bool scaled = sw < w || sh < h;
        if (scaled) ensureTarget(scene, sw, sh, samples);
        // At full size the scene goes straight into the frame's target, which saves the stretching
        // copy.
        const Target& sceneTarget = scaled ? scene : target;
        const bool haveCamera = list.haveCamera;
        glm::mat4 lightVp = glm::make_mat4(list.lightViewProj.m);
        std::vector<Batch> casters, lits;
        // The items of a batch share one mesh, so the first speaks for them; a batch must
        // therefore not be empty.
        auto mesh = [&](const DrawBatch& b) { return &gpu(list.renderers[b.items[0]]->mesh); };
        for (const DrawBatch& b : list.casters)
            casters.push_back({mesh(b), nullptr, b.first, b.count});
        for (const DrawBatch& b : list.lits)
            lits.push_back({mesh(b), b.material, b.first, b.count});
        // Bound after the batches are gathered, because gpu() binds vertex buffers of its own to
        // the same point. Casters and lit batches both read their runs from this one upload.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.instances.size() * sizeof(DrawInstance)),
                     list.instances.data(), GL_STREAM_DRAW);

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        // Cleared even when nothing casts a shadow; otherwise the lit pass would still see the
        // shadows of an earlier frame.
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!casters.empty()) {
            depth.use();
            glUniformMatrix4fv(depth.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightVp));
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth a little away from the sun, more on surfaces at a slant.
            // Together with the shader's bias it keeps lit surfaces from being speckled by their
            // own shadow.
            glPolygonOffset(1.5f, 2.0f);
            for (const Batch& b : casters) drawBatch(b);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.msFbo ? sceneTarget.msFbo : sceneTarget.fbo);
        glViewport(0, 0, sceneTarget.w, sceneTarget.h);
        glClearColor(0.32f, 0.22f, 0.16f, 1);
        // Runs without a camera too, so a frame with nothing but a canvas has a plain background.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (haveCamera) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            // Unit 0 must be the active one again before the loop: texture() may upload, and on
            // unit 1 that would replace the shadow map.
            glActiveTexture(GL_TEXTURE0);
            for (Program* prog : {&lit, &litCutout}) {
                bool cutout = prog == &litCutout;
                // With no batch of this kind the program is not used, and so is not compiled
                // either.
                if (std::none_of(lits.begin(), lits.end(),
                                 [&](const Batch& b) { return b.material->cutout == cutout; }))
                    continue;
                setLitUniforms(*prog, list);
                for (const Batch& b : lits) {
                    const Material& mat = *b.material;
                    if (mat.cutout != cutout) continue;
                    glUniform4f(prog->at("uColor"), mat.color.r, mat.color.g, mat.color.b,
                                mat.color.a);
                    glUniform1f(prog->at("uSpecular"), mat.specular);
                    glUniform1f(prog->at("uUnlit"), mat.unlit ? 1.0f : 0.0f);
                    glBindTexture(GL_TEXTURE_2D, texture(mat.texture));
                    drawBatch(b);
                }
            }
            // Drawn after the solid surfaces, because particles blend with what is behind them and
            // need its depth to be hidden by what is in front.
            drawParticles(list);
        }
        const std::vector<UiElement>& els = list.canvas;
        // A camera-space canvas is depth tested against the scene, so the scene's depth comes
        // along when it was drawn smaller.
        bool sceneDepth = std::any_of(els.begin(), els.end(),
                                      [](const UiElement& el) { return el.planeDistance > 0; });
        if (scaled) {
            GLbitfield depthBit = sceneDepth ? GL_DEPTH_BUFFER_BIT : 0;
            // GL will not stretch a multisampled source, so the samples are first resolved at
            // equal size and the result is stretched in a second copy.
            if (scene.msFbo) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.msFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
                glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT | depthBit,
                                  GL_NEAREST);
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.msFbo ? target.msFbo : target.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            // Depth can be copied with nearest filtering alone, so it cannot share the linear copy
            // of the colour.
            if (depthBit) glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, depthBit, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, target.msFbo ? target.msFbo : target.fbo);
            // The scene pass left the viewport at its smaller size; without this the interface
            // would shrink into a corner.
            glViewport(0, 0, w, h);
        }
        glm::mat4 proj = glm::make_mat4(list.proj.m);
        drawCanvas(e, els, haveCamera ? &proj : nullptr, w, h);
        // The canvas was drawn into the multisampled buffer, so the samples are resolved last,
        // into the texture-backed buffer that is read afterwards.
        if (target.msFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.fbo);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindVertexArray(0);
    }

    // Points the mesh's instanced attributes at the batch's run and draws it.
    void drawBatch(const Batch& b) {
        // Attribute pointers are stored in the vertex array together with the buffer bound at the
        // time, so both binds come first. Moving the pointers to byte first * sizeof(DrawInstance)
        // starts each batch at its own run, because neither GL 3.3 nor GLES 3.0 takes a first
        // instance in the draw call.
        glBindVertexArray(b.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        auto stride = GLsizei(sizeof(DrawInstance));
        auto at = [&](size_t offset) {
            return reinterpret_cast<void*>(b.first * sizeof(DrawInstance) + offset);
        };
        // A matrix attribute takes one location a column. Column 2 of the model matrix, for
        // instance, goes to location 5 and starts 2 * 4 * 4 = 32 bytes into the matrix.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(DrawInstance, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(DrawInstance, normal) + c * 3 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.count));
    }

    // Sets what is the same for the whole frame and leaves the program bound, so draw() has just
    // the material's values to set for each batch. kLamps has to agree with the array length of 2
    // in the shader.
    void setLitUniforms(Program& p, const DrawList& list) {
        constexpr size_t kLamps = RenderFrontEnd::kLamps;
        const Light* sun = list.sun;
        p.use();
        glUniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, list.viewProj.m);
        glUniformMatrix4fv(p.at("uLightViewProj"), 1, GL_FALSE, list.lightViewProj.m);
        glUniform3f(p.at("uLightDir"), list.toLight.x, list.toLight.y, list.toLight.z);
        // Without a sun its colour and both fills are black, which leaves lamps and unlit
        // materials to give the light.
        Color none = Color::black(), sunColor = sun ? sun->color : none;
        Color sky = sun ? sun->skyColor : none, ground = sun ? sun->groundColor : none;
        glUniform3f(p.at("uLightColor"), sunColor.r, sunColor.g, sunColor.b);
        glUniform3f(p.at("uSky"), sky.r, sky.g, sky.b);
        glUniform3f(p.at("uGround"), ground.r, ground.g, ground.b);
        glUniform3f(p.at("uCamPos"), list.eye.x, list.eye.y, list.eye.z);
        // A missing lamp is dark and far above, out of every fragment's way.
        float lampPos[3 * kLamps] = {}, lampColor[3 * kLamps] = {};
        for (size_t i = list.lamps.size(); i < kLamps; ++i) lampPos[3 * i + 1] = 1e6f;
        // Both arrays have room for kLamps entries, so the list must not hold more lamps than
        // that. The lamps present fill the front slots, and the loop above has placed the rest.
        for (size_t i = 0; i < list.lamps.size(); ++i) {
            Vec3 at = list.lamps[i]->transform().position();
            Color c = list.lamps[i]->color;
            float pos[3] = {at.x, at.y, at.z}, col[3] = {c.r, c.g, c.b};
            std::copy_n(pos, 3, lampPos + 3 * i);
            std::copy_n(col, 3, lampColor + 3 * i);
        }
        glUniform3fv(p.at("uLampPos"), GLsizei(kLamps), lampPos);
        glUniform3fv(p.at("uLampColor"), GLsizei(kLamps), lampColor);
        glUniform1f(p.at("uShadowTexel"), 1.0f / shadowSize);
        // These are texture units, not texture names: draw() binds the shadow map to unit 1 and
        // surface textures to unit 0.
        glUniform1i(p.at("uTex"), 0);
        glUniform1i(p.at("uShadow"), 1);
    }

    void drawParticles(const DrawList& list) {
        batch.clear();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Particles are tested against the scene's depth but do not write their own. The
        // transparent corners of one sprite would otherwise cut holes in those drawn after it.
        glDepthMask(GL_FALSE);
        sprite.use();
        glUniformMatrix4fv(sprite.at("uViewProj"), 1, GL_FALSE, list.viewProj.m);
        glUniform1f(sprite.at("uAlphaOnly"), 0);
        glUniform1i(sprite.at("uTex"), 0);
        for (const DrawParticles& p : list.particles) {
            glBindTexture(GL_TEXTURE_2D, p.round ? dotTex : whiteTex);
            // Copied because uploadBatch empties the batch, while the draw list is const and must
            // stay as it was built.
            batch = p.vertices;
            uploadBatch();
        }
        // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from
        // being cleared.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Draws the waiting vertices and empties the batch. Program, texture and uniforms have to be
    // set by the caller. Each call gives the buffer new storage, so draws issued earlier in the
    // frame keep the data they were given.
    void uploadBatch() {
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.size() * sizeof(SpriteVertex)), batch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.size()));
        batch.clear();
    }

    // ---- the canvas: quads in window pixels, y down ----

    void flush() {
        // Does nothing on an empty batch, so it can be called freely ahead of a state change.
        if (batch.empty()) return;
        // Bound at this point and not when the batch was started, because uploading another
        // picture in between leaves that one bound.
        glBindTexture(GL_TEXTURE_2D, batchTex);
        glUniform1f(sprite.at("uAlphaOnly"), batchAlphaOnly ? 1.0f : 0.0f);
        uploadBatch();
    }

    void quad(GLuint tex, bool alphaOnly, float x0, float y0, float x1, float y1, float u0,
              float v0, float u1, float v1, Color c) {
        // A change of texture or of alpha handling ends the batch. Quads are not sorted by texture
        // to save draws: later elements must cover earlier ones.
        if (tex != batchTex || alphaOnly != batchAlphaOnly) {
            flush();
            batchTex = tex, batchAlphaOnly = alphaOnly;
        }
        float z = quadZ;
        SpriteVertex a{x0, y0, z, u0, v0, c.r, c.g, c.b, c.a},
            b{x1, y0, z, u1, v0, c.r, c.g, c.b, c.a}, d{x1, y1, z, u1, v1, c.r, c.g, c.b, c.a},
            f{x0, y1, z, u0, v1, c.r, c.g, c.b, c.a};
        // Two triangles, a-b-d and a-d-f, which share the diagonal from top left to bottom right.
        for (const auto& v : {a, b, d, a, d, f}) batch.push_back(v);
    }

    void drawPicture(const std::string& name, float cx, float cy, float w, float h, float scale,
                     Color c) {
        Pic& p = picture(name);
        float x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
        if (p.border <= 0) {
            quad(p.tex, false, x0, y0, x1, y1, 0, 0, 1, 1, c);
            return;
        }
        // Nine-slice: corners keep their shape at any size.
        float b = std::min({p.border * scale * 0.6f, w / 2, h / 2});
        // The border as a share of the picture: 32 of 128 pixels gives 0.25. On screen at scale 1
        // the same border takes 32 * 0.6 = 19.2 pixels, but in a box 30 high it is held to 15,
        // where the corners meet without overlapping.
        float bu = p.border / p.w, bv = p.border / p.h;
        // Four cuts a side make nine cells. The corner cells keep the border's size, the edge
        // cells stretch one way and the middle one both ways.
        float xs[4] = {x0, x0 + b, x1 - b, x1}, ys[4] = {y0, y0 + b, y1 - b, y1};
        float us[4] = {0, bu, 1 - bu, 1}, vs[4] = {0, bv, 1 - bv, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                quad(p.tex, false, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1],
                     vs[j + 1], c);
    }

    // `cx` and `cy` are the centre of the whole block of lines. `boxW` matters for left and right
    // alignment alone; it neither wraps nor clips the text.
    void drawText(const std::string& text, float cx, float cy, float boxW, float size,
                  TextAlign align, Color c) {
        const Font& f = Font::instance();
        if (!f.loaded() || text.empty()) return;
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        float lineH = size * 1.2f;
        // The block is centred on its lines: two lines of size 20 are 24 apart, so their centres
        // lie 12 above and 12 below cy.
        float top = cy - lineH * (float(lines.size()) - 1) / 2;
        // Both alphas are scaled by the text's own, so that fading text takes its shadow and
        // outline with it.
        Color shadow{0, 0, 0, 0.55f * c.a}, outline{0.05f, 0.05f, 0.1f, 0.85f * c.a};
        float o = std::max(1.0f, size * 0.045f);
        for (size_t i = 0; i < lines.size(); ++i) {
            float w = 0;
            auto quads = f.layout(lines[i], size, &w);
            float x = align == TextAlign::Left    ? cx - boxW / 2
                      : align == TextAlign::Right ? cx + boxW / 2 - w
                                                  : cx - w / 2;
            // Glyphs are placed from the baseline. With y running down, half the ascent below the
            // line's centre sets the letters about the middle.
            float y = top + lineH * float(i) + f.ascent(size) / 2;
            auto pass = [&](float dx, float dy, Color col) {
                for (const auto& q : quads)
                    quad(fontTex, true, x + q.x0 + dx, y + q.y0 + dy, x + q.x1 + dx, y + q.y1 + dy,
                         q.u0, q.v0, q.u1, q.v1, col);
            };
            // Order makes the effect: the shadow first, four shifted copies as the outline over
            // it, and the text itself last. A glyph costs six quads, but they share the atlas and
            // so stay in one batch.
            pass(o * 1.5f, o * 2.0f, shadow);
            for (auto [dx, dy] : {std::pair{-o, 0.f}, {o, 0.f}, {0.f, -o}, {0.f, o}})
                pass(dx, dy, outline);
            pass(0, 0, c);
        }
    }

    // Characters seen for the first time are baked into the atlas while text is laid out;
    // the layout has measured every label, and the text fields are measured here, so the
    // texture holds every glyph this frame draws.
    void refreshFontAtlas(const std::vector<UiElement>& els) {
        const Font& font = Font::instance();
        for (const UiElement& el : els)
            if (el.input) {
                // Called for the glyphs it bakes; the width is dropped. Both strings are measured
                // because either may be drawn, depending on whether the field is empty.
                font.measure(el.input->text(), 10);
                font.measure(el.input->placeholder, 10);
            }
        if (!font.loaded() || font.atlasVersion() == fontVersion) return;
        fontVersion = font.atlasVersion();
        glBindTexture(GL_TEXTURE_2D, fontTex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Writes into the storage that init created, so the atlas must keep the size it had then.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.atlasSize(), font.atlasSize(), GL_RED,
                        GL_UNSIGNED_BYTE, font.atlas().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    // Window depth (-1..1 as the sprite projection takes it) of a plane `distance` in front of
    // the camera, so a camera-space canvas hides behind what is nearer.
    static float planeDepth(const glm::mat4& proj, float distance) {
        // Projects a point straight ahead, which in this view space lies along +z.
        glm::vec4 c = proj * glm::vec4(0, 0, distance, 1);
        // The canvas's orthographic projection, with near -1 and far 1, flips the sign of z. A
        // depth of 0.9 is therefore handed over as -0.9 and comes out as 0.9, comparable with the
        // depths the scene wrote.
        return -c.z / c.w;
    }

    void drawCanvas(Engine& e, const std::vector<UiElement>& els, const glm::mat4* proj, int w,
                    int h) {
        // Returns before touching any GL state, so there is nothing to put back.
        if (els.empty()) return;
        // Comes before the first quad, so that text laid out below finds its glyphs in the texture
        // already.
        refreshFontAtlas(els);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        quadZ = 0;
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque frame stays opaque: a half-transparent quad
        // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        sprite.use();
        // Puts the origin at the top left with y running down, one unit a pixel.
        glm::mat4 ortho = glm::ortho(0.0f, float(w), float(h), 0.0f, -1.0f, 1.0f);
        glUniformMatrix4fv(sprite.at("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
        glUniform1i(sprite.at("uTex"), 0);
        batch.clear();
        batchTex = 0;
        UiState& ui = UiState::instance();
        // Controls draw over the scene even on a camera-space canvas: one hidden behind a 3D
        // object would still take presses.
        std::vector<char> control(els.size(), 0);
        for (size_t i = 0; i < els.size(); ++i) {
            const UiElement& el = els[i];
            // A label or picture inside a button counts as part of it. The flag is read from the
            // parent's slot, so a parent has to come before its children in the list.
            control[i] = el.button || el.input || (el.parent >= 0 && control[size_t(el.parent)]);
        }
        for (size_t i = 0; i < els.size(); ++i) {
            const UiElement& el = els[i];
            float z = el.planeDistance > 0 && proj && !control[i]
                          ? planeDepth(*proj, el.planeDistance)
                          : 0;
            // The waiting quads belong to the old depth-test state and must be drawn before it
            // changes. A depth of 0 stands for no test at all, so those elements cover the scene.
            if (z != quadZ) {
                flush();
                if (z != 0)
                    glEnable(GL_DEPTH_TEST);
                else
                    glDisable(GL_DEPTH_TEST);
                quadZ = z;
            }
            float bw = el.width, bh = el.height, cx = el.x, cy = el.y;
            Color tint = Color::white();
            if (el.button) {
                bool pressed = el.button->pressedLook() || ui.pressed.get() == el.button;
                if (pressed) {
                    // Just the drawn size changes: a button 200 wide shows 188 wide when pressed
                    // and 208 when hovered, while el.width stays as laid out.
                    bw *= 0.94f, bh *= 0.94f;
                    tint = {0.8f, 0.8f, 0.8f, 1};
                } else if (ui.hovered.get() == el.button) {
                    bw *= 1.04f, bh *= 1.04f;
                    tint = {1.12f, 1.12f, 1.12f, 1};
                }
                // Comes last so that a disabled button looks disabled even when it is hovered or
                // pressed; its size change stays.
                if (!el.button->interactable) tint = {0.55f, 0.55f, 0.55f, 0.8f};
            }
            // A modal dialog dims everything behind it, which it also keeps from the pointer.
            if (el.modal)
                quad(whiteTex, false, 0, 0, float(w), float(h), 0, 0, 1, 1, {0, 0, 0, 0.45f});
            // The control keys or a pad have moved to wears a bright ring and stands out.
            if (ui.navigated.get() == el.object) {
                float ring = std::max(3.0f, 8 * el.scale);
                bw *= 1.04f, bh *= 1.04f;
                // A filled rectangle, not a frame. The element's own picture is drawn over the
                // middle right after, which leaves the rim showing as the ring.
                quad(whiteTex, false, cx - bw / 2 - ring, cy - bh / 2 - ring, cx + bw / 2 + ring,
                     cy + bh / 2 + ring, 0, 0, 1, 1, {1, 0.95f, 0.55f, 1});
            }
            if (el.image && el.image->visible) {
                Color c = el.image->color;
                std::string name = el.image->picture;
                // An animated picture is a set of pictures numbered from 0. With 8 frames at 10 a
                // second, a clock of 1.25 gives int(12.5) % 8 = 4, and so the name ending in 4.
                if (int frames = el.image->frames; frames > 0)
                    name += std::to_string(
                        int(e.unscaledTime() * double(el.image->framesPerSecond)) % frames);
                drawPicture(name, cx, cy, bw, bh, el.scale,
                            {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
            }
            if (el.input) drawInput(e, *el.input, cx, cy, bw, bh, el.scale);
            if (el.label) {
                // The layout has shrunk the text to fit its box.
                float boxW = bw;
                // A label that is not shifted sideways in its parent may use 88% of the parent's
                // width if its own box is narrower: 264 in a parent of 300. For left or right
                // alignment this moves the edge the text starts from.
                if (el.parent >= 0 && el.object->transform().localPosition().x == 0)
                    boxW = std::max(boxW, els[size_t(el.parent)].width * 0.88f);
                drawText(el.label->text, cx, cy, boxW, el.textSize, el.label->align,
                         el.label->color);
            }
        }
        // The last quads are still waiting at this point and would be lost, or drawn with the
        // wrong state, if the state were put back first.
        flush();
        quadZ = 0;
        glDisable(GL_BLEND);
        // The next frame's depth clears depend on this mask being on.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void drawInput(Engine& e, TextInput& in, float cx, float cy, float w, float h, float scale) {
        bool focused = UiState::instance().focused.get() == &in;
        drawPicture("panel", cx, cy, w, h, scale,
                    focused ? Color{1, 1, 1, 1} : Color{0.85f, 0.85f, 0.85f, 1});
        float size = h * 0.5f, pad = 24 * scale;
        bool empty = in.text().empty();
        const std::string& s = empty ? in.placeholder : in.text();
        float wide = Font::instance().measure(s, size), room = w - 2 * pad;
        // Shrinks long text to the room between the pads: text 400 wide in a room of 300 is drawn
        // at three quarters of its size. The second test guards the division.
        if (wide > room && wide > 0) size *= room / wide;
        // Moving the centre right by `pad` while keeping the full width makes the text start at cx
        // - w / 2 + pad, the same edge the caret is placed from.
        drawText(s, cx + pad, cy, w, size, TextAlign::Left,
                 empty ? Color{0.7f, 0.72f, 0.78f, 1} : Color::white());
        // The caret blinks twice a second at the end of the text.
        if (focused && std::fmod(e.unscaledTime(), 1.0) < 0.5) {
            // An empty field shows its placeholder with the caret at the start. Otherwise the text
            // is measured again, as its size may just have shrunk.
            float x = cx - w / 2 + pad + (empty ? 0 : Font::instance().measure(in.text(), size));
            quad(whiteTex, false, x + 2, cy - size * 0.6f, x + 2 + std::max(2.0f, 3 * scale),
                 cy + size * 0.6f, 0, 0, 1, 1, Color::white());
        }
    }
};

// Keeps a reference to the context, which must outlive the renderer: the destructor makes it
// current once more to delete the GL objects.
Renderer::Renderer(GlContext& context) : impl_(std::make_unique<Impl>()), context_(context) {
    context_.makeCurrent();
    impl_->init(context.gles());
}

Renderer::~Renderer() {
    context_.makeCurrent();
    impl_->release();
}

// Rebuilds the GL side after the context was lost and given back. The caches start empty and fill
// again as frames need them, and the automatic scale starts over as well.
void Renderer::recreateGpuResources() {
    context_.makeCurrent();
    // The names of a context that was lost mean nothing to the one given back (and deleting
    // them only draws errors): they are just forgotten then.
    if (glIsTexture(impl_->whiteTex)) impl_->release();
    const float scale = impl_->renderScale;  // the player's setting outlives the GL names
    impl_ = std::make_unique<Impl>();
    impl_->init(context_.gles());
    impl_->renderScale = scale;
}

// Draws one window frame but does not swap it in; that is left to the caller, as is having the
// context current.
void Renderer::render(Engine& engine) {
    int w = 0, h = 0, windowW = 0, windowH = 0;
    context_.drawableSize(w, h);
    // A window with no area draws nothing, and is not timed for the automatic scale either.
    if (w <= 0 || h <= 0) return;
    impl_->pickWindowScale();
    context_.windowSize(windowW, windowH);
    // Buffer pixels for each window unit: a buffer 2560 wide on a window 1280 wide gives 2.
    const float perPoint = windowW > 0 ? float(w) / float(windowW) : 1.0f;
    impl_->pixelRatio = perPoint;
    submit(engine, impl_->frontEnd.build(engine, w, h, perPoint));
}

void Renderer::setRenderScale(float scale) {
    // Zero, negative values and NaN fail the test and mean automatic; others are held to the
    // allowed range, so 0.1 becomes 0.25 and 3 becomes 1.
    impl_->renderScale = scale > 0 ? std::clamp(scale, kMinRenderScale, 1.0f) : 0;
}

float Renderer::renderScale() const {
    return impl_->renderScale;
}

float Renderer::sceneScale() const {
    // The scale before draw() divides it by the pixel ratio, which it does on a CPU rasteriser, so
    // the scene may be drawn at a smaller share of the frame than this.
    return impl_->sceneScale;
}

bool Renderer::softwareRasteriser() const {
    return impl_->software;
}

void Renderer::submit(Engine& engine, const DrawList& list) {
    int w = list.width, h = list.height;
    impl_->draw(engine, list, msaaSamples);
    // draw() has already resolved any multisampling into this buffer, so a plain copy of equal
    // size is enough. The list's size should therefore be that of the window's drawing buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage Renderer::capture(Engine& engine, int width, int height) {
    context_.makeCurrent();
    impl_->drawFrame(engine, width, height, msaaSamples);
    RgbaImage img(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->target.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(img.pixels.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down.
    size_t stride = size_t(width) * 4;
    // With a height of 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * stride], stride,
                    &img.pixels[size_t(y) * stride]);
    // Particle blending can leave alpha below 1 in the frame, and the image would then show
    // see-through patches.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

// Uses the camera alone and makes no GL call. A point beside the frame still returns true, with
// coordinates outside 0..width or 0..height.
bool Renderer::project(Engine& engine, Vec3 world, int width, int height, float& x, float& y) {
    glm::mat4 view(1), proj(1);
    Vec3 eye;
    if (!cameraMatrices(engine, float(width) / float(std::max(height, 1)), view, proj, eye))
        return false;
    glm::vec4 c = proj * view * glm::vec4(g3(world), 1);
    // Such a point is level with the camera or behind it; dividing by w would mirror it into view.
    // `x` and `y` are left as they were.
    if (c.w <= 0) return false;
    // Maps -1..1 to pixels and turns y to run down: 0.5, 0.5 in a 1280 x 720 frame becomes x =
    // 0.75 * 1280 = 960 and y = 0.25 * 720 = 180.
    x = (c.x / c.w * 0.5f + 0.5f) * float(width);
    y = (0.5f - c.y / c.w * 0.5f) * float(height);
    return true;
}

}  // namespace cs
