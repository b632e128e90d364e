/*
 * Draws a scene through OpenGL in two stages: a shadow pass that renders casters into a depth map
 * seen from the light, then a lit pass per view. PrepareFrame has to run before DrawView, because
 * the lit pass only reads the shadow map, light matrix and texel size that the shadow pass left in
 * Impl. Meshes and render textures carry their own device copies, created on first use and
 * refreshed when a mesh's version changes. Those copies can outlive the backend, so they share a
 * liveness token with it. Every GL call here expects the window's context to be current.
 */
#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>

#include "platform/render/RenderTexture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace dd {
namespace {

// The attribute locations 0 to 3 must match the order in which GlMesh::Upload lays out its floats.
// The normal is renormalised before the bias is applied because the normal matrix changes its
// length under scaling, and the bias is a distance in world units.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  // Sampling the shadow map a little off the surface keeps acne off the felt.
  vLight = uLightViewProj * (world + vec4(normalize(vNormal) * uNormalBias, 0.0));
  gl_Position = uViewProj * world;
}
)";

// Built once per quality variant, after a "#version" and the PCF_RADIUS and SPECULAR
// defines: a software rasteriser runs every per-pixel branch and loop it is given, so
// what the quality level decides is decided before the shader is compiled.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform float uRim;
uniform float uHighlight;
uniform vec3 uHighlightColor;
uniform int uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uKeyColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uShadowStrength;
uniform int uShadows;
uniform int uReceive;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec2 uViewport;
uniform float uVignette;
uniform float uExposure;

float Lit() {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float sum = 0.0;
  int taps = 0;
  for (int y = -PCF_RADIUS; y <= PCF_RADIUS; ++y)
    for (int x = -PCF_RADIUS; x <= PCF_RADIUS; ++x) {
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0004));
      ++taps;
    }
  return sum / float(taps);
}

// A filmic curve: bright highlights roll off instead of clipping.
vec3 ToneMap(vec3 c) {
  c *= uExposure;
  return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

// pow(c, 1/2.2) within 0.6 of a 255th. A software rasteriser runs every pow as log2 and
// exp2 for each channel of each pixel; two square roots and a few multiplies cost a
// fraction of that (the fresnel's fourth power below is two squarings for the same reason).
vec3 ToDisplay(vec3 c) {
  vec3 r = sqrt(max(c, 0.0));
  return 0.0743445 * sqrt(r) + r * (1.0138144 + 0.0387915 * c) - 0.1267309 * c;
}

void main() {
  vec4 base = uColor * vColor;
  if (uUnlit == 1) {
    fragColor = vec4(ToDisplay(clamp(base.rgb + uEmission, 0.0, 1.0)), base.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  // Faces turned from the light get no key light anyway: skip the shadow taps.
  float lit = (uShadows == 1 && uReceive == 1 && ndl > 0.0) ? Lit() : 1.0;
  float key = ndl * mix(1.0 - uShadowStrength, 1.0, lit);
  vec3 fill = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 color = base.rgb * (fill + uKeyColor * key);
#if SPECULAR
  vec3 h = normalize(l + v);
  float norm = (uShininess + 8.0) / 64.0;  // tighter highlights peak brighter
  color += uKeyColor * (pow(max(dot(n, h), 0.0), uShininess) * uSpecular * norm * lit * step(0.0001, ndl));
  float fresnel = 1.0 - max(dot(n, v), 0.0);
  fresnel *= fresnel;
  fresnel *= fresnel;
  color += uSky * fresnel * uRim + uHighlightColor * fresnel * uHighlight * 1.5;
#endif
  color = mix(color, color * 0.7 + uHighlightColor * 0.3, uHighlight * 0.35);
  color += uEmission;
  color = ToneMap(color);
  vec2 q = gl_FragCoord.xy / uViewport - 0.5;
  color *= 1.0 - uVignette * dot(q, q) * 1.8;
  fragColor = vec4(ToDisplay(color), base.a);
}
)";

// Reads only location 0, so the shadow pass can draw the same vertex arrays as the lit pass.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the shadow framebuffer has no colour attachment; the rasteriser writes the depth
// by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

glm::vec3 G(Vector3 v) { return {v.x, v.y, v.z}; }
// The glm constructor takes w first, so the components are reordered here.
glm::quat G(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The version directive has to come before the defines, which is why kLitFragment does not carry
// one itself. Radius 1 gives loops from -1 to 1, so 9 taps; radius 0 gives a single tap. A
// negative radius is raised to 0, since the loops would otherwise never run and the shader would
// divide by zero taps.
std::string LitFragmentSource(int pcfRadius, bool specular) {
  return "#version 330 core\n#define PCF_RADIUS " + std::to_string(std::max(pcfRadius, 0)) + "\n#define SPECULAR " +
         (specular ? "1" : "0") + "\n" + kLitFragment;
}

// Returns a float in 0..1, not a byte. It applies the same 1/2.2 power that the shader's ToDisplay
// approximates, so a cleared background matches shaded pixels: 0.5 becomes about 0.73.
float SrgbByte(float linear) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / 2.2f); }

// Device copies delete their GL names only while the context that made them lives.
using AliveToken = std::weak_ptr<bool>;
// False in two cases: the flag was cleared at the end of ~Impl, or the last shared owner is gone
// and the weak pointer no longer locks.
bool Alive(const AliveToken& token) {
  auto a = token.lock();
  return a && *a;
}

// A failed compile does not stop anything: the log is appended to *error and the shader name is
// still returned, so the caller can go on to link and collect that log as well.
GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    *error += log;
  }
  return s;
}

// Owns one linked program and its uniform locations. There is no destructor, so the owner calls
// Delete while the context still lives.
class Program {
 public:
  // Overwrites id_ without freeing an earlier program, so Delete must come first when rebuilding.
  // Logs from both compiles and the link end up together in error_, which is empty after a
  // successful build.
  void Build(const char* vs, const char* fs) {
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, &error), f = Compile(GL_FRAGMENT_SHADER, fs, &error);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      error += log;
    }
    error_ = error;
  }
  void Delete() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    // Locations belong to one linked program, and the next build may number its uniforms
    // differently.
    locations_.clear();
  }
  GLuint id() const { return id_; }
  const std::string& error() const { return error_; }
  // Caches the answer even when it is -1, as for uSpecular in a variant built without SPECULAR. GL
  // ignores uniform writes to location -1, so callers can set the same uniforms for each variant.
  GLint U(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name);
    locations_.emplace(name, l);
    return l;
  }

 private:
  GLuint id_ = 0;
  std::string error_;
  std::unordered_map<std::string, GLint> locations_;
};

// The device copy of a mesh: one interleaved vertex buffer, one index buffer and the vertex array
// that ties them together. A Mesh owns its copy through SetGpu; Impl owns one more for trails.
class GlMesh : public GpuResource {
 public:
  explicit GlMesh(AliveToken alive) : alive_(std::move(alive)) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
  }
  ~GlMesh() override {
    // Once the context is gone its names are gone too, and deleting them could hit another
    // context's objects.
    if (!Alive(alive_)) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
  }
  // Packs each vertex into 12 floats: position 3, normal 3, uv 2, colour 4. Missing attributes get
  // an up normal, a zero uv and white, which leaves the material colour unchanged when the shader
  // multiplies the two.
  void Upload(const Mesh& m, GLenum usage) {
    std::vector<float> data;
    data.reserve(m.positions.size() * 12);
    for (size_t i = 0; i < m.positions.size(); ++i) {
      Vector3 p = m.positions[i];
      Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
      Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
      Color c = i < m.colors.size() ? m.colors[i] : Color::white();
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Bound before the buffers because the vertex array records both the index buffer binding and
    // the attribute pointers set below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), usage);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    // With sizes 3, 3, 2 and 4 the attributes start at floats 0, 3, 6 and 8, which is bytes 0, 12,
    // 24 and 32 of a 48-byte stride.
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    count = static_cast<GLsizei>(m.indices.size());
    // Recorded so that Resident can tell when the mesh has changed since this upload.
    version = m.version();
  }
  void Draw() const {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
  }

  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  uint64_t version = 0;

 private:
  AliveToken alive_;
};

// A multisampled colour + depth pair, resolved into a single-sampled framebuffer.
struct MsaaBuffer {
  // Zero names mean nothing is allocated. Release resets all fields to that state, so calling it
  // twice does no harm.
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;

  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = {};
  }
  // Reuses the buffers while size and sample count stay the same, otherwise frees and reallocates
  // them. Only the reallocating path leaves the framebuffer bound, so the caller binds the
  // returned name itself.
  GLuint Ensure(int w, int h, int s) {
    if (fbo && w == width && h == height && s == samples) return fbo;
    Release();
    width = w, height = h, samples = s;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return fbo;
  }
};

// Copies a framebuffer into a top-down RGBA picture, four bytes per pixel. With h = 3, picture row
// 0 comes from GL row 2. The framebuffer must be single-sampled, as glReadPixels cannot read a
// multisampled one.
Texture ReadFramebuffer(GLuint fbo, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  // Framebuffer 0 is the window, whose freshly drawn picture sits in the back buffer until the
  // swap.
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom-up; pictures run top-down.
  Texture t(w, h);
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(px.begin() + static_cast<ptrdiff_t>(row * (h - 1 - y)), row,
                t.pixels().begin() + static_cast<ptrdiff_t>(row * y));
  return t;
}

// A render texture's device side. Colour is a texture so that it can be sampled later; depth is a
// renderbuffer because it is only needed while drawing.
class GlTarget : public RenderTexture::Target {
 public:
  GlTarget(AliveToken alive, int w, int h, int depthBits) : width(w), height(h), alive_(std::move(alive)) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // More than 16 requested bits selects 24-bit depth; 16 or fewer selects 16-bit.
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Storage allocated from a null pointer has undefined contents, so the target starts out as
    // transparent black.
    Discard();
  }
  ~GlTarget() override {
    if (!Alive(alive_)) return;
    msaa.Release();
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
  // Reads the resolved framebuffer, not msaa, so it sees the result of the last finished view.
  Texture Read() const override { return ReadFramebuffer(fbo, width, height); }
  void Discard() override {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  uint32_t textureId() const override { return color; }

  GLuint fbo = 0, color = 0, depth = 0;
  int width, height;
  MsaaBuffer msaa;

 private:
  AliveToken alive_;
};

}  // namespace

// All GL state of the backend. Shadows fills the shadow fields once per frame, and Draw uses them
// for each view of that frame.
struct GlBackend::Impl {
  Window& window;
  // Declared before stream, whose constructor argument is a weak reference to it. Meshes and
  // targets hold the same weak reference.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  QualitySettings quality;
  Program lit, depth;
  // Radius -1 matches no setting of zero or more, so the first draw builds the shader.
  std::pair<int, bool> litVariant{-1, false};  // the PCF radius and specular that lit was built for
  // Serves views that go to the window; each GlTarget has its own, so switching between sizes does
  // not reallocate.
  MsaaBuffer screenMsaa;
  std::unique_ptr<GlMesh> stream;  // trails, rebuilt every view
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;
  // Tells the lit shader whether the map may be sampled. It drops to false while shadows are off,
  // which forces a redraw when they return.
  bool shadowsReady = false;
  uint64_t shadowSignature = 0;
  glm::mat4 lightViewProj{1.0f};
  // World width of one shadow texel, from which the normal bias is scaled.
  float shadowTexelWorld = 0.01f;

  explicit Impl(Window& w) : window(w) {
    // The lit shader waits for the quality level, which comes right after: building it
    // for the defaults first would compile it twice on the way to the first frame.
    depth.Build(kDepthVertex, kDepthFragment);
    stream = std::make_unique<GlMesh>(alive);
    // A shader that fails here is a build fault, not a player's problem: say it loudly.
    if (!depth.error().empty()) std::fprintf(stderr, "renderer: shader build failed: %s\n", depth.error().c_str());
  }

  // Rebuilds the lit program only if the PCF radius or specular setting differs from the one it
  // was built with.
  void BuildLit() {
    std::pair<int, bool> variant{quality.pcfRadius, quality.specular};
    if (variant == litVariant) return;
    lit.Delete();
    lit.Build(kLitVertex, LitFragmentSource(variant.first, variant.second).c_str());
    litVariant = variant;
    if (!lit.error().empty()) std::fprintf(stderr, "renderer: shader build failed: %s\n", lit.error().c_str());
  }
  ~Impl() {
    // The stream mesh goes while the token still reads true, otherwise its destructor would skip
    // the GL deletes. Clearing the flag comes last for the same reason.
    stream.reset();
    screenMsaa.Release();
    ReleaseShadowMap();
    lit.Delete();
    depth.Delete();
    *alive = false;
  }

  // Returns the mesh's device copy, creating it on first use and uploading again if the versions
  // differ. Both passes call it, so whichever draws a mesh first pays for the upload.
  GlMesh& Resident(const Mesh& mesh) {
    auto* gm = dynamic_cast<GlMesh*>(mesh.gpu());
    if (!gm) {
      mesh.SetGpu(std::make_unique<GlMesh>(alive));
      gm = static_cast<GlMesh*>(mesh.gpu());
    }
    if (gm->version != mesh.version()) gm->Upload(mesh, GL_STATIC_DRAW);
    return *gm;
  }

  void ReleaseShadowMap() {
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    shadowFbo = shadowMap = 0;
    shadowSize = 0;
  }

  // Makes a square depth texture with a framebuffer around it, and does nothing while the size is
  // unchanged.
  void EnsureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    ReleaseShadowMap();
    shadowSize = size;
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Linear filtering with compare mode gives a bilinear 2x2 test per tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Required for sampler2DShadow: a lookup returns the share of depth tests passed instead of a
    // depth. With LEQUAL, 1 means that nothing nearer to the light was stored there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // Without a colour attachment the draw and read buffers must be switched off, or GL 3.3 treats
    // the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  // Scales first, then rotates, then translates. An unrotated item at x = 5 with scale 2 puts its
  // point x = 1 at 7.
  static glm::mat4 Model(const DrawItem& d) {
    return glm::translate(glm::mat4(1.0f), G(d.position)) * glm::mat4_cast(G(d.rotation)) *
           glm::scale(glm::mat4(1.0f), G(d.scale));
  }

  // What the shadow map depends on: the light and every caster's mesh and pose. The map
  // lives in light space, so a turning camera never needs a new one; only moving pieces
  // (or a new light, size or set of casters) do.
  uint64_t ShadowSignature(const Scene& scene) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
      const auto* b = static_cast<const unsigned char*>(data);
      // Each byte is xored in and then multiplied, so order counts: the same casters in another
      // order give a new signature and cost one redraw.
      for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&scene.lighting.keyDirection, sizeof(Vector3));
    mix(&quality.shadowMapSize, sizeof(int));
    for (const DrawItem& d : scene.opaque) {
      if (!d.castShadows) continue;
      const Mesh* mesh = d.mesh;
      size_t count = mesh->indices.size();
      mix(&mesh, sizeof(mesh));
      mix(&count, sizeof(count));
      mix(&d.position, sizeof(Vector3));
      mix(&d.rotation, sizeof(Quaternion));
      mix(&d.scale, sizeof(Vector3));
    }
    return h;
  }

  // Renders the shadow map, or returns early if the last one still fits. One map serves all views
  // of the frame, so casters are drawn without testing their layers against a culling mask.
  void Shadows(const Scene& scene, Renderer::Stats& stats) {
    if (!quality.shadows || !scene.anyShadowBounds) {
      shadowsReady = false;
      return;
    }
    uint64_t signature = ShadowSignature(scene);
    if (shadowsReady && shadowSize == quality.shadowMapSize && signature == shadowSignature) return;
    // Stays false until the pass has finished, so a half-drawn map is never marked as usable.
    shadowsReady = false;
    EnsureShadowMap(quality.shadowMapSize);
    glm::vec3 centre = G(scene.shadowBounds.center);
    // The length of the extents serves as the radius of a sphere around the centre; the floor of
    // 0.01 keeps the projection from collapsing to zero width. Extents of (3, 0, 4) give 5, so the
    // box spans -5 to 5, the light sits 10 back and the far plane lies at 70.
    float radius = std::max(scene.shadowBounds.extents.magnitude(), 0.01f);
    // A zero direction cannot be normalised, so light falls straight down instead. FrameUniforms
    // makes the same choice, which keeps shading and shadows in agreement.
    glm::vec3 dir = glm::normalize(G(scene.lighting.keyDirection.normalized() == Vector3::zero()
                                         ? Vector3::down()
                                         : scene.lighting.keyDirection.normalized()));
    // An up vector parallel to the view direction would leave lookAt without a sideways axis, so z
    // takes over within about 8 degrees of vertical.
    glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Receivers may lie far below the casters (the floor under the table): a deep range.
    glm::mat4 view = glm::lookAtLH(centre - dir * (radius * 2.0f), centre, up);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.01f, radius * 4.0f + 50.0f);
    lightViewProj = proj * view;
    // A radius of 5 on a 2048 map gives 10 / 2048, about 0.005 world units per texel.
    shadowTexelWorld = 2.0f * radius / static_cast<float>(quality.shadowMapSize);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // With culling off, both sides of a triangle cast, so the map does not depend on which way it
    // faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light so that a surface does not shadow itself. It is
    // switched off again after the loop, or the lit pass would be offset too.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth.id());
    glUniformMatrix4fv(depth.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const DrawItem& d : scene.opaque) {
      if (!d.castShadows) continue;
      glUniformMatrix4fv(depth.U("uModel"), 1, GL_FALSE, glm::value_ptr(Model(d)));
      Resident(*d.mesh).Draw();
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowSignature = signature;
    shadowsReady = true;
  }

  // Sets what stays the same for a whole view. It also makes the lit program current, which
  // DrawItemLit and DrawTrails rely on.
  void FrameUniforms(const Scene& scene, const View& view, const glm::mat4& viewProj) {
    const Renderer::Lighting& l = scene.lighting;
    auto c3 = [](Color c, float k = 1.0f) { return glm::vec3(c.r * k, c.g * k, c.b * k); };
    glUseProgram(lit.id());
    glUniformMatrix4fv(lit.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(lit.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1f(lit.U("uNormalBias"), shadowTexelWorld * 1.5f);
    glUniform3fv(lit.U("uCameraPos"), 1, glm::value_ptr(G(view.position)));
    Vector3 dir = l.keyDirection.normalized() == Vector3::zero() ? Vector3::down() : l.keyDirection.normalized();
    glUniform3fv(lit.U("uLightDir"), 1, glm::value_ptr(G(dir)));
    glUniform3fv(lit.U("uKeyColor"), 1, glm::value_ptr(c3(l.keyColor, l.keyIntensity)));
    glUniform3fv(lit.U("uSky"), 1, glm::value_ptr(c3(l.skyColor)));
    glUniform3fv(lit.U("uGround"), 1, glm::value_ptr(c3(l.groundColor)));
    glUniform1f(lit.U("uShadowStrength"), std::clamp(l.shadowStrength, 0.0f, 1.0f));
    glUniform1i(lit.U("uShadows"), shadowsReady ? 1 : 0);
    // The shadow size is 0 before the first map exists, hence the guard against dividing by it.
    glUniform1f(lit.U("uShadowTexel"), shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glUniform1i(lit.U("uShadowMap"), 0);
    glUniform2f(lit.U("uViewport"), static_cast<float>(view.width), static_cast<float>(view.height));
    // Previews into textures stay clean; the vignette frames the screen only.
    glUniform1f(lit.U("uVignette"), view.target ? 0.0f : l.vignette);
    glUniform1f(lit.U("uExposure"), l.exposure);
  }

  // Writes every material uniform each time, because uniforms persist in the program and would
  // otherwise carry over from the previous item.
  void MaterialUniforms(const Material& m, bool receive) {
    glUniform4f(lit.U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(lit.U("uEmission"), m.emission.r, m.emission.g, m.emission.b);
    glUniform1f(lit.U("uSpecular"), m.specular);
    // Maps smoothness to an exponent in even doublings: 0 gives 2, 0.6 gives about 84 and 1 gives
    // 1024.
    glUniform1f(lit.U("uShininess"), std::exp2(1.0f + 9.0f * std::clamp(m.smoothness, 0.0f, 1.0f)));
    glUniform1f(lit.U("uRim"), m.rim);
    glUniform1f(lit.U("uHighlight"), std::clamp(m.highlight, 0.0f, 1.0f));
    glUniform3f(lit.U("uHighlightColor"), m.highlightColor.r, m.highlightColor.g, m.highlightColor.b);
    glUniform1i(lit.U("uUnlit"), m.unlit ? 1 : 0);
    glUniform1i(lit.U("uReceive"), receive ? 1 : 0);
  }

  void DrawItemLit(const DrawItem& d) {
    glm::mat4 model = Model(d);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // multiplies the normal's x by 0.5.
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(lit.U("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(lit.U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
    MaterialUniforms(*d.material, d.receiveShadows);
    Resident(*d.mesh).Draw();
  }

  // Draws ribbons in scene order with an identity model matrix, so their vertices count as world
  // positions. It relies on the lit program and the blend state that Draw has set. The default
  // white, unlit material lets the vertex colours through.
  void DrawTrails(const Scene& scene, const View& view, Renderer::Stats& stats) {
    glm::mat4 identity(1.0f);
    glUniformMatrix4fv(lit.U("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(lit.U("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
    Material ribbon;
    ribbon.unlit = true;
    MaterialUniforms(ribbon, false);
    for (const TrailItem& t : scene.trails) {
      if (!(view.cullingMask & (1 << t.layer))) continue;
      Mesh m = t.trail->BuildRibbon(view.position);
      if (m.indices.empty()) continue;
      // All trails share this one mesh, so each must be drawn before the next upload replaces it.
      stream->Upload(m, GL_STREAM_DRAW);
      stream->Draw();
      ++stats.drawCalls;
    }
  }

  // Renders one view: opaque items first, then blended ones from far to near, then trails, and
  // finally the multisample resolve. It ends with framebuffer 0 and no vertex array bound.
  void Draw(const Scene& scene, const View& view, Renderer::Stats& stats) {
    BuildLit();  // nothing to do once built for the quality level
    GLuint finalFbo = 0;
    GlTarget* target = nullptr;
    if (view.target) {
      target = dynamic_cast<GlTarget*>(view.target->target());
      // The device side of a render texture is made on the first view drawn into it.
      if (!target) {
        view.target->SetTarget(
            std::make_unique<GlTarget>(alive, view.target->width(), view.target->height(), view.target->depthBits()));
        target = static_cast<GlTarget*>(view.target->target());
      }
      finalFbo = target->fbo;
    }
    int w = view.width, h = view.height;
    bool msaa = quality.msaaSamples > 1;
    GLuint drawFbo = msaa ? (target ? target->msaa : screenMsaa).Ensure(w, h, quality.msaaSamples) : finalFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (view.clearColor) {
      glClearColor(SrgbByte(view.background.r), SrgbByte(view.background.g), SrgbByte(view.background.b),
                   view.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      // Keeps the colour already in the buffer but resets depth, so this view draws over it
      // without being hidden by older geometry.
      glClear(GL_DEPTH_BUFFER_BIT);
    }

    // The camera matrix only rotates and moves, and its inverse takes world points into camera
    // space. The LH_NO projection gives clip depths from -1 to 1, the range GL expects by default.
    glm::mat4 camera = glm::translate(glm::mat4(1.0f), G(view.position)) * glm::mat4_cast(G(view.rotation));
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(view.fieldOfView),
                                           static_cast<float>(w) / static_cast<float>(h), view.nearClip, view.farClip);
    glm::mat4 viewProj = proj * glm::inverse(camera);
    FrameUniforms(scene, view, viewProj);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind with Cross(b - a, c - a) outwards; in this left-handed world that
    // shows clockwise on screen.
    glFrontFace(GL_CW);
    // Each layer is one bit: a mask of 9 shows layers 0 and 3.
    auto seen = [&](int layer) { return (view.cullingMask & (1 << layer)) != 0; };
    for (const DrawItem& d : scene.opaque)
      if (seen(d.layer)) DrawItemLit(d), ++stats.drawCalls;

    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up properly in a target: a 0.5 layer over
    // an empty pixel leaves alpha 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so opaque surfaces still hide blended ones, but blended surfaces do
    // not cut holes into each other.
    glDepthMask(GL_FALSE);
    std::vector<const DrawItem*> blended;
    for (const DrawItem& d : scene.transparent)
      if (seen(d.layer)) blended.push_back(&d);
    // Sorts pointers by the distance from the camera to each item's position, not to its nearest
    // surface. Items at equal distance may come out in either order.
    std::sort(blended.begin(), blended.end(), [&](const DrawItem* a, const DrawItem* b) {
      return Vector3::Distance(a->position, view.position) > Vector3::Distance(b->position, view.position);
    });
    for (const DrawItem* d : blended) DrawItemLit(*d), ++stats.drawCalls;
    // Ribbons are flat strips that may be seen from either side.
    glDisable(GL_CULL_FACE);
    DrawTrails(scene, view, stats);
    // glClear obeys the depth mask, so leaving it off would stop later depth clears, including the
    // one that opens the shadow pass.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (msaa) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
      // Averages the samples into the final framebuffer. Source and destination rectangles must be
      // equal in size for a multisampled source, and depth is not copied.
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
  }
};

// Impl compiles the depth program straight away, so the context must already be current.
GlBackend::GlBackend(Window& window) : impl_(std::make_unique<Impl>(window)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
GlBackend::~GlBackend() = default;

void GlBackend::DrawableSize(int* width, int* height) const {
  *width = impl_->window.drawableWidth();
  *height = impl_->window.drawableHeight();
}

// Only stores the settings. A new shadow size takes effect at the next PrepareFrame, and a new
// sample count at the next DrawView.
void GlBackend::Apply(const QualitySettings& quality) {
  // The lit shader is built by the next draw: a start applies the default level and then
  // the ceiling of a software driver, and only the last one needs compiling.
  impl_->quality = quality;
}

// Call once the scene is filled and before its views are drawn; it adds the casters' draw calls to
// stats.
void GlBackend::PrepareFrame(const Scene& scene, Renderer::Stats& stats) { impl_->Shadows(scene, stats); }

void GlBackend::DrawView(const Scene& scene, const View& view, Renderer::Stats& stats) {
  impl_->Draw(scene, view, stats);
}

void GlBackend::ClearScreen(Color c) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, impl_->window.drawableWidth(), impl_->window.drawableHeight());
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Must be called before the buffers are swapped, as it reads the back buffer.
Texture GlBackend::ReadScreen() const {
  return ReadFramebuffer(0, impl_->window.drawableWidth(), impl_->window.drawableHeight());
}

}  // namespace dd
