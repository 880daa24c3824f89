/*
 * Reads a scene from a line-based text, writes a scene back in the same record syntax, and replays
 * the text's 2D draws on a raster. Parsing splits a line into words, picks a record by the first
 * word and fills one SceneText; bad input ends in a ParseError with a line number. Texture indexes
 * are compared with the texture list after the last line, so records may use textures that come
 * later, and the replay relies on that check having run. One table of triangle fields serves both
 * reading and writing, which keeps the two directions in step.
 */
#include "render/scene_text.h"

#include "render/scene_raster.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "render/shadow_raster.h"

namespace scenetext {

namespace {

using orvek::SceneTriangle;

// One named triangle field: where it is and how wide.
struct Field {
  const char* name;
  // The kind fixes both the number of bytes copied and the largest value accepted, so it has to
  // match the member's real type.
  enum Kind { u8, u16, u32, u64, f32 } kind;
  std::size_t offset;
};

// The member's own name becomes the word used in the text, so renaming a member of SceneTriangle
// changes the format and breaks existing scene texts.
#define SCENE_TEXT_FIELD(kind, member) Field{#member, Field::kind, offsetof(SceneTriangle, member)}
// Used by set_field to find a name and by write_triangle to list what differs from the defaults;
// the order here is the order of the written fields. A field added here is read and written with
// no other change. A kind wider than the member would overwrite its neighbours.
const Field kFields[] = {
    SCENE_TEXT_FIELD(u32, color),         SCENE_TEXT_FIELD(u16, texture),      SCENE_TEXT_FIELD(u16, object),
    SCENE_TEXT_FIELD(u8, textured),       SCENE_TEXT_FIELD(u8, room),          SCENE_TEXT_FIELD(u8, lit),
    SCENE_TEXT_FIELD(u8, gouraud),        SCENE_TEXT_FIELD(u8, vertex_alpha),  SCENE_TEXT_FIELD(u8, actor),
    SCENE_TEXT_FIELD(u8, after_shadow),   SCENE_TEXT_FIELD(u32, blend_mode),   SCENE_TEXT_FIELD(u8, depth_write),
    SCENE_TEXT_FIELD(u8, depth_only),     SCENE_TEXT_FIELD(u8, punch),         SCENE_TEXT_FIELD(u8, fogged),
    SCENE_TEXT_FIELD(u8, fog_color_set),  SCENE_TEXT_FIELD(u8, screen_cull),   SCENE_TEXT_FIELD(u8, gs_cull),
    SCENE_TEXT_FIELD(u8, tinted),         SCENE_TEXT_FIELD(u32, fog_color),    SCENE_TEXT_FIELD(u8, fog_fixed),
    SCENE_TEXT_FIELD(u8, lighting),       SCENE_TEXT_FIELD(f32, fog_value),    SCENE_TEXT_FIELD(u32, draw_type),
    SCENE_TEXT_FIELD(u32, cull_group),    SCENE_TEXT_FIELD(u64, gs_alpha),     SCENE_TEXT_FIELD(u32, filter_mode),
    SCENE_TEXT_FIELD(u32, divisor),       SCENE_TEXT_FIELD(u32, gs_cull_group), SCENE_TEXT_FIELD(u32, layer),
    SCENE_TEXT_FIELD(u8, node_bound),     SCENE_TEXT_FIELD(u8, player_geometry), SCENE_TEXT_FIELD(u8, clamp_uv),
    SCENE_TEXT_FIELD(u8, normal_cull),    SCENE_TEXT_FIELD(u8, general_water), SCENE_TEXT_FIELD(u8, view),
    SCENE_TEXT_FIELD(u8, object_bank),
};
#undef SCENE_TEXT_FIELD

// The number is counted from 1 and includes blank and comment lines, so it matches a text editor.
// The words are never empty by the time a parser sees them, and words[0] is the record kind.
struct Line {
  std::size_t number;
  std::vector<std::string> words;
};

// The whole word must be a number: "1.5x" stops at the x and "1e39" overflows, and both are
// rejected. The words "inf" and "nan" are accepted by strtof, so a scene can carry non-finite
// values.
float number_f(const Line& l, const std::string& word) {
  // strtof leaves errno alone on success, so a stale ERANGE from an earlier call would otherwise
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(word.c_str(), &end);
  if (word.empty() || *end != '\0' || errno == ERANGE) throw ParseError(l.number, "bad number '" + word + "'");
  return v;
}

// Base 0 reads 0x as hexadecimal and a leading 0 as octal, so "010" is 8. The limit is inclusive.
std::uint64_t number_u(const Line& l, const std::string& word, std::uint64_t limit) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(word.c_str(), &end, 0);
  // strtoull accepts a minus sign and wraps, so "-1" would pass as the largest 64-bit value when
  // the limit is ~0ull. Overflow returns that same value, which is why errno is tested as well as
  // the limit.
  if (word.empty() || word[0] == '-' || *end != '\0' || errno == ERANGE || v > limit)
    throw ParseError(l.number, "bad number '" + word + "'");
  return v;
}

// Parses in 64 bits and then checks the 32-bit range, so 0xFFFFFFFF is rejected as 4294967295
// rather than becoming -1; a negative value needs its minus sign.
std::int32_t number_i(const Line& l, const std::string& word) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    throw ParseError(l.number, "bad number '" + word + "'");
  return static_cast<std::int32_t>(v);
}

void need(const Line& l, std::size_t at_least, std::size_t at_most, const char* what) {
  const std::size_t n = l.words.size() - 1;
  if (n < at_least || n > at_most) throw ParseError(l.number, std::string("expected ") + what);
}

// Splits at the first '='. A field given twice keeps the later value, and a field not given keeps
// what the triangle already holds.
void set_field(const Line& l, SceneTriangle& t, const std::string& word) {
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos) throw ParseError(l.number, "expected field=value, got '" + word + "'");
  const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
  // Three floats in one word do not fit the one-value table, so ambient is handled before it. An
  // empty part as in "1,,1" fails in number_f, and "1,1" runs out of parts and fails here.
  if (name == "ambient") {
    std::istringstream parts(value);
    std::string part;
    for (float& a : t.ambient) {
      if (!std::getline(parts, part, ',')) throw ParseError(l.number, "ambient needs r,g,b");
      a = number_f(l, part);
    }
    return;
  }
  for (const Field& f : kFields) {
    if (name != f.name) continue;
    // The field is reached by its byte offset; the wider kinds are copied with memcpy so that no
    // pointer of the wrong type is ever dereferenced.
    auto* at = reinterpret_cast<unsigned char*>(&t) + f.offset;
    switch (f.kind) {
      case Field::u8: *at = static_cast<std::uint8_t>(number_u(l, value, 0xFF)); break;
      case Field::u16: {
        const auto v = static_cast<std::uint16_t>(number_u(l, value, 0xFFFF));
        std::memcpy(at, &v, sizeof v);
        break;
      }
      case Field::u32: {
        const auto v = static_cast<std::uint32_t>(number_u(l, value, 0xFFFFFFFFu));
        std::memcpy(at, &v, sizeof v);
        break;
      }
      case Field::u64: {
        const std::uint64_t v = number_u(l, value, ~0ull);
        std::memcpy(at, &v, sizeof v);
        break;
      }
      case Field::f32: {
        const float v = number_f(l, value);
        std::memcpy(at, &v, sizeof v);
        break;
      }
    }
    return;
  }
  throw ParseError(l.number, "unknown field '" + name + "'");
}

// Does no length check: the caller must already know that words first to first + 15 exist.
void parse_matrix(const Line& l, std::size_t first, std::array<float, 16>& m) {
  for (std::size_t k = 0; k < 16; ++k) m[k] = number_f(l, l.words[first + k]);
}

// Fields may come in any order, and those left out keep the defaults of SceneCamera.
void parse_camera(const Line& l, orvek::SceneCamera& c) {
  for (std::size_t i = 1; i < l.words.size(); ++i) {
    const std::string& word = l.words[i];
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) throw ParseError(l.number, "expected name=value, got '" + word + "'");
    const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
    float* floats[] = {&c.x, &c.y, &c.z, &c.distance, &c.projection_a, &c.projection_b, &c.center_x, &c.center_y};
    // Pairs with floats by position, so both lists must change together. The text names differ
    // from the members in places: near and far fill projection_a and projection_b, clip_x and
    // clip_y fill center_x and center_y.
    const char* float_names[] = {"x", "y", "z", "distance", "near", "far", "clip_x", "clip_y"};
    std::int32_t* ints[] = {&c.angle_x, &c.angle_y, &c.angle_z, &c.fov};
    const char* int_names[] = {"angle_x", "angle_y", "angle_z", "fov"};
    bool known = false;
    for (std::size_t k = 0; k < 8 && !known; ++k)
      if (name == float_names[k]) *floats[k] = number_f(l, value), known = true;
    for (std::size_t k = 0; k < 4 && !known; ++k)
      if (name == int_names[k]) *ints[k] = number_i(l, value), known = true;
    // Accepts mask0 to mask15, one word of the object mask each; "mask16" matches nothing and ends
    // as an unknown field.
    for (std::size_t k = 0; k < 16 && !known; ++k)
      if (name == "mask" + std::to_string(k))
        c.object_mask[k] = static_cast<std::uint32_t>(number_u(l, value, 0xFFFFFFFFu)), known = true;
    if (!known) throw ParseError(l.number, "unknown camera field '" + name + "'");
  }
}

// A caster's volume with storage of its own: the geometry's spans point
// into the vectors.
// caster <n> (x y z) x n <m> (i j k) x m m0..m15 mirror
void parse_caster(const Line& l, orvek::Scene& scene) {
  // The length depends on counts inside the record, so a cursor walks the words instead of need().
  // With 3 points and 1 triangle the record has 1 + 9 + 1 + 3 + 16 + 1 = 31 words after "caster".
  std::size_t at = 1;
  // Checks the end before handing out a word, so a count larger than the data gives a ParseError
  // instead of a read past the vector.
  const auto word = [&]() -> const std::string& {
    if (at >= l.words.size()) throw ParseError(l.number, "expected caster n points m triangles matrix mirror");
    return l.words[at++];
  };
  auto volume = std::make_shared<orvek::ShadowGeometry>();
  const std::uint64_t n = number_u(l, word(), 100000);
  for (std::uint64_t k = 0; k < n; ++k) {
    orvek::NJS_VECTOR p;
    p.x = number_f(l, word()), p.y = number_f(l, word()), p.z = number_f(l, word());
    volume->vertices.push_back(p);
  }
  const std::uint64_t m = number_u(l, word(), 100000);
  for (std::uint64_t k = 0; k < m; ++k) {
    std::array<std::uint32_t, 3> t{};
    for (std::uint32_t& i : t) i = static_cast<std::uint32_t>(number_u(l, word(), 0xFFFFFFFFu));
    volume->triangles.push_back(t);
  }
  float matrix[16];
  for (float& v : matrix) v = number_f(l, word());
  const auto mirror = static_cast<std::uint8_t>(number_u(l, word(), 255));
  // Words left over mean the counts and the data disagree, so the record is refused before
  // anything is added to the scene.
  if (at != l.words.size()) throw ParseError(l.number, "expected caster n points m triangles matrix mirror");
  scene.shadow_casters.push_back(orvek::make_shadow_caster(std::move(volume), matrix, mirror));
}

std::uint32_t number_colour(const Line& l, const std::string& word) {
  return static_cast<std::uint32_t>(number_u(l, word, 0xFFFFFFFFu));
}

// Three corners of x, y, [u, v,] colour from word `first` on.
void parse_screen_corners(const Line& l, std::size_t first, bool textured, ScreenDraw& d) {
  // The colour is the last word of a corner in both layouts. Textured corners start at words 1, 6
  // and 11 and end at 15, which is why the texture follows at 16; plain ones start at 1, 4 and 7.
  const std::size_t step = textured ? 5 : 3;
  for (std::size_t k = 0; k < 3; ++k) {
    orvek::CanvasVertex& c = d.corners[k];
    const std::size_t at = first + k * step;
    c.x = number_f(l, l.words[at]);
    c.y = number_f(l, l.words[at + 1]);
    if (textured) c.u = number_f(l, l.words[at + 2]), c.v = number_f(l, l.words[at + 3]);
    c.colour = number_colour(l, l.words[at + step - 1]);
  }
}

// Expects one of the five kinds that parse_line sends here; whatever is not matched by name is
// read as a quad.
ScreenDraw parse_screen_draw(const Line& l) {
  const std::string& kind = l.words[0];
  ScreenDraw d;
  // Reads the texture index and the 0 or 1 switch that end the record. An index of -1 means no
  // texture and reaches the drawing code as a null pointer.
  auto tail = [&](std::size_t at) {
    d.texture = number_i(l, l.words[at]);
    d.sampling = number_u(l, l.words[at + 1], 1) != 0;
    if (d.texture < -1) throw ParseError(l.number, "texture index below -1");
  };
  if (kind == "fill") {
    need(l, 9, 9, "fill (x y colour) x 3");
    d.kind = ScreenDraw::fill;
    parse_screen_corners(l, 1, false, d);
  } else if (kind == "canvas" || kind == "coverage") {
    need(l, 17, 17, "(x y u v colour) x 3 texture switch");
    d.kind = kind == "canvas" ? ScreenDraw::canvas : ScreenDraw::coverage;
    parse_screen_corners(l, 1, true, d);
    tail(16);
    if (d.kind == ScreenDraw::coverage && d.texture < 0) throw ParseError(l.number, "coverage needs a texture");
  } else if (kind == "rect") {
    need(l, 11, 11, "rect x y w h tx ty tw th colour texture bilinear");
    d.kind = ScreenDraw::rect;
    for (std::size_t k = 0; k < 8; ++k) d.box[k] = number_f(l, l.words[1 + k]);
    d.colour = number_colour(l, l.words[9]);
    tail(10);
  } else {
    need(l, 13, 13, "quad px py x0 y0 x1 y1 t0 t1 t2 t3 colour texture bilinear");
    d.kind = ScreenDraw::quad;
    // The six box slots hold px, py, x0, y0, x1, y1 in that order; draw_screen_lines unpacks them
    // by the same positions.
    for (std::size_t k = 0; k < 6; ++k) d.box[k] = number_f(l, l.words[1 + k]);
    for (std::size_t k = 0; k < 4; ++k) d.texels[k] = number_colour(l, l.words[7 + k]);
    d.colour = number_colour(l, l.words[11]);
    tail(12);
  }
  return d;
}

// Size, view, camera, aspect, clear, fog and mirror records replace what an earlier one set, while
// the other kinds append to their lists. Each branch checks its word count before it indexes the
// words.
void parse_line(const Line& l, SceneText& s) {
  const std::string& kind = l.words[0];
  orvek::Scene& scene = s.scene;
  if (kind == "size") {
    need(l, 2, 2, "size W H");
    s.width = static_cast<std::int32_t>(number_u(l, l.words[1], 4096));
    s.height = static_cast<std::int32_t>(number_u(l, l.words[2], 4096));
    // number_u has already enforced the upper bound of 4096, so this is left to catch zero.
    if (s.width < 1 || s.height < 1) throw ParseError(l.number, "size outside 1..4096");
  } else if (kind == "view") {
    need(l, 22, 22, "view m0..m15 sx sy near far clip_x clip_y");
    View v;
    parse_matrix(l, 1, v.matrix);
    float* rest[] = {&v.scale_x, &v.scale_y, &v.near_clip, &v.far_clip, &v.clip_x, &v.clip_y};
    for (std::size_t k = 0; k < 6; ++k) *rest[k] = number_f(l, l.words[17 + k]);
    s.view = v;
  } else if (kind == "camera") {
    orvek::SceneCamera c;
    parse_camera(l, c);
    s.camera = c;
  } else if (kind == "aspect") {
    need(l, 1, 1, "aspect A");
    s.aspect = number_f(l, l.words[1]);
  } else if (kind == "clear") {
    need(l, 1, 1, "clear 0xAARRGGBB");
    scene.clear_color = static_cast<std::uint32_t>(number_u(l, l.words[1], 0xFFFFFFFFu));
  } else if (kind == "fog") {
    // Three settings plus 128 table entries make 131; the table begins at word 4.
    need(l, 131, 131, "fog 0|1 density 0xRRGGBB and 128 table entries");
    scene.fog_enabled = static_cast<std::uint8_t>(number_u(l, l.words[1], 1));
    scene.fog_scale = number_f(l, l.words[2]);
    scene.fog_color = static_cast<std::uint32_t>(number_u(l, l.words[3], 0xFFFFFF));
    for (std::size_t k = 0; k < 128; ++k) scene.fog_table[k] = number_f(l, l.words[4 + k]);
  } else if (kind == "mirror") {
    need(l, 16, 16, "mirror m0..m15");
    parse_matrix(l, 1, scene.mirror_matrix);
    scene.mirror = 1;
  } else if (kind == "caster") {
    parse_caster(l, scene);
  } else if (kind == "texture") {
    if (l.words.size() < 5) throw ParseError(l.number, "expected texture W H clamp_u clamp_v texels");
    orvek::SceneTexture t;
    t.width = static_cast<std::uint32_t>(number_u(l, l.words[1], 4096));
    t.height = static_cast<std::uint32_t>(number_u(l, l.words[2], 4096));
    t.clamp_u = static_cast<std::uint8_t>(number_u(l, l.words[3], 1));
    t.clamp_v = static_cast<std::uint8_t>(number_u(l, l.words[4], 1));
    orvek::TexturePixels pixels;
    for (std::size_t k = 5; k < l.words.size(); ++k)
      pixels.push_back(static_cast<std::uint32_t>(number_u(l, l.words[k], 0xFFFFFFFFu)));
    // Too few texels are accepted, so a text can describe a texture whose pixels do not fill its
    // size.
    if (pixels.size() > std::size_t(t.width) * t.height) throw ParseError(l.number, "more texels than W * H");
    t.pixels = orvek::make_texture_pixels(std::move(pixels));
    scene.textures.push_back(std::move(t));
  } else if (kind == "tri") {
    // 37 is the record kind plus three corners of 12 numbers. Corner k starts at word 1 + 12k, so
    // the corners start at 1, 13 and 25, and the named fields begin at word 37.
    if (l.words.size() < 37) throw ParseError(l.number, "expected 36 corner numbers");
    SceneTriangle t;
    for (int k = 0; k < 3; ++k) {
      // This order of the twelve members is part of the format and must stay the same as in
      // write_triangle.
      float* v[] = {&t.v[k].x,  &t.v[k].y,  &t.v[k].z,       &t.v[k].u,       &t.v[k].v,       &t.v[k].nx,
                    &t.v[k].ny, &t.v[k].nz, &t.v[k].light_r, &t.v[k].light_g, &t.v[k].light_b, &t.v[k].alpha};
      for (std::size_t j = 0; j < 12; ++j) *v[j] = number_f(l, l.words[1 + 12 * std::size_t(k) + j]);
    }
    for (std::size_t k = 37; k < l.words.size(); ++k) set_field(l, t, l.words[k]);
    scene.triangles.push_back(t);
  } else if (kind == "line") {
    if (l.words.size() < 9) throw ParseError(l.number, "expected line x0 y0 z0 x1 y1 z1 color end_color");
    orvek::SceneLine line;
    float* p[] = {&line.x0, &line.y0, &line.z0, &line.x1, &line.y1, &line.z1};
    for (std::size_t k = 0; k < 6; ++k) *p[k] = number_f(l, l.words[1 + k]);
    line.start_color = static_cast<std::uint32_t>(number_u(l, l.words[7], 0xFFFFFFFFu));
    line.end_color = static_cast<std::uint32_t>(number_u(l, l.words[8], 0xFFFFFFFFu));
    for (std::size_t k = 9; k < l.words.size(); ++k) {
      const std::string& w = l.words[k];
      // rfind with position 0 tests for a prefix; 9 and 12 are the lengths of "gs_alpha=" and
      // "mirror_view=".
      if (w.rfind("gs_alpha=", 0) == 0) line.gs_alpha = number_u(l, w.substr(9), ~0ull);
      else if (w.rfind("mirror_view=", 0) == 0) line.mirror = static_cast<std::uint8_t>(number_u(l, w.substr(12), 255));
      else throw ParseError(l.number, "unknown line field '" + w + "'");
    }
    scene.lines.push_back(line);
  } else if (kind == "light") {
    need(l, 12, 12, "light type x y z r g b dx dy dz inner outer");
    Light light;
    light.type = static_cast<std::uint32_t>(number_u(l, l.words[1], 0xFFFFFFFFu));
    float* v[] = {&light.position[0],  &light.position[1],  &light.position[2], &light.color[0],
                  &light.color[1],     &light.color[2],     &light.direction[0], &light.direction[1],
                  &light.direction[2], &light.inner,        &light.outer};
    for (std::size_t k = 0; k < 11; ++k) *v[k] = number_f(l, l.words[2 + k]);
    s.lights.push_back(light);
  } else if (kind == "ambient") {
    // The class is kept as a float in the first slot, ahead of r, g and b. This record fills the
    // list in SceneText and is separate from the ambient= field of a triangle.
    need(l, 4, 4, "ambient class r g b");
    std::array<float, 4> a{};
    for (std::size_t k = 0; k < 4; ++k) a[k] = number_f(l, l.words[1 + k]);
    s.ambient.push_back(a);
  } else if (kind == "fill" || kind == "canvas" || kind == "rect" || kind == "quad" || kind == "coverage") {
    s.screen.push_back(parse_screen_draw(l));
  } else {
    throw ParseError(l.number, "unknown record '" + kind + "'");
  }
  // Tested after each record, so parsing stops at the first triangle or texture over the cap.
  // 65536 textures is as many as a triangle's 16-bit index can name.
  if (scene.triangles.size() > 1000000 || scene.textures.size() > 65536) throw ParseError(l.number, "scene too large");
}

// Nine significant digits are enough for a finite float to read back to the same value; 0.1f is
// written as 0.100000001.
std::string text_f(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

// The 0x prefix lets number_u read the value back as hexadecimal. The longest result is 2 + 16
// characters and the terminator, 19 bytes.
std::string text_hex(std::uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, v);
  return buffer;
}

void write_matrix(std::ostream& out, const std::array<float, 16>& m) {
  for (float v : m) out << ' ' << text_f(v);
}

// Writes the corners in full but only those named fields that differ from a newly made triangle,
// since the parser starts from the same defaults. A changed default therefore changes the meaning
// of texts that leave the field out.
void write_triangle(std::ostream& out, const SceneTriangle& t) {
  const SceneTriangle defaults;
  out << "tri";
  for (const orvek::SceneVertex& v : t.v)
    for (float f : {v.x, v.y, v.z, v.u, v.v, v.nx, v.ny, v.nz, v.light_r, v.light_g, v.light_b, v.alpha})
      out << ' ' << text_f(f);
  for (const Field& f : kFields) {
    const auto* at = reinterpret_cast<const unsigned char*>(&t) + f.offset;
    const auto* was = reinterpret_cast<const unsigned char*>(&defaults) + f.offset;
    const std::size_t width = f.kind == Field::u8 ? 1 : f.kind == Field::u16 ? 2 : f.kind == Field::u64 ? 8 : 4;
    // Compares bytes, not values, so a float of -0 counts as different from 0 and is written.
    if (std::memcmp(at, was, width) == 0) continue;
    out << ' ' << f.name << '=';
    std::uint64_t value = 0;
    if (f.kind == Field::f32) {
      float v;
      std::memcpy(&v, at, 4);
      out << text_f(v);
      continue;
    }
    // The value starts at zero and a narrow field fills its first bytes, which gives the right
    // number on a little-endian machine: a u16 of 0x0123 is stored as 23 01 and prints as 0x123.
    std::memcpy(&value, at, width);
    out << text_hex(value);
  }
  // Left out when all three are 1, so reading back relies on a new triangle having an ambient of
  // 1, 1, 1.
  if (t.ambient[0] != 1.0f || t.ambient[1] != 1.0f || t.ambient[2] != 1.0f)
    out << " ambient=" << text_f(t.ambient[0]) << ',' << text_f(t.ambient[1]) << ',' << text_f(t.ambient[2]);
  out << '\n';
}

}  // namespace

// Empty input gives a SceneText with its defaults. A '#' starts a comment only as the first
// character of a line's first word; later on the line it is part of a word.
SceneText parse_scene_text(std::istream& in) {
  SceneText s;
  std::string text;
  std::size_t number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::istringstream words(text);
    Line l{number, {}};
    for (std::string w; words >> w;) l.words.push_back(w);
    if (l.words.empty() || l.words[0][0] == '#') continue;
    parse_line(l, s);
  }
  // Has to wait for the whole text because a triangle may stand before its texture. The error
  // therefore carries the number of the last line, not the triangle's. Untextured triangles may
  // hold any index.
  for (const SceneTriangle& t : s.scene.triangles)
    if (t.textured && t.texture >= s.scene.textures.size())
      throw ParseError(number, "triangle texture " + std::to_string(t.texture) + " beyond the textures");
  for (const ScreenDraw& d : s.screen)
    if (d.texture >= 0 && std::size_t(d.texture) >= s.scene.textures.size())
      throw ParseError(number, "screen texture " + std::to_string(d.texture) + " beyond the textures");
  return s;
}

// Optional parts are written only when present, and an aspect of 1 is left out. Textures keep
// their list order, because triangles refer to them by position.
void write_scene_text(std::ostream& out, const SceneText& s) {
  const orvek::Scene& scene = s.scene;
  out << "size " << s.width << ' ' << s.height << '\n';
  if (s.aspect != 1.0f) out << "aspect " << text_f(s.aspect) << '\n';
  if (s.camera) {
    const orvek::SceneCamera& c = *s.camera;
    out << "camera x=" << text_f(c.x) << " y=" << text_f(c.y) << " z=" << text_f(c.z) << " angle_x=" << c.angle_x
        << " angle_y=" << c.angle_y << " angle_z=" << c.angle_z << " distance=" << text_f(c.distance)
        << " fov=" << c.fov << " near=" << text_f(c.projection_a) << " far=" << text_f(c.projection_b)
        << " clip_x=" << text_f(c.center_x) << " clip_y=" << text_f(c.center_y);
    for (int k = 0; k < 16; ++k) out << " mask" << k << '=' << text_hex(c.object_mask[k]);
    out << '\n';
  }
  if (s.view) {
    const View& v = *s.view;
    out << "view";
    write_matrix(out, v.matrix);
    for (float f : {v.scale_x, v.scale_y, v.near_clip, v.far_clip, v.clip_x, v.clip_y}) out << ' ' << text_f(f);
    out << '\n';
  }
  out << "clear " << text_hex(scene.clear_color) << '\n';
  // The flag is an 8-bit type that a stream would print as a character, hence the int; the clamp
  // and mirror flags below are treated alike.
  out << "fog " << int(scene.fog_enabled) << ' ' << text_f(scene.fog_scale) << ' ' << text_hex(scene.fog_color);
  for (float f : scene.fog_table) out << ' ' << text_f(f);
  out << '\n';
  if (scene.mirror) {
    out << "mirror";
    write_matrix(out, scene.mirror_matrix);
    out << '\n';
  }
  for (const orvek::SceneTexture& t : scene.textures) {
    out << "texture " << t.width << ' ' << t.height << ' ' << int(t.clamp_u) << ' ' << int(t.clamp_v);
    for (std::uint32_t p : orvek::texture_pixels(t)) out << ' ' << text_hex(p);
    out << '\n';
  }
  for (const orvek::ShadowCaster& caster : scene.shadow_casters) {
    const orvek::ShadowGeometry* geometry = caster.geometry.get();
    // A caster without geometry has no points or triangles to write and is left out.
    if (!geometry) continue;
    out << "caster " << geometry->vertices.size();
    for (const orvek::NJS_VECTOR& p : geometry->vertices) out << ' ' << text_f(p.x) << ' ' << text_f(p.y) << ' ' << text_f(p.z);
    // Each count goes out ahead of its list, since parse_caster needs it to know where the list
    // ends.
    out << ' ' << geometry->triangles.size();
    for (const auto& t : geometry->triangles) out << ' ' << t[0] << ' ' << t[1] << ' ' << t[2];
    write_matrix(out, caster.matrix);
    out << ' ' << int(caster.mirror) << '\n';
  }
  for (const SceneTriangle& t : scene.triangles) write_triangle(out, t);
  for (const orvek::SceneLine& l : scene.lines) {
    out << "line";
    for (float f : {l.x0, l.y0, l.z0, l.x1, l.y1, l.z1}) out << ' ' << text_f(f);
    out << ' ' << text_hex(l.start_color) << ' ' << text_hex(l.end_color) << " gs_alpha=" << text_hex(l.gs_alpha)
        << " mirror_view=" << int(l.mirror) << '\n';
  }
  for (const Light& light : s.lights) {
    out << "light " << light.type;
    for (float f : {light.position[0], light.position[1], light.position[2], light.color[0], light.color[1],
                    light.color[2], light.direction[0], light.direction[1], light.direction[2], light.inner,
                    light.outer})
      out << ' ' << text_f(f);
    out << '\n';
  }
  for (const auto& a : s.ambient)
    out << "ambient " << text_f(a[0]) << ' ' << text_f(a[1]) << ' ' << text_f(a[2]) << ' ' << text_f(a[3]) << '\n';
}

}  // namespace scenetext

namespace scenetext {

// Draws in the order of the text, so a later draw lands on the result of the earlier ones. Indexes
// are used unchecked here: a SceneText built by hand must meet the range that parse_scene_text
// enforces.
void draw_screen_lines(const SceneText& text, orvek::SceneRaster& raster) {
  for (const ScreenDraw& d : text.screen) {
    const orvek::SceneTexture* texture = d.texture >= 0 ? &text.scene.textures[std::size_t(d.texture)] : nullptr;
    const orvek::CanvasVertex* c = d.corners;
    switch (d.kind) {
      case ScreenDraw::fill:
        orvek::fill_screen_triangle(orvek::screen_target(raster), {c[0].x, c[0].y, c[0].colour},
                                    {c[1].x, c[1].y, c[1].colour}, {c[2].x, c[2].y, c[2].colour});
        break;
      case ScreenDraw::canvas:
        // Without a texture the canvas gets a null pointer, and the last argument tells the
        // triangle code not to sample.
        orvek::draw_canvas_triangle(orvek::overlay_canvas(raster, texture, d.sampling), c[0], c[1], c[2],
                                    texture != nullptr);
        break;
      case ScreenDraw::rect:
        orvek::draw_canvas_rect(orvek::overlay_canvas(raster, texture, d.sampling), d.box[0], d.box[1], d.box[2],
                                d.box[3], d.box[4], d.box[5], d.box[6], d.box[7], d.colour);
        break;
      case ScreenDraw::quad: {
        orvek::OverlayQuad q;
        q.position[0] = d.box[0], q.position[1] = d.box[1];
        q.x0 = d.box[2], q.y0 = d.box[3], q.x1 = d.box[4], q.y1 = d.box[5];
        for (int k = 0; k < 4; ++k) q.texels[k] = d.texels[k];
        orvek::emit_textured_quad(orvek::overlay_canvas(raster, texture, d.sampling), q, d.colour);
        break;
      }
      case ScreenDraw::coverage: {
        orvek::CoverageTarget t;
        // Assigns just the base part of the coverage target, so the texture, sampling and raster
        // members are set one by one after it.
        static_cast<orvek::ScreenTarget&>(t) = orvek::screen_target(raster);
        t.texture = texture;
        // For coverage a switch of 1 selects point sampling, whereas the rect and quad records
        // name the same word bilinear.
        t.point_sampling = d.sampling;
        t.raster = &raster;
        orvek::coverage_raster_triangle(t, c[0], c[1], c[2]);
        break;
      }
    }
  }
}

}  // namespace scenetext
