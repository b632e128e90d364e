// A frame of the table with 16 checkers, a die, a mine and a trail at 1280x720 on the
// offscreen driver, per quality level. Also writes the first frame as a PNG so the
// look can be judged: render_frame [--preview FILE.png | --preview-bare FILE.ppm]
// [benchmark flags].
//
// Beside it, the same meshes drawn by a bare OpenGL 3.3 program of its own (one light,
// one shadow pass, one shader, a draw per object, nothing cached or sorted), so that
// what the renderer costs over the plain way reads as a ratio measured in one run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/Window.h"

namespace {

using namespace dd;

// The members are destroyed in reverse order: the renderer goes first, while its window still
// exists, then the window, and the engine last.
struct DemoScene {
  Engine engine{Engine::Options{.seed = 1}};
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  // Points at an object created through the engine and is set in Build. Step dereferences it
  // unchecked, so Step may only run after that.
  GameObject* mover = nullptr;

  // The window comes first because the renderer is installed on it, and Build comes last because
  // it already runs frames. On false the renderer is still null, so callers must leave before
  // using it.
  bool Open(std::string* error) {
    window = Window::Open({.title = "bench", .width = 1280, .height = 720}, error);
    if (!window) return false;
    renderer = Renderer::Install(engine, window.get());
    Build();
    return true;
  }

  // Meshes and materials are passed as shared pointers, so many objects can use one of each, as
  // the checkers do with their disc.
  void Add(const char* name, std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> m, Vector3 at,
           Quaternion rot = Quaternion::identity(), bool shadows = true) {
    GameObject& go = engine.CreateGameObject(name);
    go.transform().SetPositionAndRotation(at, rot);
    auto& r = go.AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
    r.castShadows = shadows;
  }

  void Build() {
    auto table = MeshBuilder::MakeTable();
    auto felt = std::make_shared<Material>(Material{.specular = 0.04f, .smoothness = 0.2f, .rim = 0.05f});
    auto wood = std::make_shared<Material>(Material{.specular = 0.3f, .smoothness = 0.55f, .rim = 0.15f});
    Add("Cloth", std::make_shared<Mesh>(table.cloth), felt, {});
    Add("Rails", std::make_shared<Mesh>(table.rails), wood, {});
    auto floor =
        std::make_shared<Material>(Material{.color = {0.025f, 0.028f, 0.036f, 1}, .specular = 0.0f, .rim = 0.0f});
    // The only object that casts no shadow; it lies beneath everything else.
    Add("Floor", std::make_shared<Mesh>(MeshBuilder::Box({60, 0.1f, 60})), floor, {0, -1.2f, 0}, Quaternion::identity(),
        false);

    auto disc = std::make_shared<Mesh>(MeshBuilder::Disc(0.35f, 0.16f, 0.045f));
    auto ivory = std::make_shared<Material>(
        Material{.color = {0.7f, 0.62f, 0.46f, 1}, .specular = 0.7f, .smoothness = 0.7f, .rim = 0.3f});
    auto crimson = std::make_shared<Material>(
        Material{.color = {0.55f, 0.04f, 0.05f, 1}, .specular = 0.55f, .smoothness = 0.72f, .rim = 0.3f});
    // A copy, so that the highlight shows on one checker and not on every crimson one that shares
    // the material.
    auto picked = std::make_shared<Material>(*crimson);
    picked->highlight = 0.8f;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) {
        // The eight x places run from -2.45 to 2.45 in steps of 0.7. Odd ones shift by 0.6 in z,
        // so side 0 alternates between -3.6 and -3.0, and side 1 between 3.0 and 3.6.
        float x = -2.45f + 0.7f * static_cast<float>(i), z = side == 0 ? -3.6f + (i % 2) * 0.6f : 3.0f + (i % 2) * 0.6f;
        const auto& m = side == 0 ? ivory : (i == 3 ? picked : crimson);
        Add("Checker", disc, m, {x, 0.08f, z});
      }
    auto dieMaterial = std::make_shared<Material>(Material{.specular = 0.5f, .smoothness = 0.8f});
    Add("Die", std::make_shared<Mesh>(MeshBuilder::Die(0.45f)), dieMaterial, {1.6f, 0.225f, 0.2f},
        Quaternion::Euler(0, 25, 0));
    auto mineMaterial = std::make_shared<Material>(
        Material{.color = {0.18f, 0.18f, 0.2f, 1}, .specular = 0.8f, .smoothness = 0.8f, .rim = 0.35f});
    Add("Mine", std::make_shared<Mesh>(MeshBuilder::Mine(0.28f)), mineMaterial, {-1.5f, 0.28f, 0.6f});

    // One checker slides with a trail behind it.
    GameObject& m = engine.CreateGameObject("Mover");
    m.transform().SetPosition({0.6f, 0.08f, -1.0f});
    m.AddComponent<MeshRenderer>(disc, ivory);
    auto& trail = m.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.startColor = {1.0f, 0.95f, 0.8f, 0.45f};
    mover = &m;

    GameObject& cam = engine.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 9.5f, -9.0f});
    cam.transform().LookAt({0, -0.4f, -0.4f});
    cam.AddComponent<Camera>().fieldOfView = 42;
    // Warm up the trail: a few frames of sliding.
    for (int i = 0; i < 12; ++i) Step(i);
  }

  // The path repeats every 60 calls: i = 30 gives t = 0.5 and the place x = 0, z = 0.1, and i = 60
  // jumps back to the start. The engine is told 1/60 s however long the frame really took, so the
  // simulated motion does not depend on the machine's speed.
  void Step(int i) {
    float t = static_cast<float>(i % 60) / 60.0f;
    mover->transform().SetPosition({0.6f - 1.2f * t, 0.08f, -1.0f + 2.2f * t});
    engine.Frame(1.0f / 60);
  }
};

void BM_Frame(benchmark::State& state) {
  DemoScene scene;
  std::string error;
  if (!scene.Open(&error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  // Set after Open, so the warm-up frames ran at the quality level the engine started with, and
  // the timed ones run at the level asked for.
  scene.engine.application().SetQualityLevel(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    scene.Step(i++);
    glFinish();  // count the GPU work, not only its submission
  }
  // The count of the last frame drawn, not a mean over the run.
  state.counters["draw_calls"] = scene.renderer->lastFrame().drawCalls;
}
BENCHMARK(BM_Frame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- the same frame by a bare GL program ----------------------------------------

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPos, 1.0); })";
// Empty because the depth value is written without any shader output, and the shadow pass has no
// colour target.
const char* kDepthFs = R"(#version 330 core
void main() {})";
// Turning normals by the model matrix itself is right only while it holds rotation and no uneven
// scale, which is so for Object::Model. The light-space position is passed on undivided; the
// fragment shader divides it by w.
const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp, uModel, uLightMvp;
out vec3 vNormal; out vec3 vWorld; out vec4 vColor; out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vColor = aColor;
  vShadow = uLightMvp * vec4(aPos, 1.0);
  gl_Position = uMvp * vec4(aPos, 1.0);
})";
// Light-space coordinates from -1 to 1 are mapped to the 0 to 1 of the shadow map, so 0 becomes
// 0.5. The 0.002 taken off the depth keeps a surface from shadowing itself through rounding. Full
// shadow leaves 0.3 of the base colour. Smoothness sets the highlight's exponent between 8 and
// 128: 0.7 gives 8 + 0.7 * 120 = 92.
const char* kLitFs = R"(#version 330 core
in vec3 vNormal; in vec3 vWorld; in vec4 vColor; in vec4 vShadow;
uniform vec4 uColor; uniform float uSpecular; uniform float uSmoothness;
uniform vec3 uLightDir; uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 l = -uLightDir;
  vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  float lit = texture(uShadowMap, vec3(s.xy, s.z - 0.002));
  vec3 h = normalize(l + normalize(uEye - vWorld));
  float spec = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uSmoothness)) * uSpecular;
  vec3 base = uColor.rgb * vColor.rgb;
  vec3 c = base * 0.3 + lit * (base * max(dot(n, l), 0.0) + vec3(spec));
  fragColor = vec4(c, uColor.a * vColor.a);
})";

GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

GLuint Program(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached to a program is only marked here; GL frees it when the program is
  // deleted, so the linked program stays usable.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Holds its own window, context and GL objects. Open has to succeed before Draw. Objects name
// their mesh by index into the uploaded ones, and Draw works on whichever context is current, so a
// caller that switches between two contexts must call MakeCurrent first.
class BareGlFrame {
 public:
  ~BareGlFrame() {
    if (!context_) return;
    // Whoever was drawing before keeps its context once this one is gone.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    // Read before MakeCurrent below replaces it.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    // GL names mean something only within their own context, so this one has to be current for the
    // deletions to reach the right objects.
    MakeCurrent();
    for (const GpuMesh& m : meshes_) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    glDeleteProgram(depth_);
    glDeleteProgram(lit_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(1, &shadowFbo_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // If this object's own context was the current one, it has just been deleted and there is
    // nothing to put back.
    if (previous && previous != context_) SDL_GL_MakeCurrent(previousWindow, previous);
  }

  bool Open(std::string* error) {
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    // With no window the context stays null too, so the one check below covers both failures. On
    // success SDL also makes the new context current, which the GL calls after it rely on.
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    if (!context_) {
      *error = SDL_GetError();
      return false;
    }
    // Swaps do not wait for the display; otherwise its refresh rate would set the floor of the
    // measured time.
    SDL_GL_SetSwapInterval(0);
    depth_ = Program(kDepthVs, kDepthFs);
    lit_ = Program(kLitVs, kLitFs);
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Reserves storage only; the shadow pass fills it on each frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Makes a texture lookup return the result of a depth comparison instead of the depth, as the
    // sampler2DShadow in the lit shader requires.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The setting belongs to the bound framebuffer, so it has to be made before the window's own
    // is bound again.
    glDrawBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Build();
    return true;
  }

  void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

  // One frame: the shadow pass, then every object lit and shadowed, then the swap.
  void Draw(int i) {
    float t = static_cast<float>(i % 60) / 60.0f;
    // Follows the same path as DemoScene::Step for the same i. It moves whatever object is last in
    // the list, which Build has to keep as the sliding disc.
    objects_.back().at = {0.6f - 1.2f * t, 0.08f, -1.0f + 2.2f * t};  // the sliding disc
    // The direction in which the light travels. The shadow camera therefore stands 12 units back
    // against it, and the shader negates it to point towards the light.
    const glm::vec3 lightDir = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
    // The game's world is left-handed; so are these matrices, and front faces wind clockwise.
    const glm::mat4 lightVp = glm::orthoLH_NO(-8.0f, 8.0f, -8.0f, 8.0f, 0.1f, 30.0f) *
                              glm::lookAtLH(-lightDir * 12.0f, glm::vec3(0), glm::vec3(0, 1, 0));
    // Eye, target and the 42 degree field of view are those of the demo scene's camera, so both
    // programs cover the same picture.
    const glm::vec3 eye(0, 9.5f, -9.0f);
    const glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(42.0f), float(kWidth) / kHeight, 0.1f, 100.0f) *
                               glm::lookAtLH(eye, glm::vec3(0, -0.4f, -0.4f), glm::vec3(0, 1, 0));

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    // With culling off, both sides of each triangle write depth. The lit pass turns it on again,
    // so this has to be repeated on every frame.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_);
    for (const Object& o : objects_) {
      // An object skipped here still receives shadows, since the lit pass below draws every
      // object.
      if (!o.shadows) continue;
      glm::mat4 mvp = lightVp * o.Model();
      glUniformMatrix4fv(glGetUniformLocation(depth_, "uLightMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
      DrawMesh(meshes_[o.mesh]);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The shadow pass left a 1024 square viewport, so the window's size has to be set again.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.05f, 0.05f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glUseProgram(lit_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(glGetUniformLocation(lit_, "uShadowMap"), 0);
    glUniform3fv(glGetUniformLocation(lit_, "uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(glGetUniformLocation(lit_, "uEye"), 1, glm::value_ptr(eye));
    for (const Object& o : objects_) {
      glm::mat4 model = o.Model();
      glm::mat4 mvp = viewProj * model, lightMvp = lightVp * model;
      glUniformMatrix4fv(glGetUniformLocation(lit_, "uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
      glUniformMatrix4fv(glGetUniformLocation(lit_, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix4fv(glGetUniformLocation(lit_, "uLightMvp"), 1, GL_FALSE, glm::value_ptr(lightMvp));
      glUniform4f(glGetUniformLocation(lit_, "uColor"), o.color.r, o.color.g, o.color.b, o.color.a);
      glUniform1f(glGetUniformLocation(lit_, "uSpecular"), o.specular);
      glUniform1f(glGetUniformLocation(lit_, "uSmoothness"), o.smoothness);
      DrawMesh(meshes_[o.mesh]);
    }
    SDL_GL_SwapWindow(window_);
  }

 private:
  static constexpr int kWidth = 1280, kHeight = 720, kShadowSize = 1024;
  // Plain handles that free nothing themselves, so copies are harmless; the destructor of
  // BareGlFrame deletes each one once.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  // Build fills this by position, so reordering the fields would silently change which value lands
  // where.
  struct Object {
    size_t mesh;
    Vector3 at;
    float yaw = 0.0f;
    Color color = Color::white();
    float specular = 0.5f, smoothness = 0.5f;
    bool shadows = true;
    // Turns the mesh about its own origin first and then moves it. The other order would swing it
    // around the world's origin.
    glm::mat4 Model() const {
      return glm::rotate(glm::translate(glm::mat4(1), glm::vec3(at.x, at.y, at.z)), glm::radians(yaw),
                         glm::vec3(0, 1, 0));
    }
  };

  // Interleaves position, normal and colour into ten floats a vertex. A missing normal becomes up
  // and a missing colour white, which leaves the object's own colour unchanged when the shader
  // multiplies them. The returned index stays valid because meshes are only ever appended.
  size_t Upload(const Mesh& mesh) {
    std::vector<float> data;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
      const Vector3 p = mesh.positions[v], n = v < mesh.normals.size() ? mesh.normals[v] : Vector3::up();
      const Color c = v < mesh.colors.size() ? mesh.colors[v] : Color::white();
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers this binding, so it must be bound already, and it is all that
    // DrawMesh needs to bind later.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Ten floats make 40 bytes; the normal starts at byte 12 and the colour at byte 24.
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = GLsizei(mesh.indices.size());
    meshes_.push_back(g);
    return meshes_.size() - 1;
  }

  // Indices are read as 32-bit unsigned integers, the type Upload stores. The vertex array is left
  // bound, as the next draw binds its own.
  static void DrawMesh(const GpuMesh& m) {
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }

  // The demo scene's meshes, materials and places.
  void Build() {
    auto table = MeshBuilder::MakeTable();
    objects_.push_back({Upload(table.cloth), {}, 0, Color::white(), 0.04f, 0.2f});
    objects_.push_back({Upload(table.rails), {}, 0, Color::white(), 0.3f, 0.55f});
    objects_.push_back(
        {Upload(MeshBuilder::Box({60, 0.1f, 60})), {0, -1.2f, 0}, 0, {0.025f, 0.028f, 0.036f, 1}, 0, 0.5f, false});
    // Uploaded once and shared by the 16 checkers and the sliding disc.
    const size_t disc = Upload(MeshBuilder::Disc(0.35f, 0.16f, 0.045f));
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) {
        float x = -2.45f + 0.7f * static_cast<float>(i), z = side == 0 ? -3.6f + (i % 2) * 0.6f : 3.0f + (i % 2) * 0.6f;
        Color c = side == 0 ? Color{0.7f, 0.62f, 0.46f, 1} : Color{0.55f, 0.04f, 0.05f, 1};
        // Both sides get one specular value, 0.6, where the demo scene uses 0.7 and 0.55. There is
        // no rim, highlight or trail here either, so the two pictures are alike but not equal.
        objects_.push_back({disc, {x, 0.08f, z}, 0, c, 0.6f, 0.7f});
      }
    objects_.push_back({Upload(MeshBuilder::Die(0.45f)), {1.6f, 0.225f, 0.2f}, 25, Color::white(), 0.5f, 0.8f});
    objects_.push_back(
        {Upload(MeshBuilder::Mine(0.28f)), {-1.5f, 0.28f, 0.6f}, 0, {0.18f, 0.18f, 0.2f, 1}, 0.8f, 0.8f});
    // Must stay the last object added, because Draw moves the last one.
    objects_.push_back({disc, {0.6f, 0.08f, -1.0f}, 0, {0.7f, 0.62f, 0.46f, 1}, 0.7f, 0.7f});
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint depth_ = 0, lit_ = 0, shadowMap_ = 0, shadowFbo_ = 0;
  std::vector<GpuMesh> meshes_;
  std::vector<Object> objects_;
};

void BM_BareGlFrame(benchmark::State& state) {
  // There is no DemoScene here whose window could have brought video up, and Open needs it to
  // create its own.
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::string error;
  BareGlFrame bare;
  if (!bare.Open(&error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  int i = 0;
  for (auto _ : state) {
    bare.Draw(i++);
    glFinish();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a bare SDL + GL program pays for its first picture: video up, a window with a
// 3.3 core context, one cleared and presented frame, and all of it down again. The
// game's own figure is the process from start to the first frame that shows its menu
// and out (discduel --frames 2: the first frame only loads the start-up scene and is
// black).
void BM_BareFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // Inside the loop on purpose, so that starting video is part of the figure. SDL counts these
    // calls, so video really starts and stops on each pass only if nothing else in the process
    // holds it.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("first", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
      state.SkipWithError("no GL context");
      if (window) SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}
BENCHMARK(BM_BareFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One bare first frame and out: the child side of BM_FirstFrameVsBare.
int BareFirstFrameAndExit() {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("first", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  // The return value becomes the exit code, from which RunChild tells that the run failed.
  if (!context) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFinish();
  return 0;
}

// When the fork or the wait fails, this stays at its zeros with ok false. A child that ran but
// failed has figures too, so ok has to be checked before they are used.
struct ChildRun {
  double seconds = 0.0;
  double maxRssMb = 0.0;
  bool ok = false;
};

// Runs a program to its end; wall time from fork to exit and its peak resident memory.
ChildRun RunChild(std::vector<std::string> args) {
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    // The pointers lead into this function's own copy of the arguments, which must stay unchanged
    // until execv. The null that follows ends the list, as execv requires.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    // Silences the child's output and errors, so they do not mix with the benchmark report.
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(argv[0], argv.data());
    // Reached only if execv fails. A plain exit would run the parent's exit handlers and flush its
    // copied output buffers a second time; 127 makes the parent see a failed run.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Unlike getrusage for all children, wait4 reports the usage of this one child, so an earlier
  // and larger process cannot hide its peak.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives the peak in kilobytes: 102400 reads as 100 MB.
  run.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // A child ended by a signal did not exit normally, so a crash counts as a failure as well.
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Sorts its own copy. Nine values give the one at index 4, four values the mean of those at 1 and
// 2. The list must not be empty, which the caller checks beforehand.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The game from process start to its first frame beside a bare SDL + GL program doing
// the same, in turns; each in a fresh process, as a player starts it.
void BM_FirstFrameVsBare(benchmark::State& state) {
  const std::string game = DD_GAME_BINARY;
  char self[4096] = {};
  // readlink adds no terminator; the zero-filled buffer and the byte held back supply it.
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  // A writable array, because mkdtemp replaces the X's in place. Every game run shares the folder,
  // so later runs find what earlier ones left in it.
  char dataDir[] = "/tmp/first_frame_XXXXXX";
  if (!mkdtemp(dataDir)) {
    state.SkipWithError("no temporary data folder");
    return;
  }
  std::vector<double> gameSeconds, bareSeconds, gameMb, bareMb;
  for (auto _ : state) {
    ChildRun g = RunChild({game, "--frames", "2", "--data-dir", dataDir});
    ChildRun b = RunChild({self, "--bare-first-frame"});
    if (!g.ok || !b.ok) {
      state.SkipWithError(g.ok ? "the bare first frame failed" : "the game's first frame failed");
      // Leaves the loop rather than the function, so that the folder is still removed below.
      break;
    }
    gameSeconds.push_back(g.seconds);
    bareSeconds.push_back(b.seconds);
    gameMb.push_back(g.maxRssMb);
    bareMb.push_back(b.maxRssMb);
  }
  std::filesystem::remove_all(dataDir);
  // The four lists grow together, so this one check lets Median be called on each of them.
  if (gameSeconds.empty()) return;
  // Medians: one start slowed by a neighbour's build would move a mean, not these.
  double gameMs = 1e3 * Median(gameSeconds), bareMs = 1e3 * Median(bareSeconds);
  state.counters["game_ms"] = gameMs;
  state.counters["bare_ms"] = bareMs;
  state.counters["ratio"] = bareMs > 0 ? gameMs / bareMs : 0.0;
  state.counters["game_MB"] = Median(gameMb);
  state.counters["bare_MB"] = Median(bareMb);
}
// An odd, fixed number of passes, so each median is a value that was really measured.
BENCHMARK(BM_FirstFrameVsBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// The game's frame at a quality level and the bare one in turns, so that a busy
// machine slows both alike: the ratio is the figure to read.
void BM_FrameVsBareGl(benchmark::State& state) {
  DemoScene scene;
  std::string error;
  if (!scene.Open(&error)) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  scene.engine.application().SetQualityLevel(static_cast<int>(state.range(0)));
  // Declared after the scene and so destroyed before it, which lets its destructor hand the
  // context back while the game's window still exists.
  BareGlFrame bare;
  if (!bare.Open(&error)) {
    state.SkipWithError(("no bare GL context: " + error).c_str());
    return;
  }
  double game = 0.0, plain = 0.0;
  int i = 0;
  for (auto _ : state) {
    scene.window->MakeCurrent();
    auto t0 = std::chrono::steady_clock::now();
    scene.Step(i);
    // Waits for the GPU, so that none of the game's drawing is left to be charged to the bare
    // frame.
    glFinish();
    bare.MakeCurrent();
    auto t1 = std::chrono::steady_clock::now();
    // The index advances only here, so both programs draw the same step of the slide in each pass.
    bare.Draw(i++);
    glFinish();
    auto t2 = std::chrono::steady_clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  // The loop ends with the bare context current. The game's has to be current again before the
  // scene is torn down, and the bare frame's destructor then finds it as the one to restore.
  scene.window->MakeCurrent();
  double n = double(state.iterations());
  state.counters["game_ms"] = 1e3 * game / n;
  state.counters["bare_ms"] = 1e3 * plain / n;
  state.counters["ratio"] = game / plain;
  state.counters["draw_calls"] = scene.renderer->lastFrame().drawCalls;
}
BENCHMARK(BM_FrameVsBareGl)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int WritePreview(const char* path) {
  DemoScene scene;
  std::string error;
  if (!scene.Open(&error)) {
    std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return 1;
  }
  // Build has already run 12 frames, so the sliding disc stands where Step(11) put it, near x =
  // 0.38, with some trail behind it. The bare preview shows step 0, at x = 0.6.
  auto png = scene.renderer->CaptureScreenPng();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::printf("wrote %s (%zu bytes, %s)\n", path, png.size(), scene.window->rendererName().c_str());
  return out ? 0 : 1;
}

// The bare frame as a binary PPM, to see that it draws what the game's frame does.
int WriteBarePreview(const char* path) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  std::string error;
  BareGlFrame bare;
  if (!bare.Open(&error)) {
    std::fprintf(stderr, "no GL context: %s\n", error.c_str());
    return 1;
  }
  bare.Draw(0);
  // A row is 1280 * 3 = 3840 bytes, a multiple of four, so GL's default row alignment adds no
  // padding and the rows lie back to back.
  std::vector<uint8_t> pixels(1280 * 720 * 3);
  glReadPixels(0, 0, 1280, 720, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  std::ofstream out(path, std::ios::binary);
  out << "P6\n1280 720\n255\n";
  // GL returns the bottom row first and PPM begins with the top one, so the rows are written from
  // 719 down to 0.
  for (int row = 719; row >= 0; --row)
    out.write(reinterpret_cast<const char*>(&pixels[size_t(row) * 1280 * 3]), 1280 * 3);
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before SDL starts video. A driver already chosen in the environment is kept, and
  // the processes started by RunChild inherit the setting.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Handled before the benchmark library starts, so the child process pays only for its own first
  // frame.
  if (argc == 2 && std::strcmp(argv[1], "--bare-first-frame") == 0) return BareFirstFrameAndExit();
  // Stops one short of the end so that a file name always follows the flag; a flag given last,
  // without one, falls through to the benchmarks.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--preview") == 0) return WritePreview(argv[i + 1]);
    if (std::strcmp(argv[i], "--preview-bare") == 0) return WriteBarePreview(argv[i + 1]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
