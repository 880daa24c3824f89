// The OpenGL peer of the raster benchmark: reads the setups and textures of a
// frame that raster-run wrote (--setups) and draws them with OpenGL through
// SDL2, the way a GPU draws such a frame: one draw per run of setups with one
// texture and blend, mipmapped trilinear textures, depth test on 1/z, the
// material colour times light and texel, alpha and additive blending and
// per-vertex fog. The frame's shadow casters are drawn as stencil volumes
// where the raster composites them: per caster, within its rectangle, the
// front faces add 1 and the back faces take 1 away where they pass the depth
// test, then a quad darkens the pixels whose count is not 0 (--no-shadows
// leaves them out). Prints the frames per second over a number of frames.
// With --time-shadows each frame's shadow passes are timed on their own: the
// draws before them are finished first (glFinish), the passes drawn and
// finished, and the wall and processor time in between summed (llvmpipe's
// GL_TIME_ELAPSED queries answer 0, so the waits bracket the passes
// instead); the frame time then includes the two waits.
// With --screen it draws instead the screen sprites of raster-run's screen
// bench scene: `count` full-screen pairs of bilinear, alpha-blended triangles
// of one 64 x 64 texture over a 640 x 480 frame, without depth.
//   raster-gl-peer <setups> <frames> [--no-shadows | --time-shadows]
//   raster-gl-peer --screen <count> <frames>
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "../tests/render/setup_file.h"

namespace {

#define PEER_GL_FUNCTIONS(X)                                                                          \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                                            \
  X(PFNGLSHADERSOURCEPROC, glShaderSource) X(PFNGLCOMPILESHADERPROC, glCompileShader)                 \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram) X(PFNGLATTACHSHADERPROC, glAttachShader)                 \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram) X(PFNGLUSEPROGRAMPROC, glUseProgram)                         \
  X(PFNGLGENBUFFERSPROC, glGenBuffers) X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
  X(PFNGLBUFFERDATAPROC, glBufferData) X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                      \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) X(PFNGLUNIFORM1IPROC, glUniform1i)             \
  X(PFNGLUNIFORM4FPROC, glUniform4f) X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                     \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)
#define PEER_GL_DECLARE(type, name) type peer_##name = nullptr;
PEER_GL_FUNCTIONS(PEER_GL_DECLARE)
#undef PEER_GL_DECLARE

void peer_load_gl() {
#define PEER_GL_LOAD(type, name)                                                        \
  peer_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                   \
  if (!peer_##name) {                                                                   \
    std::fprintf(stderr, "raster-gl-peer: no %s\n", #name);                             \
    std::exit(1);                                                                       \
  }
  PEER_GL_FUNCTIONS(PEER_GL_LOAD)
#undef PEER_GL_LOAD
}
#undef PEER_GL_FUNCTIONS

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;   // x, y in render pixels, 1/z, z
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;     // material times light, alpha
layout(location = 3) in float fog;
uniform vec4 size;                       // render width, height
out vec2 v_uv;
out vec4 v_colour;
out float v_fog;
void main() {
  float z = position.w;
  vec2 ndc = vec2(position.x / size.x * 2.0 - 1.0, 1.0 - position.y / size.y * 2.0);
  gl_Position = vec4(ndc * z, (1.0 - position.z) * z, z);
  v_uv = uv;
  v_colour = colour;
  v_fog = fog / 255.0;
})";

const char* kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_colour;
in float v_fog;
uniform sampler2D tex;
uniform int textured;
uniform vec4 fog_colour;
out vec4 result;
void main() {
  vec4 c = v_colour;
  if (textured != 0) {
    vec4 t = texture(tex, v_uv);
    if (t.a <= 0.0) discard;
    c = vec4(c.rgb * t.rgb * (255.0 / 128.0), c.a * t.a);
  }
  result = vec4(mix(fog_colour.rgb, c.rgb, v_fog), c.a);
})";

GLuint peer_shader(GLenum kind, const char* source) {
  const GLuint s = peer_glCreateShader(kind);
  peer_glShaderSource(s, 1, &source, nullptr);
  peer_glCompileShader(s);
  GLint ok = 0;
  peer_glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    peer_glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "raster-gl-peer: shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

struct PeerVertex {
  float position[4];
  float uv[2];
  float colour[4];
  float fog;
};

struct PeerDraw {
  std::int32_t texture;
  std::uint32_t blend;
  GLint first;
  GLsizei count;
};

// A caster's volume in the vertex buffer: its front faces, then its back
// faces, then the darkening quad (two triangles) over its rectangle.
struct PeerCaster {
  GLint first;
  GLsizei fronts, backs;
  std::int32_t scissor[4];  // x, y (from the bottom), width, height in render pixels
};

// The shadow passes, each after the draws before its split.
struct PeerShadowPass {
  std::size_t after_draw;
  std::vector<PeerCaster> casters;
};

PeerVertex peer_plain_vertex(float x, float y, float inv_z, float alpha) {
  PeerVertex v{};
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = inv_z;
  v.position[3] = 1.0f / inv_z;
  v.colour[3] = alpha;
  v.fog = 255.0f;
  return v;
}

}  // namespace

// The screen bench scene as setups: a 64 x 64 texture of the texels raster-run's
// scene gives (screen_texel) and `count` full-screen pairs of textured, blended
// triangles whose texture coordinates wrap it twice across.
setupfile::SetupFile peer_screen_scene(int count) {
  setupfile::SetupFile file;
  file.width = 640, file.height = 480, file.background = 0xFF204060u;
  setupfile::Texture t;
  t.width = t.height = 64;
  for (std::uint32_t i = 0; i < 64 * 64; ++i) t.texels.push_back(0x80000000u | (i * 0x9E3779B1u >> 8));
  file.textures.push_back(t);
  const float corners[2][3][4] = {{{0, 0, 0, 0}, {640, 0, 2, 0}, {0, 480, 0, 2}},
                                  {{640, 0, 2, 0}, {640, 480, 2, 2}, {0, 480, 0, 2}}};
  for (int n = 0; n < count; ++n)
    for (const auto& tri : corners) {
      setupfile::SetupRecord r{};
      for (int k = 0; k < 3; ++k) {
        r.x[k] = tri[k][0], r.y[k] = tri[k][1], r.inv_z[k] = 1.0f;
        r.u_over_z[k] = tri[k][2], r.v_over_z[k] = tri[k][3];
        r.alpha[k] = 1.0f, r.fog[k] = 255.0f;
        for (float& l : r.light[k]) l = 1.0f;
      }
      r.color = 0xFFFFFFFFu;
      r.texture = 0;
      r.flags = 4;  // textured
      r.blend = 2;  // source alpha over the frame
      file.setups.push_back(r);
    }
  return file;
}

// The process's processor time (llvmpipe's threads are the process's), in
// milliseconds.
double peer_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double peer_wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char** argv) {
  const bool screen = argc == 4 && std::string(argv[1]) == "--screen";
  const bool no_shadows = !screen && argc == 4 && std::string(argv[3]) == "--no-shadows";
  const bool time_shadows = !screen && argc == 4 && std::string(argv[3]) == "--time-shadows";
  if (argc != 3 && !screen && !no_shadows && !time_shadows) {
    std::fprintf(stderr, "usage: raster-gl-peer <setups> <frames> [--no-shadows | --time-shadows]\n"
                         "       raster-gl-peer --screen <count> <frames>\n");
    return 2;
  }
  setupfile::SetupFile file = screen ? peer_screen_scene(std::atoi(argv[2])) : setupfile::read_setup_file(argv[1]);
  if (no_shadows) file.shadows.clear();
  const int frames = std::atoi(argv[screen ? 3 : 2]);
  const int w = static_cast<int>(file.width * file.scale), h = static_cast<int>(file.height * file.scale);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "raster-gl-peer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("raster-gl-peer", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "raster-gl-peer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  peer_load_gl();

  const GLuint program = peer_glCreateProgram();
  peer_glAttachShader(program, peer_shader(GL_VERTEX_SHADER, kVertexShader));
  peer_glAttachShader(program, peer_shader(GL_FRAGMENT_SHADER, kFragmentShader));
  peer_glLinkProgram(program);
  peer_glUseProgram(program);

  std::vector<GLuint> textures(file.textures.size());
  glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const setupfile::Texture& t = file.textures[i];
    std::vector<std::uint32_t> rgba(t.texels.size());
    for (std::size_t k = 0; k < rgba.size(); ++k) {
      const std::uint32_t p = t.texels[k];
      rgba[k] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(t.width), static_cast<GLsizei>(t.height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    peer_glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.clamp_u ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.clamp_v ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  }

  // Vertices in draw order, and one draw per run of equal texture and blend.
  std::vector<PeerVertex> vertices;
  std::vector<PeerDraw> draws;
  std::vector<std::size_t> split_draws;  // a draw starts at each shadow split
  for (const setupfile::ShadowPass& pass : file.shadows) split_draws.push_back(pass.split);
  for (std::size_t i = 0; i < file.setups.size(); ++i) {
    const setupfile::SetupRecord& s = file.setups[i];
    const bool textured = (s.flags & 4) != 0;
    const std::int32_t texture = textured ? s.texture : -1;
    const bool at_split = std::find(split_draws.begin(), split_draws.end(), i) != split_draws.end();
    if (draws.empty() || at_split || draws.back().texture != texture || draws.back().blend != s.blend)
      draws.push_back({texture, s.blend, static_cast<GLint>(vertices.size()), 0});
    for (int k = 0; k < 3; ++k) {
      PeerVertex v;
      const float z = 1.0f / s.inv_z[k];
      v.position[0] = s.x[k];
      v.position[1] = s.y[k];
      v.position[2] = s.inv_z[k];
      v.position[3] = z;
      v.uv[0] = s.u_over_z[k] * z;
      v.uv[1] = s.v_over_z[k] * z;
      const float light[3] = {s.light[k][0], s.light[k][1], s.light[k][2]};
      const bool gouraud = (s.flags & 1) != 0;
      for (int c = 0; c < 3; ++c)
        v.colour[c] = float((s.color >> (16 - 8 * c)) & 0xFFu) / 255.0f * (gouraud ? light[c] : 1.0f);
      v.colour[3] = float(s.color >> 24) / 255.0f * ((s.flags & 2) ? s.alpha[k] : 1.0f);
      v.fog = (s.flags & 32) ? s.fog[k] : 255.0f;
      vertices.push_back(v);
    }
    draws.back().count += 3;
  }
  // The shadow volumes after the scene's vertices, placed in render pixels.
  std::vector<PeerShadowPass> shadow_passes;
  const float window_scale = float(w) / 640.0f;
  for (const setupfile::ShadowPass& pass : file.shadows) {
    PeerShadowPass out{0, {}};
    for (const PeerDraw& d : draws)
      if (std::size_t(d.first) < std::size_t(pass.split) * 3) out.after_draw += 1;
    for (const setupfile::ShadowCaster& c : pass.casters) {
      PeerCaster caster{static_cast<GLint>(vertices.size()), 0, 0, {}};
      for (const bool backs : {false, true}) {
        for (const setupfile::ShadowVolumeTriangle& t : c.triangles) {
          if ((t.subtract != 0) != backs) continue;
          for (int k = 0; k < 3; ++k)
            vertices.push_back(peer_plain_vertex(t.x[k] * window_scale, t.y[k] * window_scale, t.inv_z[k], 0));
          (backs ? caster.backs : caster.fronts) += 3;
        }
      }
      const float x0 = c.rect[0] * window_scale, y0 = c.rect[1] * window_scale;
      const float x1 = c.rect[2] * window_scale, y1 = c.rect[3] * window_scale;
      const float darkness = 0.5f * float(c.fog) / 255.0f;
      for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y0},
                                 std::pair{x1, y1}, std::pair{x0, y1}})
        vertices.push_back(peer_plain_vertex(x, y, 1.0f, darkness));
      caster.scissor[0] = static_cast<std::int32_t>(std::floor(x0));
      caster.scissor[1] = h - static_cast<std::int32_t>(std::ceil(y1));
      caster.scissor[2] = static_cast<std::int32_t>(std::ceil(x1) - std::floor(x0));
      caster.scissor[3] = static_cast<std::int32_t>(std::ceil(y1) - std::floor(y0));
      out.casters.push_back(caster);
    }
    shadow_passes.push_back(std::move(out));
  }
  GLuint vao = 0, vbo = 0;
  peer_glGenVertexArrays(1, &vao);
  peer_glBindVertexArray(vao);
  peer_glGenBuffers(1, &vbo);
  peer_glBindBuffer(GL_ARRAY_BUFFER, vbo);
  peer_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PeerVertex)), vertices.data(),
                    GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(PeerVertex));
  peer_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PeerVertex, position)));
  peer_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PeerVertex, uv)));
  peer_glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PeerVertex, colour)));
  peer_glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PeerVertex, fog)));
  for (GLuint a = 0; a < 4; ++a) peer_glEnableVertexAttribArray(a);
  peer_glUniform4f(peer_glGetUniformLocation(program, "size"), float(w), float(h), 0, 0);
  peer_glUniform4f(peer_glGetUniformLocation(program, "fog_colour"), float((file.fog_color >> 16) & 0xFF) / 255.0f,
                   float((file.fog_color >> 8) & 0xFF) / 255.0f, float(file.fog_color & 0xFF) / 255.0f, 1);
  peer_glUniform1i(peer_glGetUniformLocation(program, "tex"), 0);
  const GLint textured_at = peer_glGetUniformLocation(program, "textured");

  glViewport(0, 0, w, h);
  if (screen) {
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // the screen raster samples plain bilinear
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }
  auto draw_shadows = [&](const PeerShadowPass& pass) {
    peer_glUniform1i(textured_at, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    for (const PeerCaster& c : pass.casters) {
      glScissor(c.scissor[0], c.scissor[1], c.scissor[2], c.scissor[3]);
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
      // The volume: stencil counts only, depth-tested against the picture.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glEnable(GL_DEPTH_TEST);
      glStencilFunc(GL_ALWAYS, 0, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
      glDrawArrays(GL_TRIANGLES, c.first, c.fronts);
      glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
      glDrawArrays(GL_TRIANGLES, c.first + c.fronts, c.backs);
      // The darkening quad where the count is not 0.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDisable(GL_DEPTH_TEST);
      glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glDrawArrays(GL_TRIANGLES, c.first + c.fronts + c.backs, 6);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
  };
  // The shadow passes' own time, summed over the timed frames.
  double shadow_wall_ms = 0, shadow_cpu_ms = 0;
  bool timing = false;
  auto timed_shadows = [&](const PeerShadowPass& pass) {
    if (!time_shadows) return draw_shadows(pass);
    glFinish();
    const double wall = peer_wall_ms(), cpu = peer_cpu_ms();
    draw_shadows(pass);
    glFinish();
    if (!timing) return;
    shadow_wall_ms += peer_wall_ms() - wall;
    shadow_cpu_ms += peer_cpu_ms() - cpu;
  };
  auto draw_frame = [&] {
    glClearColor(float((file.background >> 16) & 0xFF) / 255.0f, float((file.background >> 8) & 0xFF) / 255.0f,
                 float(file.background & 0xFF) / 255.0f, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::size_t drawn = 0, next_pass = 0;
    auto shadows_due = [&] {
      for (; next_pass < shadow_passes.size() && shadow_passes[next_pass].after_draw <= drawn; ++next_pass)
        timed_shadows(shadow_passes[next_pass]);
    };
    for (const PeerDraw& d : draws) {
      shadows_due();
      ++drawn;
      if (d.blend == 0) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, d.blend == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(d.blend == 1 ? GL_FALSE : GL_TRUE);
      }
      peer_glUniform1i(textured_at, d.texture >= 0);
      if (d.texture >= 0) glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(d.texture)]);
      glDrawArrays(GL_TRIANGLES, d.first, d.count);
    }
    shadows_due();
    std::vector<std::uint8_t> pixel(4);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());  // waits for the frame
  };
  draw_frame();
  timing = true;
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = peer_cpu_ms();
  for (int f = 0; f < frames; ++f) draw_frame();
  const double cpu_ms = peer_cpu_ms() - cpu_start;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::size_t casters = 0;
  for (const PeerShadowPass& pass : shadow_passes) casters += pass.casters.size();
  std::printf("raster-gl-peer: %s, %d frames, %.3f ms per frame, %.3f ms processor per frame, %.1f fps, %zu setups, "
              "%zu draws, %zu shadow casters\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames, seconds * 1000.0 / frames,
              cpu_ms / frames, frames / seconds, file.setups.size(), draws.size(), casters);
  if (time_shadows)
    std::printf("raster-gl-peer: shadow passes per frame: wall %.4f ms, processor %.4f ms\n", shadow_wall_ms / frames,
                shadow_cpu_ms / frames);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
