/*
 * Manages the backend's GL context: loading its functions, making it current for a scope, and
 * tearing it down. Texture views released on any thread queue their names in the context, and
 * delete_waiting_textures frees them later with the context current.
 */
#include "render/opengl_context.h"

#include <stdexcept>

namespace orvek::gl {

namespace {

void* opengl_proc(const char* name) {
  void* p = SDL_GL_GetProcAddress(name);
  if (!p) throw std::runtime_error(std::string("OpenGL function ") + name + " missing");
  return p;
}

}  // namespace

void load_functions(Functions& gl) {
#define ORVEK_GL_LOAD(type, name) gl.name = reinterpret_cast<type>(opengl_proc(#name));
  ORVEK_GL_FUNCTIONS(ORVEK_GL_LOAD)
#undef ORVEK_GL_LOAD
  gl.glTextureBarrier = reinterpret_cast<PFNGLTEXTUREBARRIERPROC>(SDL_GL_GetProcAddress("glTextureBarrier"));
}

Context::~Context() {
  SDL_Window* const previous_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext const previous = SDL_GL_GetCurrentContext();
  if (context) {
    // The context is released before it is deleted; a different one that was current is restored
    // at the end.
    if (previous == context) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  if (previous && previous != context) SDL_GL_MakeCurrent(previous_window, previous);
  if (video_initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The caller's context is recorded before the switch. If the switch throws, the destructor does
// not run.
CurrentScope::CurrentScope(const Context& c)
    : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {
  if (SDL_GL_MakeCurrent(c.window, c.context) != 0)
    throw std::runtime_error(std::string("OpenGL make current: ") + SDL_GetError());
}

CurrentScope::~CurrentScope() { SDL_GL_MakeCurrent(window_, context_); }

std::shared_ptr<void> make_texture_view(GLuint name, const std::shared_ptr<Context>& context) {
  return std::shared_ptr<void>(new Texture{name, context}, [](void* p) {
    auto* texture = static_cast<Texture*>(p);
    // The weak reference keeps views from prolonging the context's life.
    if (std::shared_ptr<Context> c = texture->context.lock()) {
      std::lock_guard<std::mutex> lock(c->mutex);
      c->waiting.push_back(texture->name);
    }
    delete texture;
  });
}

void delete_waiting_textures(Context& c) {
  std::vector<GLuint> names;
  {
    // Swapping under the lock keeps the GL call outside it, so releasing threads do not wait for
    // the driver.
    std::lock_guard<std::mutex> lock(c.mutex);
    names.swap(c.waiting);
  }
  if (!names.empty()) c.gl.glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

}  // namespace orvek::gl
