/*
 * Turns a DrawList into OpenGL calls. Create builds the shader and records the vertex layout in a
 * vertex array; Draw uploads the frame's vertices, grows the shared index buffer when needed and
 * issues one indexed draw per batch that has quads. Impl owns the GL names and a cache of uploaded
 * pictures keyed by Texture address, which Draw first purges of pictures that are gone. Creating,
 * drawing and destroying all call GL, so the context has to be current for each.
 */
#include "platform/canvas/GlCanvasBackend.h"

#include <epoxy/gl.h>

#include <unordered_map>
#include <vector>

namespace dd {
namespace {

// Positions arrive in pixels with y going up and are mapped to clip space: on a screen 800 wide, x
// = 0 gives -1, x = 400 gives 0 and x = 800 gives 1.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 fragColor;
void main() { fragColor = texture(picture, vUv) * vColor; })";

// Returns 0 on failure with the shader already deleted, so the caller has nothing to release for
// it. A log longer than the buffer is cut short.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    if (error) *error = std::string("canvas shader: ") + text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

struct GlCanvasBackend::Impl {
  struct Upload {
    // Weak, so the cache does not keep a picture alive, and expiry shows that the address used as
    // key no longer belongs to it.
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    bool point = false;
  };
  // Zero means not created yet, which lets the destructor clean up an Impl that Create abandoned
  // half way.
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint screenLocation = -1;
  // How many quads the index buffer covers at present; it only grows.
  size_t indexQuads = 0;
  std::unordered_map<const Texture*, Upload> uploads;

  ~Impl() {
    for (auto& [key, u] : uploads) glDeleteTextures(1, &u.id);
    if (white) glDeleteTextures(1, &white);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  static GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool point) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // A larger alignment left by other code, such as 8, would make GL expect padding after RGBA
    // rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // There are no mipmaps, and GL's default minifying filter needs them: without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
  }

  // An external name wins and is passed through, neither cached nor deleted here. A missing or
  // empty picture becomes the white texel, so the quad shows its plain vertex colour.
  GLuint TextureFor(const DrawList::Batch& b) {
    if (b.externalTexture) return b.externalTexture;
    if (!b.texture || b.texture->empty()) return white;
    const Texture* key = b.texture.get();
    const Texture& t = *b.texture;
    const bool point = t.filterMode == Texture::FilterMode::Point;
    auto it = uploads.find(key);
    if (it != uploads.end() && !it->second.owner.expired() && it->second.version != b.textureVersion &&
        it->second.width == t.width() && it->second.height == t.height() && it->second.point == point) {
      // Changed pixels of the same picture (the glyph atlas as text appears) go into the
      // texture it has: a new one per change would be allocated and copied whole each time.
      glBindTexture(GL_TEXTURE_2D, it->second.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
      // Recording the version makes the next test fail, so the refreshed entry is kept.
      it->second.version = b.textureVersion;
    }
    // A dead owner means the address was reused by a new picture.
    if (it != uploads.end() && (it->second.owner.expired() || it->second.version != b.textureVersion)) {
      // A version that still differs here means the size or filter changed too, so the texture is
      // replaced instead of refilled.
      glDeleteTextures(1, &it->second.id);
      uploads.erase(it);
      it = uploads.end();
    }
    if (it == uploads.end()) {
      GLuint id = MakeTexture(t.width(), t.height(), t.pixels().data(), point);
      it = uploads.emplace(key, Upload{b.texture, b.textureVersion, id, t.width(), t.height(), point}).first;
    }
    return it->second.id;
  }

  void DropDead() {
    for (auto it = uploads.begin(); it != uploads.end();)
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        // erase returns the following entry, so only the other branch advances.
        it = uploads.erase(it);
      } else {
        ++it;
      }
  }

  // Needs the vertex array bound, because the element buffer binding belongs to it. Growth at
  // least doubles: with room for 100 quads, asking for 101 makes room for 200. Quad 1 gets the
  // indices 4, 5, 6, 4, 6, 7, two triangles sharing a diagonal.
  void EnsureIndices(size_t quads) {
    if (quads <= indexQuads) return;
    indexQuads = std::max(quads, indexQuads * 2);
    std::vector<uint32_t> idx;
    idx.reserve(indexQuads * 6);
    for (uint32_t q = 0; q < indexQuads; ++q)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }
};

std::unique_ptr<GlCanvasBackend> GlCanvasBackend::Create(std::string* error) {
  auto impl = std::make_unique<Impl>();
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  // Skipped when the vertex shader failed, so `error` keeps the first reason.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragment, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return nullptr;
  }
  impl->program = glCreateProgram();
  glAttachShader(impl->program, vs);
  glAttachShader(impl->program, fs);
  glLinkProgram(impl->program);
  // Shaders attached to a program are only marked for deletion and go away with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(impl->program, GL_LINK_STATUS, &linked);
  if (!linked) {
    if (error) *error = "canvas shader did not link";
    return nullptr;
  }
  impl->screenLocation = glGetUniformLocation(impl->program, "screen");
  glUseProgram(impl->program);
  // Sets the uniform of the program in use, hence glUseProgram first. Unit 0 matches the
  // GL_TEXTURE0 that Draw selects.
  glUniform1i(glGetUniformLocation(impl->program, "picture"), 0);
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glGenBuffers(1, &impl->ibo);
  glBindVertexArray(impl->vao);
  // Each glVertexAttribPointer call captures the buffer bound at that moment, so the vertex buffer
  // has to be bound before them.
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  using V = DrawList::Vertex;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, r)));
  // Bound while the vertex array is still current, so that the array remembers it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->ibo);
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  impl->white = Impl::MakeTexture(1, 1, white, true);
  return std::unique_ptr<GlCanvasBackend>(new GlCanvasBackend(std::move(impl)));
}

GlCanvasBackend::GlCanvasBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlCanvasBackend::~GlCanvasBackend() = default;

void GlCanvasBackend::Draw(const DrawList& list) {
  lastDrawCalls_ = 0;
  // Runs before the early return, so a frame with nothing to draw still frees the textures of
  // vanished pictures.
  impl_->DropDead();
  if (list.width <= 0 || list.height <= 0 || list.vertices.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, list.width, list.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates so read-backs stay opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(impl_->program);
  glUniform2f(impl_->screenLocation, float(list.width), float(list.height));
  glBindVertexArray(impl_->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(DrawList::Vertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  impl_->EnsureIndices(list.quadCount());
  // Has to precede TextureFor, whose uploads bind to whichever unit is active.
  glActiveTexture(GL_TEXTURE0);
  for (const auto& b : list.batches) {
    if (b.quadCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, impl_->TextureFor(b));
    // The last argument is a byte offset into the index buffer: firstQuad = 10 gives 10 * 6 * 4 =
    // 240.
    glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
    ++lastDrawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace dd
