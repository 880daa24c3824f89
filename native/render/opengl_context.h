#pragma once
// The OpenGL backend's own context: a hidden SDL window with its GL context,
// the entry points fetched through SDL, and the GL texture names that texture
// records released (on any thread) and that wait for the next frame to be
// deleted.
#include <GL/glcorearb.h>
#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvek::gl {

// Every entry point the backend calls, in loading order.
#define ORVEK_GL_FUNCTIONS(X)                                                                                 \
  X(PFNGLGETERRORPROC, glGetError)                                                                            \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                      \
  X(PFNGLGETSTRINGPROC, glGetString)                                                                          \
  X(PFNGLGETSTRINGIPROC, glGetStringi)                                                                        \
  X(PFNGLENABLEPROC, glEnable)                                                                                \
  X(PFNGLDISABLEPROC, glDisable)                                                                              \
  X(PFNGLVIEWPORTPROC, glViewport)                                                                            \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                      \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                                \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                      \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                  \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                        \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                                  \
  X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                        \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                                  \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                      \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                              \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                        \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                              \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                    \
  X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer)                                              \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                \
  X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                      \
  X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                        \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                              \
  X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)                                                                \
  X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv)                                                                  \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                                                        \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                                                    \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                    \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                  \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                      \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                            \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                  \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                    \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                      \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                    \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                          \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                    \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                        \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                          \
  X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                                                        \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                          \
  X(PFNGLUNIFORM2UIPROC, glUniform2ui)                                                                        \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                          \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                          \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                              \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                              \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                        \
  X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                                      \
  X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                                          \
  X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                                          \
  X(PFNGLBINDSAMPLERPROC, glBindSampler)

struct Functions {
#define ORVEK_GL_MEMBER(type, name) type name = nullptr;
  ORVEK_GL_FUNCTIONS(ORVEK_GL_MEMBER)
#undef ORVEK_GL_MEMBER
  PFNGLTEXTUREBARRIERPROC glTextureBarrier = nullptr;  // may be absent
};

// Fetches every entry point through SDL_GL_GetProcAddress (a current context
// is needed). Throws "OpenGL function <name> missing".
void load_functions(Functions& gl);

// The hidden window and its context. Destroying it deletes the context
// (and with it every GL object) and the window, and shuts down the video
// subsystem it started.
struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool video_initialised = false;
  Functions gl;
  std::mutex mutex;                   // guards `waiting`
  std::vector<GLuint> waiting;        // texture names released, deleted at the next frame start

  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();
};

// Makes the context current for a scope and restores the caller's current
// window and context at its end. Throws "OpenGL make current: ...".
class CurrentScope {
 public:
  explicit CurrentScope(const Context& context);
  ~CurrentScope();
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// One uploaded texture kind, held by a texture record's view slot. Its
// release only queues the name for deletion (from any thread); a texture
// that outlives its context is simply forgotten.
struct Texture {
  GLuint name = 0;
  std::weak_ptr<Context> context;
};
std::shared_ptr<void> make_texture_view(GLuint name, const std::shared_ptr<Context>& context);

// Deletes the names waiting for deletion (context current).
void delete_waiting_textures(Context& context);

}  // namespace orvek::gl
