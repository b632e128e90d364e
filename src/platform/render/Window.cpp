/*
 * Wraps an SDL window and its OpenGL context behind a type that shows no SDL in its interface.
 * Open builds both or returns nothing, and Impl owns them from then on. A frame polls events,
 * clears, draws and presents; pause reports combine the minimised and focused flags that
 * PollEvents keeps in Impl. Sizes come in two units: size() gives screen coordinates, while the
 * drawable functions give pixels for GL.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace dd {

// Owns one reference to SDL's video subsystem as well as the handles. The destructor runs in
// reverse order of creation and copes with null handles, so Open can drop a half-built Impl on any
// failure.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool minimized = false;
  bool focused = true;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("video: ") + SDL_GetError();
    return nullptr;
  }
  // Made only after the subsystem started, because its destructor gives that reference back. The
  // failure above must return without one.
  auto impl = std::make_unique<Impl>();
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    if (error) *error = std::string("window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    // The message is copied before the return destroys impl, whose own SDL calls could replace it.
    if (error) *error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // The frame loop caps the rate itself; vsync would fight the cap on slow drivers.
  SDL_GL_SetSwapInterval(0);
  // Touches arrive as fingers; the synthetic mouse copies would make one finger two pointers.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// SDL counts video initialisations, so this matched pair works before any window exists and does
// not shut video down under an open one.
std::optional<Window::Area> Window::UsableDisplayArea() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_Rect bounds{};
  bool known = SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayUsableBounds(0, &bounds) == 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!known || bounds.w <= 0 || bounds.h <= 0) return std::nullopt;
  return Area{bounds.w, bounds.h};
}

Window::Area Window::size() const {
  Area area;
  SDL_GetWindowSize(impl_->window, &area.width, &area.height);
  return area;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// Drains the whole queue, so one call may report several changes in the order they happened.
void Window::PollEvents(Listener& listener) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      listener.OnQuitRequested();
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          listener.OnQuitRequested();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          impl_->minimized = true;
          listener.OnPauseChanged(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          impl_->minimized = false;
          // Restoring lifts the pause only if the window also has focus. After a minimise and a
          // focus loss, a restore still reports paused, and the later focus gain reports false.
          listener.OnPauseChanged(!impl_->focused);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          impl_->focused = false;
          listener.OnFocusChanged(false);
          listener.OnPauseChanged(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          impl_->focused = true;
          listener.OnFocusChanged(true);
          // The mirror case: focus gained while still minimised keeps the pause.
          listener.OnPauseChanged(impl_->minimized);
          break;
        default:
          break;
      }
    }
  }
}

void Window::Clear(float r, float g, float b) {
  // Set on each clear because the window can be resized, and in pixels because a dense display has
  // more of them than size() tells.
  glViewport(0, 0, drawableWidth(), drawableHeight());
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Present() { SDL_GL_SwapWindow(impl_->window); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

// Reads the framebuffer bound for reading in the current context. For the window's own that is the
// back buffer, whose contents are undefined after a swap, so call this before Present.
std::vector<uint8_t> Window::ReadPixels(int* width, int* height) const {
  int w = drawableWidth(), h = drawableHeight();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up; images run top-down.
  std::vector<uint8_t> flipped(pixels.size());
  size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, output row 0 comes from GL row 2, row 1 from 1 and row 2 from 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(row * (h - 1 - y)), row,
                flipped.begin() + static_cast<ptrdiff_t>(row * y));
  if (width) *width = w;
  if (height) *height = h;
  return flipped;
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

std::string Window::rendererName() const {
  // glGetString gives null on an error.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

}  // namespace dd
