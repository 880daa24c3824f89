// The OpenGL backend's frame: setups into an RGBA32UI texture, one draw per
// batch of non-overlapping setups with a texture barrier (or fresh copies of
// the targets) before it, the shadow masks and composites, the resolve and
// the read-back.
#include "render/opengl_raster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <initializer_list>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "render/gpu_setup.h"
#include "render/opengl_context.h"
#include "render/opengl_programs.h"
#include "render/triangle_setup.h"

namespace orvek {

namespace {

// These widths are tied to the constants in the shaders' setup_vec and tri_vec: 3328 and 4096
// texels. Changing one side alone makes the shaders fetch the wrong vectors.
constexpr GLsizei kGlSetupRowTexels = 256 * 13;  // 256 setups of 13 texels
constexpr GLsizei kGlTriRowTexels = 1024 * 4;    // 1024 shadow triangles of 4 texels
// The programs sample units 0 to 6, so binding on unit 7 for an upload leaves their textures in
// place.
constexpr GLenum kGlUploadUnit = GL_TEXTURE7;

double opengl_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A render target and its copy, each with a framebuffer of its own.
struct GlTarget {
  // The copy is what shaders sample when they can't read the texture being drawn to. The two
  // framebuffers serve as source and destination of the blit in copy_rect.
  GLuint texture = 0, copy = 0;
  GLuint framebuffer = 0, copy_framebuffer = 0;
};

// Owns the programs, targets and scratch buffers of one context. The GL names are created with
// that context current and are reused from frame to frame, growing or being respecified when sizes
// change.
class OpenGlRaster : public GpuRaster {
 public:
  OpenGlRaster(std::shared_ptr<gl::Context> context, bool force_copy);
  ~OpenGlRaster() override = default;  // the context takes every GL object with it

  bool render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
              std::vector<float>& depth) override;
  std::string description() const override {
    return "OpenGL " + version_ + " " + renderer_ + (barrier_ ? " [texture barrier]" : " [copy]");
  }
  // Both counters are reset at the start of render, so they describe the latest frame. Mask,
  // composite and resolve draws count as draws too.
  std::uint32_t draw_count() const override { return draws_; }
  std::uint32_t composite_count() const override { return composites_; }
  GpuTimings& timings() override { return timings_; }

 private:
  const gl::Functions& gl() const { return context_->gl; }
  void check_error(const char* during) const;
  GLuint compile(GLenum stage, const std::string& source) const;
  GLuint link(gl::ProgramKind kind) const;
  void set_units(GLuint program, std::initializer_list<std::pair<const char*, GLint>> units) const;
  GLint uniform(GLuint program, const char* name) const { return gl().glGetUniformLocation(program, name); }
  GLuint make_texture(GLenum internal, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data) const;
  GLuint framebuffer_for(GLuint texture) const;
  void ensure_targets(GLsizei w, GLsizei h);
  void build(const GpuFrame& frame);
  const gl::Texture* texture_for(const SceneTexture& texture, gpu::TextureKind kind);
  void upload_rows(GLuint& texture, GLsizei& rows, GLsizei width, const std::uint32_t* words, std::size_t vectors,
                   std::size_t per_row);
  void copy_rect(const gpu::PixelRect& r);
  void draw_segment(const GpuFrame& frame, std::uint64_t end, std::size_t& cursor);
  void shadow_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works);
  void composite(const GpuFrame& frame, const raster::ShadowWork& work, std::int32_t layer);
  void resolve(const GpuFrame& frame);

  std::shared_ptr<gl::Context> context_;
  // True when batches may sample the attached targets after glTextureBarrier; false when they
  // sample the copies.
  bool barrier_ = false;
  bool anisotropic_ = false;
  std::string renderer_, version_;
  GLint max_texture_size_ = 0, max_layers_ = 0;
  GLuint raster_ = 0, mask_ = 0, composite_ = 0, resolve_ = 0;
  GLuint vertex_array_ = 0;
  // Indexed by three bits: 4 for no mipmaps, 2 for clamping u, 1 for clamping v.
  GLuint samplers_[8] = {};
  GLuint blank_point_ = 0, blank_filtered_ = 0;
  GlTarget color_, depth_, transported_;
  // Carries color_, depth_ and transported_ as attachments 0, 1 and 2, matching the output
  // locations in the raster and composite shaders.
  GLuint main_framebuffer_ = 0;
  GLsizei target_w_ = 0, target_h_ = 0;
  GLuint resolve_framebuffer_ = 0, resolve_color_ = 0, resolve_depth_ = 0;
  GLsizei resolve_w_ = 0, resolve_h_ = 0;
  GLuint setup_texture_ = 0;
  // Allocated rows, which may exceed what the current frame fills.
  GLsizei setup_rows_ = 0;
  GLuint tri_texture_ = 0;
  GLsizei tri_rows_ = 0;
  GLuint mask_array_ = 0, mask_copy_ = 0, mask_copy_framebuffer_ = 0, layer_framebuffer_ = 0;
  // The layer count and scale the mask array was allocated for; shadow_pass compares against them
  // to decide on a new allocation.
  GLint mask_layers_ = 0, mask_scale_ = 0;
  // CPU-side scratch, kept as members so that their capacity carries over between frames.
  std::vector<gpu::Setup> setups_;
  std::vector<gpu::DrawBatch> batches_;
  std::vector<gpu::ShadowTri> tris_;
  std::vector<std::uint32_t> staging_;
  std::uint32_t draws_ = 0, composites_ = 0;
  GpuTimings timings_;
};

// Makes the context current for its own duration, checks the version, chooses the barrier or copy
// path and builds the objects that don't depend on frame size. A failure in these steps throws,
// and make_opengl_raster turns that into an error string.
OpenGlRaster::OpenGlRaster(std::shared_ptr<gl::Context> context, bool force_copy) : context_(std::move(context)) {
  gl::CurrentScope current(*context_);
  GLint major = 0, minor = 0;
  gl().glGetIntegerv(GL_MAJOR_VERSION, &major);
  gl().glGetIntegerv(GL_MINOR_VERSION, &minor);
  // The shaders declare #version 410, so an older context could not compile them.
  if (major < 4 || (major == 4 && minor < 1))
    throw std::runtime_error("OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " below 4.1 core");
  const GLubyte* renderer = gl().glGetString(GL_RENDERER);
  renderer_ = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
  version_ = std::to_string(major) + "." + std::to_string(minor);

  bool barrier_extension = false, anisotropic_extension = false;
  GLint extensions = 0;
  // A core profile lists extensions one at a time by index; the single combined string is not
  // available there.
  gl().glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const GLubyte* e = gl().glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (!e) continue;
    const std::string name = reinterpret_cast<const char*>(e);
    if (name == "GL_ARB_texture_barrier") barrier_extension = true;
    if (name == "GL_EXT_texture_filter_anisotropic" || name == "GL_ARB_texture_filter_anisotropic")
      anisotropic_extension = true;
  }
  const bool core_barrier = major > 4 || (major == 4 && minor >= 5);
  // Needs both a loaded entry point and a driver that declares the feature, in core from 4.5 or by
  // extension. force_copy overrides both.
  barrier_ = !force_copy && context_->gl.glTextureBarrier && (core_barrier || barrier_extension);
  // Anisotropic filtering became core in 4.6; below that one of the two extensions has to be
  // listed.
  anisotropic_ = anisotropic_extension || major > 4 || (major == 4 && minor >= 6);

  gl().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
  gl().glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers_);
  raster_ = link(gl::ProgramKind::raster);
  mask_ = link(gl::ProgramKind::mask);
  composite_ = link(gl::ProgramKind::composite);
  resolve_ = link(gl::ProgramKind::resolve);
  // Sampler units are program state, so setting them once here is enough. The draw code binds by
  // these numbers: units 3 to 5 are the values below, 2 the vectors, 6 the mask array.
  set_units(raster_, {{"u_point", 0}, {"u_tex", 1}, {"u_setups", 2}, {"u_below_color", 3}, {"u_below_depth", 4},
                      {"u_below_transported", 5}});
  set_units(mask_, {{"u_tris", 2}, {"u_below", 3}, {"u_transported", 4}});
  set_units(composite_, {{"u_below_color", 3}, {"u_below_depth", 4}, {"u_below_transported", 5}, {"u_mask", 6}});
  set_units(resolve_, {{"u_color", 3}, {"u_depth", 4}});
  gl().glGenVertexArrays(1, &vertex_array_);
  // A core profile refuses to draw without a vertex array bound, even though these shaders read no
  // attributes.
  gl().glBindVertexArray(vertex_array_);

  gl().glGenSamplers(8, samplers_);
  for (int i = 0; i < 8; ++i) {
    // Index 5, binary 101, means linear filtering without mipmaps, u repeating and v clamped.
    const bool linear_only = (i & 4) != 0, clamp_u = (i & 2) != 0, clamp_v = (i & 1) != 0;
    const GLuint s = samplers_[i];
    gl().glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, linear_only ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    gl().glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl().glSamplerParameteri(s, GL_TEXTURE_WRAP_S, clamp_u ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    gl().glSamplerParameteri(s, GL_TEXTURE_WRAP_T, clamp_v ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    // The parameter is touched only when supported, since setting it elsewhere raises a GL error
    // that the check below would report.
    if (anisotropic_) gl().glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, linear_only ? 1.0f : 4.0f);
  }
  const std::uint32_t zero = 0;
  blank_point_ = make_texture(GL_R32UI, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
  blank_filtered_ = make_texture(GL_RGBA8, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &zero);
  // GL errors stay recorded until queried, so this one call also catches failures from the earlier
  // steps of the constructor.
  check_error("initialisation");
}

// Takes one recorded error and throws it with the name of the phase. The code is printed in hex:
// GL_INVALID_OPERATION, for instance, reads 0x0502.
void OpenGlRaster::check_error(const char* during) const {
  const GLenum e = gl().glGetError();
  if (e == GL_NO_ERROR) return;
  char text[96];
  std::snprintf(text, sizeof text, "OpenGL error 0x%04x during %s", static_cast<unsigned>(e), during);
  throw std::runtime_error(text);
}

// Returns a shader the caller has to delete. On failure the driver's log goes into the exception
// and the shader is deleted first.
GLuint OpenGlRaster::compile(GLenum stage, const std::string& source) const {
  const GLuint shader = gl().glCreateShader(stage);
  const char* text = source.c_str();
  gl().glShaderSource(shader, 1, &text, nullptr);
  gl().glCompileShader(shader);
  GLint ok = 0;
  gl().glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl().glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is kept, so an empty log still gives a valid buffer. Going through c_str()
    // later drops the terminator that the reported length includes.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl().glGetShaderInfoLog(shader, length, nullptr, log.data());
    gl().glDeleteShader(shader);
    throw std::runtime_error("OpenGL shader: " + std::string(log.c_str()));
  }
  return shader;
}

// Compiles both stages and links them into a program that belongs to the caller.
GLuint OpenGlRaster::link(gl::ProgramKind kind) const {
  const GLuint vertex = compile(GL_VERTEX_SHADER, gl::vertex_source(kind));
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, gl::fragment_source(kind));
  const GLuint program = gl().glCreateProgram();
  gl().glAttachShader(program, vertex);
  gl().glAttachShader(program, fragment);
  gl().glLinkProgram(program);
  // An attached shader is only marked for deletion; GL frees it once the program no longer holds
  // it.
  gl().glDeleteShader(vertex);
  gl().glDeleteShader(fragment);
  GLint ok = 0;
  gl().glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl().glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl().glGetProgramInfoLog(program, length, nullptr, log.data());
    throw std::runtime_error("OpenGL program: " + std::string(log.c_str()));
  }
  return program;
}

void OpenGlRaster::set_units(GLuint program, std::initializer_list<std::pair<const char*, GLint>> units) const {
  // glUniform1i writes to the program in use, so it has to be selected first. A name the linker
  // removed yields location -1, which GL ignores.
  gl().glUseProgram(program);
  for (const auto& [name, unit] : units) gl().glUniform1i(uniform(program, name), unit);
}

// Makes a single-level texture and leaves it bound on the upload unit. With null data the storage
// is allocated but its contents are undefined, so it must be cleared or written before it is read.
GLuint OpenGlRaster::make_texture(GLenum internal, GLsizei w, GLsizei h, GLenum format, GLenum type,
                                  const void* data) const {
  GLuint t = 0;
  gl().glGenTextures(1, &t);
  gl().glActiveTexture(kGlUploadUnit);
  gl().glBindTexture(GL_TEXTURE_2D, t);
  // Integer textures are complete only with nearest filtering, and the default minification filter
  // expects mipmaps.
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Limits the texture to its one level, so no mipmap chain is needed for completeness.
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl().glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, data);
  return t;
}

// Wraps one texture as colour attachment 0 and leaves the new framebuffer bound, so callers must
// bind their own target again afterwards.
GLuint OpenGlRaster::framebuffer_for(GLuint texture) const {
  GLuint f = 0;
  gl().glGenFramebuffers(1, &f);
  gl().glBindFramebuffer(GL_FRAMEBUFFER, f);
  gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  gl().glDrawBuffers(1, &buffer);
  if (gl().glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("OpenGL framebuffer incomplete");
  return f;
}

// Allocates the three targets and their copies at the render size, or returns at once if the size
// is unchanged. A resize respecifies storage under the same texture names, which keeps the
// framebuffer attachments valid. Contents are lost either way; render clears the targets
// afterwards.
void OpenGlRaster::ensure_targets(GLsizei w, GLsizei h) {
  if (w < 1 || h < 1 || w > max_texture_size_ || h > max_texture_size_)
    throw std::runtime_error("OpenGL render target exceeds texture limits");
  if (main_framebuffer_ && w == target_w_ && h == target_h_) return;
  const bool first = main_framebuffer_ == 0;
  struct Made {
    GlTarget* target;
    GLenum internal, format, type;
  };
  // The formats pair with the shader outputs: a 32-bit packed unsigned colour, then two single
  // floats.
  for (const Made& m : {Made{&color_, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
                        Made{&depth_, GL_R32F, GL_RED, GL_FLOAT}, Made{&transported_, GL_R32F, GL_RED, GL_FLOAT}}) {
    for (GLuint* t : {&m.target->texture, &m.target->copy}) {
      if (*t) {
        gl().glActiveTexture(kGlUploadUnit);
        gl().glBindTexture(GL_TEXTURE_2D, *t);
        gl().glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m.internal), w, h, 0, m.format, m.type, nullptr);
      } else {
        *t = make_texture(m.internal, w, h, m.format, m.type, nullptr);
      }
    }
  }
  // Attachments refer to texture names, so they are set up once and survive later resizes.
  if (first) {
    gl().glGenFramebuffers(1, &main_framebuffer_);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, main_framebuffer_);
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.texture, 0);
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, depth_.texture, 0);
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, transported_.texture, 0);
    const GLenum buffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
    gl().glDrawBuffers(3, buffers);
    // Separate framebuffers are needed because a blit reads from one colour buffer only; the
    // three-attachment framebuffer could not copy three different targets in one go.
    for (GlTarget* t : {&color_, &depth_, &transported_}) {
      t->framebuffer = framebuffer_for(t->texture);
      t->copy_framebuffer = framebuffer_for(t->copy);
    }
  }
  // framebuffer_for has changed the binding on the first pass, so the main framebuffer is bound
  // again before its check.
  gl().glBindFramebuffer(GL_FRAMEBUFFER, main_framebuffer_);
  if (gl().glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("OpenGL framebuffer incomplete");
  target_w_ = w;
  target_h_ = h;
}

// Returns the GL texture for a scene texture in the given kind, uploading it on a cache miss.
// Lookup and store both use owner_token(). The result is a borrowed pointer into the stored view;
// callers don't free it.
const gl::Texture* OpenGlRaster::texture_for(const SceneTexture& texture, gpu::TextureKind kind) {
  if (void* view = gpu::cached_view(texture, kind, owner_token())) return static_cast<const gl::Texture*>(view);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<gpu::TextureLevel> levels = gpu::texture_levels(texture, kind);
  GLuint name = 0;
  gl().glGenTextures(1, &name);
  std::shared_ptr<void> view = gl::make_texture_view(name, context_);
  gl().glActiveTexture(kGlUploadUnit);
  gl().glBindTexture(GL_TEXTURE_2D, name);
  gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const bool point = kind == gpu::TextureKind::point;
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // The last level's index: three levels give 2. Without it GL would expect a chain down to 1 x 1
  // and treat a shorter one as incomplete.
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
  // Point textures depend on these filters because no sampler object is bound to unit 0. For
  // filtered ones the sampler on unit 1 takes precedence.
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  for (std::size_t j = 0; j < levels.size(); ++j) {
    const gpu::TextureLevel& l = levels[j];
    const auto w = static_cast<GLsizei>(l.width), h = static_cast<GLsizei>(l.height);
    const auto level = static_cast<GLint>(j);
    // Three layouts: raw 32-bit words for integer fetches, 16 bits per channel for premultiplied
    // data, and otherwise bytes in B, G, R, A order, which on a little-endian machine is a
    // 0xAARRGGBB word.
    if (point)
      gl().glTexImage2D(GL_TEXTURE_2D, level, GL_R32UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, l.words);
    else if (kind == gpu::TextureKind::premultiplied)
      gl().glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA16, w, h, 0, GL_RGBA, GL_UNSIGNED_SHORT, l.wide.data());
    else
      gl().glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, l.words);
  }
  // Read before the move below, which leaves view empty.
  const auto* made = static_cast<const gl::Texture*>(view.get());
  gpu::store_view(texture, kind, std::move(view), owner_token());
  ++timings_.textures;
  // This runs inside build, so upload time is also contained in the build and encode timings; the
  // figures overlap and must not be summed.
  timings_.upload += opengl_seconds_since(start);
  return made;
}

// Converts the triangles to setups and groups them into batches. Setup i keeps the index of
// triangle i, and the draw calls and shaders both rely on that. batches_ is filled through the
// builder, which receives the submission order.
void OpenGlRaster::build(const GpuFrame& frame) {
  const std::vector<TriangleSetup>& triangles = *frame.triangles;
  setups_.resize(triangles.size());
  gpu::BatchBuilder batches(batches_, frame, true);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TriangleSetup& t = triangles[i];
    gpu::TextureKind kind = gpu::TextureKind::none;
    // Has to precede the texture lookup, which depends on the kind as it stands after this call.
    setups_[i] = gpu::make_setup(t, kind);
    // An untextured triangle passes null, and draw_segment then binds the blank textures.
    const gl::Texture* texture = t.texture ? texture_for(*t.texture, kind) : nullptr;
    const bool point = kind == gpu::TextureKind::point;
    // Point batches ignore the sampler when drawn, so a constant 0 avoids telling them apart by a
    // value that has no effect.
    batches.add(i, t, texture, point ? 0u : gpu::sampler_index(t), point);
  }
}

// Uploads `vectors` RGBA32UI texels, `per_row` of a row's texels used, into a
// texture `width` texels wide that grows by doubling its rows.
void OpenGlRaster::upload_rows(GLuint& texture, GLsizei& rows, GLsizei width, const std::uint32_t* words,
                               std::size_t vectors, std::size_t per_row) {
  // Rounds up: 300 setups make 3900 vectors, which at 3328 per row need 2 rows. Zero vectors still
  // give one row, so there is a texture to bind.
  const auto needed = static_cast<GLsizei>(std::max<std::size_t>(1, (vectors + per_row - 1) / per_row));
  if (max_texture_size_ < needed || max_texture_size_ < width)
    throw std::runtime_error("OpenGL: frame exceeds the maximum texture size");
  if (!texture || rows < needed) {
    // Doubling spares a reallocation on each small increase: with 4 rows and 5 needed it goes to
    // 8. Where doubling would pass the limit, the exact need is used, which was checked above.
    GLsizei grown = std::max(needed, rows * 2);
    if (grown > max_texture_size_) grown = needed;
    if (texture) {
      gl().glActiveTexture(kGlUploadUnit);
      gl().glBindTexture(GL_TEXTURE_2D, texture);
      // New storage drops the old rows; nothing is lost, as the needed rows are written in full
      // below.
      gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, width, grown, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    } else {
      texture = make_texture(GL_RGBA32UI, width, grown, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    }
    rows = grown;
  }
  const std::size_t row_words = std::size_t(width) * 4;
  // Zero fill gives the unused tail of the last row a defined value, and covers the single row of
  // an empty upload.
  staging_.assign(row_words * std::size_t(needed), 0u);
  // Row r holds vectors [r * per_row, (r + 1) * per_row) from its start.
  for (std::size_t r = 0; r < std::size_t(needed); ++r) {
    // With 3900 vectors, row 1 starts at 3328 and takes the remaining 572. The inner min keeps the
    // unsigned subtraction from wrapping.
    const std::size_t first = r * per_row, count = std::min(per_row, vectors - std::min(vectors, first));
    // A vector is four 32-bit words, 16 bytes. The test also skips the copy for an empty input,
    // whose pointer may be null.
    if (count) std::memcpy(&staging_[r * row_words], words + first * 4, count * 16);
  }
  gl().glActiveTexture(kGlUploadUnit);
  gl().glBindTexture(GL_TEXTURE_2D, texture);
  gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only the needed rows are replaced. Rows beyond them may hold an earlier frame's data, which
  // this frame's indices don't reach.
  gl().glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, needed, GL_RGBA_INTEGER, GL_UNSIGNED_INT, staging_.data());
}

// Brings the copies up to date with the targets inside a half-open rectangle. It leaves the read
// and draw bindings on the last target's framebuffers, so callers rebind main_framebuffer_ before
// drawing.
void OpenGlRaster::copy_rect(const gpu::PixelRect& r) {
  if (r.empty()) return;
  for (const GlTarget* t : {&color_, &depth_, &transported_}) {
    gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, t->framebuffer);
    gl().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->copy_framebuffer);
    // Source and destination rectangles are equal, so nothing is scaled; integer colour buffers
    // permit only nearest filtering anyway.
    gl().glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

// Draws batches from cursor up to the first one that starts at or after setup `end`, and leaves
// cursor there for the next segment. Only a batch's first setup is compared, so a batch has to
// stay within one segment: one that spanned a split would be drawn whole before the shadows.
void OpenGlRaster::draw_segment(const GpuFrame& frame, std::uint64_t end, std::size_t& cursor) {
  const gl::Functions& g = gl();
  // Program, uniforms and units are set again on each call, because a shadow pass between segments
  // selects other programs and rebinds units 2 to 5.
  g.glUseProgram(raster_);
  g.glUniform2f(uniform(raster_, "u_size"), static_cast<float>(target_w_), static_cast<float>(target_h_));
  g.glUniform1ui(uniform(raster_, "u_fog_pixel"), frame.fog_pixel);
  g.glUniform1ui(uniform(raster_, "u_wireframe"), 0);
  g.glUniform1ui(uniform(raster_, "u_background"), frame.background);
  g.glActiveTexture(GL_TEXTURE2);
  g.glBindTexture(GL_TEXTURE_2D, setup_texture_);
  const GlTarget* targets[3] = {&color_, &depth_, &transported_};
  for (int k = 0; k < 3; ++k) {
    g.glActiveTexture(static_cast<GLenum>(GL_TEXTURE3 + k));
    // On the barrier path the sampled textures are the attached ones. GL defines that only if a
    // texel isn't read after being written without a barrier in between, hence batches whose
    // setups don't overlap.
    g.glBindTexture(GL_TEXTURE_2D, barrier_ ? targets[k]->texture : targets[k]->copy);
  }
  for (; cursor < batches_.size() && batches_[cursor].first < end; ++cursor) {
    const gpu::DrawBatch& b = batches_[cursor];
    // Makes earlier batches' writes visible to this one. The copy path refreshes only the batch's
    // bounds, the area its fragments can read.
    if (barrier_)
      g.glTextureBarrier();
    else
      copy_rect(b.bounds);
    // Needed after copy_rect, which has moved the framebuffer bindings.
    g.glBindFramebuffer(GL_FRAMEBUFFER, main_framebuffer_);
    const auto* texture = static_cast<const gl::Texture*>(b.texture);
    g.glActiveTexture(GL_TEXTURE0);
    // Both texture units are set for each batch, with a blank on the unused side, so no texture
    // from the previous batch stays bound.
    g.glBindTexture(GL_TEXTURE_2D, b.point && texture ? texture->name : blank_point_);
    g.glActiveTexture(GL_TEXTURE1);
    g.glBindTexture(GL_TEXTURE_2D, !b.point && texture ? texture->name : blank_filtered_);
    g.glBindSampler(1, b.point ? 0 : samplers_[b.sampler]);
    // Six vertices per setup: a batch with first 10 and count 4 draws vertices 60 to 83.
    // gl_VertexID starts at the first vertex, so the shader recovers setups 10 to 13.
    g.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first * 6), static_cast<GLsizei>(b.count * 6));
    ++draws_;
  }
  // A bound sampler overrides the texture's own parameters, so it is removed once the segment is
  // done.
  g.glBindSampler(1, 0);
}

// Draws each work's triangles into its own mask layer, then composites the layers onto the targets
// in the order of `works`. Masks are finished before the first composite, so they see transported_
// as the preceding segment left it.
void OpenGlRaster::shadow_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works) {
  const gl::Functions& g = gl();
  const GLint m = frame.mask_scale;
  const GLsizei mw = 640 * m, mh = 480 * m;
  // Works map one to one onto array layers, so the driver's layer limit bounds a pass.
  if (works.size() > static_cast<std::size_t>(max_layers_))
    throw std::runtime_error("too many shadow works in one pass");
  if (frame.soft && (target_w_ != mw || target_h_ != mh))
    throw std::runtime_error("soft shadows need the mask at the render resolution");
  const auto count = static_cast<GLint>(works.size());
  if (!mask_array_ || mask_layers_ < count || mask_scale_ != m) {
    // Grows by doubling within the limit: 3 layers with 4 needed become 6. Old contents needn't
    // survive, since each layer is cleared before it is drawn.
    const GLint layers = std::min(max_layers_, std::max(count, mask_layers_ * 2));
    if (!mask_array_) {
      g.glGenTextures(1, &mask_array_);
    }
    g.glActiveTexture(kGlUploadUnit);
    g.glBindTexture(GL_TEXTURE_2D_ARRAY, mask_array_);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    g.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    g.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8UI, mw, mh, layers, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    mask_layers_ = layers;
  }
  // Still compares with the previous scale, which is why mask_scale_ is updated only after both
  // allocations.
  if (!mask_copy_ || mask_scale_ != m) {
    if (mask_copy_) {
      g.glActiveTexture(kGlUploadUnit);
      g.glBindTexture(GL_TEXTURE_2D, mask_copy_);
      g.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, mw, mh, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    } else {
      mask_copy_ = make_texture(GL_R8UI, mw, mh, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
      mask_copy_framebuffer_ = framebuffer_for(mask_copy_);
      // Created together with the copy, once; its attachment is chosen per work in the loop below.
      g.glGenFramebuffers(1, &layer_framebuffer_);
    }
  }
  mask_scale_ = m;

  tris_.clear();
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const raster::ShadowWork& w : works) {
    // Records the first index and the count of each work's triangles within the shared list, so a
    // single upload serves the whole pass.
    ranges.emplace_back(tris_.size(), w.triangles.size());
    for (const raster::ShadowTriangle& t : w.triangles) tris_.push_back(gpu::make_shadow_tri(t, t.subtract ? 1u : 0u));
  }
  // Four vectors per triangle. A row is completely used here, so texels in use and texture width
  // are the same number.
  upload_rows(tri_texture_, tri_rows_, kGlTriRowTexels, reinterpret_cast<const std::uint32_t*>(tris_.data()),
              tris_.size() * 4, kGlTriRowTexels);

  // The vertex shader works in 640 x 480 units; this viewport supplies the factor m.
  g.glViewport(0, 0, mw, mh);
  g.glUseProgram(mask_);
  // The render size, not the mask size: the shader needs it alongside the mask scale because the
  // two resolutions may differ.
  g.glUniform2ui(uniform(mask_, "u_size"), static_cast<GLuint>(target_w_), static_cast<GLuint>(target_h_));
  g.glUniform1i(uniform(mask_, "u_mask_scale"), m);
  g.glActiveTexture(GL_TEXTURE2);
  g.glBindTexture(GL_TEXTURE_2D, tri_texture_);
  g.glActiveTexture(GL_TEXTURE3);
  g.glBindTexture(GL_TEXTURE_2D, mask_copy_);
  g.glActiveTexture(GL_TEXTURE4);
  // Read directly rather than from its copy: only mask layers are attached while these draws run,
  // so there is no feedback.
  g.glBindTexture(GL_TEXTURE_2D, transported_.texture);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  for (std::size_t k = 0; k < works.size(); ++k) {
    g.glBindFramebuffer(GL_FRAMEBUFFER, layer_framebuffer_);
    g.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, mask_array_, 0, static_cast<GLint>(k));
    g.glDrawBuffers(1, &buffer);
    if (g.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("OpenGL mask framebuffer incomplete");
    const GLuint clear[4] = {0, 0, 0, 0};
    // Cells start at 0. The clear touches the attached layer only and ignores the viewport.
    g.glClearBufferuiv(GL_COLOR, 0, clear);
    const auto [first, n] = ranges[k];
    // Tracks the areas of the pending run. Triangles may share a draw only while their rectangles
    // are disjoint, since an overlapping one has to read the cell its predecessor wrote.
    gpu::DisjointRects rects;
    std::size_t start = first;
    // Draws the pending triangles [start, end) after copying the layer under their joint bounds
    // into mask_copy_, which the shader reads as u_below. Doing the copy just before the draw is
    // what carries earlier runs' results forward.
    const auto flush = [&](std::size_t end) {
      if (end == start) return;
      const gpu::PixelRect& u = rects.bounds();
      // Only the copy is skipped for empty bounds; the draw still runs, so `start` and the counter
      // advance in the same way.
      if (!u.empty()) {
        g.glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_framebuffer_);
        g.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mask_copy_framebuffer_);
        g.glBlitFramebuffer(u.x0, u.y0, u.x1, u.y1, u.x0, u.y0, u.x1, u.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
      g.glBindFramebuffer(GL_FRAMEBUFFER, layer_framebuffer_);
      g.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
      ++draws_;
      rects.reset();
      start = end;
    };
    for (std::size_t j = first; j < first + n; ++j) {
      const gpu::ShadowTri& t = tris_[j];
      // Box maxima are inclusive, so 1 is added before scaling to get a half-open end. With m = 2,
      // columns 10 to 19 become 20 to 40. Clamping keeps the copy inside the mask.
      gpu::PixelRect r{std::clamp(m * t.box[0], 0, mw), std::clamp(m * t.box[1], 0, mh),
                       std::clamp(m * (t.box[2] + 1), 0, mw), std::clamp(m * (t.box[3] + 1), 0, mh)};
      // Flushes up to but not including j, then j opens the new run. Triangle order is preserved,
      // which matters because a cell depends on the steps before it.
      if (!rects.fits(r)) flush(j);
      rects.add(r);
    }
    // Draws the last run; for a work without triangles start equals end and nothing happens.
    flush(first + n);
  }
  g.glViewport(0, 0, target_w_, target_h_);
  for (std::size_t k = 0; k < works.size(); ++k) composite(frame, works[k], static_cast<std::int32_t>(k));
}

// Applies one mask layer to the targets with a full-screen triangle. It reads the copies on the
// barrier path as well, so it doesn't depend on barrier support.
void OpenGlRaster::composite(const GpuFrame& frame, const raster::ShadowWork& work, std::int32_t layer) {
  // The value has to fit in one 8-bit channel.
  if (work.fog > 255) throw std::runtime_error("shadow: invalid fog channel");
  const gl::Functions& g = gl();
  // The whole target is copied for each work because the triangle covers the whole screen, and a
  // later work must read the colours left by the earlier one.
  copy_rect({0, 0, target_w_, target_h_});
  g.glBindFramebuffer(GL_FRAMEBUFFER, main_framebuffer_);
  g.glViewport(0, 0, target_w_, target_h_);
  g.glUseProgram(composite_);
  g.glUniform2ui(uniform(composite_, "u_size"), static_cast<GLuint>(target_w_), static_cast<GLuint>(target_h_));
  g.glUniform4f(uniform(composite_, "u_rect"), work.rect[0], work.rect[1], work.rect[2], work.rect[3]);
  g.glUniform1ui(uniform(composite_, "u_fog"), work.fog);
  g.glUniform1i(uniform(composite_, "u_layer"), layer);
  g.glUniform1i(uniform(composite_, "u_mask_scale"), frame.mask_scale);
  g.glUniform1i(uniform(composite_, "u_soft"), frame.soft ? 1 : 0);
  g.glUniform1f(uniform(composite_, "u_reach"), gpu::soft_reach(frame.mask_scale, frame.soft != 0));
  // Same order as units 3, 4 and 5 assigned in the constructor.
  const GLuint copies[3] = {color_.copy, depth_.copy, transported_.copy};
  for (int k = 0; k < 3; ++k) {
    g.glActiveTexture(static_cast<GLenum>(GL_TEXTURE3 + k));
    g.glBindTexture(GL_TEXTURE_2D, copies[k]);
  }
  g.glActiveTexture(GL_TEXTURE6);
  g.glBindTexture(GL_TEXTURE_2D_ARRAY, mask_array_);
  g.glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draws_;
  ++composites_;
}

// Reduces the targets to the output size. At scale 2, output pixel (5,3) takes the block from
// (10,6) to (11,7): a channel sum of 10 over 4 samples gives (10 + 2) / 4 = 3, rounded to nearest,
// and depth is the block's maximum.
void OpenGlRaster::resolve(const GpuFrame& frame) {
  const gl::Functions& g = gl();
  const GLsizei w = frame.width, h = frame.height;
  // Output textures follow the frame size, not the render size, and like the targets keep their
  // names on a resize so the attachments hold.
  if (!resolve_framebuffer_ || w != resolve_w_ || h != resolve_h_) {
    if (resolve_color_) {
      g.glActiveTexture(kGlUploadUnit);
      g.glBindTexture(GL_TEXTURE_2D, resolve_color_);
      g.glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
      g.glBindTexture(GL_TEXTURE_2D, resolve_depth_);
      g.glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, w, h, 0, GL_RED, GL_FLOAT, nullptr);
    } else {
      resolve_color_ = make_texture(GL_R32UI, w, h, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
      resolve_depth_ = make_texture(GL_R32F, w, h, GL_RED, GL_FLOAT, nullptr);
      g.glGenFramebuffers(1, &resolve_framebuffer_);
      g.glBindFramebuffer(GL_FRAMEBUFFER, resolve_framebuffer_);
      g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_color_, 0);
      g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, resolve_depth_, 0);
      const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
      g.glDrawBuffers(2, buffers);
    }
    g.glBindFramebuffer(GL_FRAMEBUFFER, resolve_framebuffer_);
    if (g.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("OpenGL framebuffer incomplete");
    resolve_w_ = w;
    resolve_h_ = h;
  }
  // From here the main framebuffer is no longer the draw target, so its textures can be sampled
  // directly, without copies or a barrier.
  g.glBindFramebuffer(GL_FRAMEBUFFER, resolve_framebuffer_);
  g.glViewport(0, 0, w, h);
  g.glUseProgram(resolve_);
  g.glUniform1i(uniform(resolve_, "u_scale"), frame.scale);
  g.glActiveTexture(GL_TEXTURE3);
  g.glBindTexture(GL_TEXTURE_2D, color_.texture);
  g.glActiveTexture(GL_TEXTURE4);
  g.glBindTexture(GL_TEXTURE_2D, depth_.texture);
  g.glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draws_;
}

// Renders one frame synchronously: build and upload, three segments with optional shadow passes
// between them, resolve, read-back. The output vectors are resized to width times height of the
// unscaled frame. Errors leave as exceptions; a normal return is true.
bool OpenGlRaster::render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                          std::vector<float>& depth) {
  // Passes the 1-based number of the coming submission, before any GL call is made.
  gpu::throw_if_failure_asked(timings_.submits + 1);
  gl::CurrentScope current(*context_);
  // GL names can be deleted only with their context current, so this follows the scope above.
  gl::delete_waiting_textures(*context_);
  const gl::Functions& g = gl();
  draws_ = 0;
  composites_ = 0;
  const auto encode_start = std::chrono::steady_clock::now();
  // The shaders compute the final values themselves, so fixed-function stages must not alter or
  // reject them. An enabled scissor test would also cut the clears and blits.
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_DITHER, GL_SCISSOR_TEST,
                     GL_MULTISAMPLE, GL_FRAMEBUFFER_SRGB})
    g.glDisable(cap);
  g.glBindVertexArray(vertex_array_);
  g.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Scale 0 becomes 1 and 9 becomes 4. The clamped value goes into f as well, so the resolve
  // divides by the same factor the targets were multiplied by.
  const std::int32_t s = std::clamp(frame.scale, 1, 4);
  ensure_targets(frame.width * s, frame.height * s);

  const auto build_start = std::chrono::steady_clock::now();
  // Static, so f.triangles stays valid when the frame brings no list; the frame is then just
  // background.
  static const std::vector<TriangleSetup> kNoTriangles;
  GpuFrame f = frame;
  f.scale = s;
  if (!f.triangles) f.triangles = &kNoTriangles;
  build(f);
  timings_.build += opengl_seconds_since(build_start);
  // gpu::kSetupVectors has to agree with the 13 texels per setup that the row width and the shader
  // assume.
  upload_rows(setup_texture_, setup_rows_, kGlSetupRowTexels, reinterpret_cast<const std::uint32_t*>(setups_.data()),
              setups_.size() * gpu::kSetupVectors, std::size_t(kGlSetupRowTexels));

  g.glBindFramebuffer(GL_FRAMEBUFFER, main_framebuffer_);
  g.glViewport(0, 0, target_w_, target_h_);
  const GLuint background[4] = {f.background, 0, 0, 0};
  const GLfloat zero[4] = {0, 0, 0, 0};
  // The colour target is an unsigned integer format and needs the uiv call; the float targets need
  // fv. A depth of 0 admits any fragment with a non-negative inv_z, because the shader discards
  // only where the stored depth is greater.
  g.glClearBufferuiv(GL_COLOR, 0, background);
  g.glClearBufferfv(GL_COLOR, 1, zero);
  g.glClearBufferfv(GL_COLOR, 2, zero);

  const std::uint64_t count = f.triangles->size();
  // With splits 100 and 250 and 400 triangles the segments are [0,100), [100,250) and [250,400).
  // Without a split the first segment draws everything and the other two find the cursor at the
  // end.
  const std::uint64_t ends[3] = {f.shadow_split ? f.split0 : count, f.shadow_split ? f.split1 : count, count};
  std::size_t cursor = 0;
  for (int j = 0; j < 3; ++j) {
    draw_segment(f, ends[j], cursor);
    if (j < 2 && f.shadow_split && f.shadow_pass[j] && shadows) {
      // The callback runs after the segment before the split has been drawn; its argument is false
      // at the first split and true at the second.
      const std::vector<raster::ShadowWork> works = shadows(j == 1);
      if (!works.empty()) shadow_pass(f, works);
    }
  }
  resolve(f);
  timings_.encode += opengl_seconds_since(encode_start);

  // glReadPixels into client memory waits for pending drawing, so this figure includes GPU time
  // and not just the transfer.
  const auto read_start = std::chrono::steady_clock::now();
  const std::size_t n = std::size_t(f.width) * std::size_t(f.height);
  color.resize(n);
  depth.resize(n);
  g.glPixelStorei(GL_PACK_ALIGNMENT, 4);
  g.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_framebuffer_);
  // One attachment is read per call, so the read buffer is switched between colour and depth.
  g.glReadBuffer(GL_COLOR_ATTACHMENT0);
  g.glReadPixels(0, 0, f.width, f.height, GL_RED_INTEGER, GL_UNSIGNED_INT, color.data());
  g.glReadBuffer(GL_COLOR_ATTACHMENT1);
  g.glReadPixels(0, 0, f.width, f.height, GL_RED, GL_FLOAT, depth.data());
  timings_.readback += opengl_seconds_since(read_start);
  ++timings_.submits;
  // Checks once for the whole frame, since querying after each call could stall the driver. The
  // submission is counted before the check, so a frame that ends in a GL error still counts.
  check_error("frame");
  return true;
}

}  // namespace

// Creates a hidden window with its own context and builds the rasteriser on it. On failure it
// returns null with the reason in `error`; on success `error` is empty. The caller's GL attributes
// and current context are put back in both cases.
std::shared_ptr<GpuRaster> make_opengl_raster(std::string& error, bool force_copy) {
  error.clear();
  SDL_SetMainReady();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("OpenGL: no video (") + SDL_GetError() + ")";
    return nullptr;
  }
  auto context = std::make_shared<gl::Context>();
  context->video_initialised = true;
  // SDL keeps these attributes globally, so the values set below would otherwise affect windows
  // the host program creates later.
  const SDL_GLattr kept[5] = {SDL_GL_CONTEXT_MAJOR_VERSION, SDL_GL_CONTEXT_MINOR_VERSION,
                              SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_SHARE_WITH_CURRENT_CONTEXT,
                              SDL_GL_CONTEXT_FLAGS};
  int saved[5] = {};
  for (int i = 0; i < 5; ++i) SDL_GL_GetAttribute(kept[i], &saved[i]);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  // No sharing: texture names belong to this context alone and can't collide with the caller's.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_Window* const previous_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext const previous = SDL_GL_GetCurrentContext();
  // Tries 4.5 first, where the texture barrier is core, then 4.1, the minimum for the shaders.
  // Each attempt has its own window, and a window whose context failed is destroyed before the
  // next.
  for (int minor : {5, 1}) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    context->window = SDL_CreateWindow("ORVEK OpenGL raster", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16,
                                       16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (context->window) context->context = SDL_GL_CreateContext(context->window);
    if (context->context) break;
    if (context->window) SDL_DestroyWindow(context->window);
    context->window = nullptr;
  }
  // Taken before the SDL calls below, which could replace the message.
  const std::string reason = SDL_GetError();
  for (int i = 0; i < 5; ++i) SDL_GL_SetAttribute(kept[i], saved[i]);
  // Creating a context makes it current: the caller's is current again
  // whatever happens next.
  SDL_GL_MakeCurrent(previous_window, previous);
  if (!context->context) {
    error = "OpenGL 4.1 core context unavailable: " + reason;
    return nullptr;
  }
  try {
    {
      gl::CurrentScope current(*context);
      gl::load_functions(context->gl);
    }
    return std::make_shared<OpenGlRaster>(context, force_copy);
  } catch (const std::exception& e) {
    // Restores the caller's context after a throw from loading functions, compiling shaders or any
    // other setup step.
    SDL_GL_MakeCurrent(previous_window, previous);
    error = e.what();
    return nullptr;
  }
}

}  // namespace orvek
