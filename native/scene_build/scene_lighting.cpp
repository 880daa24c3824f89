// The frame's light lists (L, H, the request sets, the item set I and the
// simple pass lights) and the vertex lighting that uses them.
#include "scene_build/scene_lighting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/matrix.h"
#include "assets/scene_camera.h"
#include "scene_build/room_model_fields.h"
#include "world/world.h"

namespace orvek {

namespace {

// Turns the room's light records into light lists and writes a light factor into the vertices of
// the scene. build_frame_lights gathers the full list, then derives the half-strength list, one
// set per light request, the simple pass lights and sometimes an item set. light_scene_vertices
// picks one of these for a triangle and applies either rule A, ambient plus a list, or rule B, one
// simple light. The sets are matched to state.requests by position, so the requests must not
// change between the two calls.
constexpr const char* kLightOutsideRoom = "gkDrawSpObject: rom->lgtp[aspd] ausserhalb der Raumlichter";
constexpr std::uint32_t kTypeDirectional = 2, kTypePoint = 4;
constexpr std::uint32_t kRoomHalvesLight = 0x04;  // room status word: classes 4 and 5 take half light
constexpr std::uint32_t kCullPointLights = 0x10;  // cut flag byte

// The fields of a room light record as the lighting reads them.
std::uint32_t light_type(const RoomLight& l) { return l.words[0]; }
std::int32_t light_link_kind(const RoomLight& l) { return static_cast<std::int32_t>(l.words[2]); }

void copy3(float (&to)[3], const float* from) { std::copy(from, from + 3, to); }

// The room status word: the room's first header word.
std::uint32_t room_status_word(const World& world) {
  // Copies the first four bytes in host byte order; room_words must hold at least that many.
  std::uint32_t word = 0;
  std::memcpy(&word, world.room_words.data(), sizeof word);
  return word;
}

// The values are view_relative, direction, factor, intensity and ambient in that order. Stage 7
// gets a blue light with a grey floor of 0.5; other stages get a white one with a floor of 0.2.
EasyDirLight stage_record(const World& world) {
  if (world.stage == 7) return {1, {0.35f, -0.15f, 0.5f}, {0.3f, 0.3f, 1.0f}, 4.0f, 0.5f};
  return {1, {0.0f, 0.3f, 0.7f}, {1.0f, 1.0f, 1.0f}, 1.0f, 0.2f};
}

// The first room light only decides whether a report is made; the returned light is fixed except
// for its intensity.
EasyDirLight default_record(World& world, float intensity) {
  if (!world.room_lights.empty()) {
    const RoomLight& first = world.room_lights.front();
    if ((first.flags & 0x2u) && (light_type(first) == 100 || light_type(first) == 101))
      world.report("gkSetEasyDirLight: rom->lgtp[0] Typ 100/101 ohne Besitzer");
  }
  return {1, {0.0f, 0.3f, 0.7f}, {1.0f, 1.0f, 1.0f}, intensity, 0.2f};
}

// The scale goes into the colour factor while intensity stays 1 and ambient 0, so surfaces turned
// away come out black. With no directional light in the list the record is all zeros and
// everything it lights is black. The direction is in world space, as view_relative stays 0.
EasyDirLight first_directional(const std::vector<SceneLight>& lights, float scale) {
  EasyDirLight r;
  for (const SceneLight& l : lights) {
    if (l.type != kTypeDirectional) continue;
    copy3(r.direction, l.direction);
    for (int c = 0; c < 3; ++c) r.factor[c] = l.color[c] * scale;
    r.intensity = 1.0f;
    return r;
  }
  return r;
}

// Lists made by collect_scene_light hold only types 2 and 4, so keeping the point lights is the
// same as dropping the directional one. The callers then add a directional light of their own.
std::vector<SceneLight> without_directional(const std::vector<SceneLight>& lights) {
  std::vector<SceneLight> out;
  for (const SceneLight& l : lights)
    if (l.type == kTypePoint) out.push_back(l);
  return out;
}

SceneLight directional(const float (&direction)[3], const float (&color)[3]) {
  SceneLight l;
  l.type = kTypeDirectional;
  copy3(l.direction, direction);
  copy3(l.color, color);
  return l;
}

// The allowed area is 640 by 480 around the screen centre, widened on each side by twice the cull
// camera's mode. With mode 10 the margin is 20, so x may run from cx - 340 to cx + 340 and y from
// cy - 260 to cy + 260, ends included. The projection uses the view camera, not the cull camera.
bool light_on_cut_screen(const SceneLightContext& c, const NJS_VECTOR& p) {
  float view[16];
  scene_camera_view_matrix(*c.view_camera, view);
  float screen[2];
  project_screen_point(view, p, screen);
  const float r = 2.0f * static_cast<float>(c.cull_camera->mode);
  const float cx = screen_center_x, cy = screen_center_y;
  return cx - r - 320.0f <= screen[0] && screen[0] <= r + 640.0f + cx - 320.0f && cy - r - 240.0f <= screen[1] &&
         screen[1] <= r + 480.0f + cy - 240.0f;
}

// The vertex normal, or the face normal where it is (nearly) zero.
NJS_VECTOR lighting_normal(const SceneVertex& v, const NJS_VECTOR& face, bool unchanged) {
  NJS_VECTOR n{v.nx, v.ny, v.nz};
  // The raw normal is returned here without normalizing, even when it is zero; rule A asks for
  // this for class 5.
  if (unchanged) return n;
  // The limit applies to the squared length, so normals shorter than 0.01 are replaced.
  if (n.x * n.x + n.y * n.y + n.z * n.z < 0.0001f) return face;
  vector_normalize(n);
  return n;
}

// The cross product of the edges from corner 0 to corners 1 and 2, so the winding decides the
// side. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
NJS_VECTOR face_normal(const SceneTriangle& t) {
  const NJS_VECTOR a{t.v[1].x - t.v[0].x, t.v[1].y - t.v[0].y, t.v[1].z - t.v[0].z};
  const NJS_VECTOR b{t.v[2].x - t.v[0].x, t.v[2].y - t.v[0].y, t.v[2].z - t.v[0].z};
  NJS_VECTOR f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  vector_normalize(f);
  return f;
}

void mark_lit(SceneTriangle& t) {
  t.lit = 1;
  t.gouraud = 1;
}

// Rule A: the ambient colour of the class (times the tint) plus every light.
void rule_a(SceneTriangle& t, const std::array<float, 3>& ambient, const std::vector<SceneLight>& lights) {
  const NJS_VECTOR face = face_normal(t);
  // Read before the end of the function rewrites draw_type.
  const bool effect_model = t.draw_type == 5;
  for (SceneVertex& v : t.v) {
    const NJS_VECTOR n = lighting_normal(v, face, effect_model);
    float c[3];
    for (int k = 0; k < 3; ++k) c[k] = t.tinted ? ambient[k] * t.ambient[k] : ambient[k];
    for (const SceneLight& l : lights) {
      float k = 0.0f;
      if (l.type == kTypePoint) {
        const NJS_VECTOR d{l.position[0] - v.x, l.position[1] - v.y, l.position[2] - v.z};
        const float q = d.x * d.x + d.y * d.y + d.z * d.z;
        // A vertex exactly at the light's position gets nothing from it, which also keeps the
        // division by the distance away from zero.
        if (l.outer_radius * l.outer_radius > q && q > 0.0f) {
          // The cosine between the normal and the way to the light. Beyond the inner radius it is
          // scaled by inner squared over distance squared: with radii 10 and 50 and a distance of
          // 20 the factor is 100 / 400 = 0.25. The fall-off does not reach zero at the outer
          // radius; near 50 it is still about 0.04 and then stops.
          k = (d.x * n.x + d.y * n.y + d.z * n.z) / std::sqrt(q);
          if (k <= 0.0f) k = 0.0f;
          else if (q > l.inner_radius * l.inner_radius) k = k * (l.inner_radius * l.inner_radius / q);
        }
      } else {
        // The direction is the way the light travels, so the dot product is negated: light going
        // (0,-1,0) fully lights a normal of (0,1,0).
        k = std::max(0.0f, -(n.x * l.direction[0] + n.y * l.direction[1] + n.z * l.direction[2]));
      }
      for (int ch = 0; ch < 3; ++ch) c[ch] += k * l.color[ch];
    }
    // Clamping comes after all lights are summed, so several weak lights can add up to full
    // brightness.
    v.light_r = std::clamp(c[0], 0.0f, 1.0f);
    v.light_g = std::clamp(c[1], 0.0f, 1.0f);
    v.light_b = std::clamp(c[2], 0.0f, 1.0f);
  }
  mark_lit(t);
  // Class 5 leaves here as class 4. The caller took its copy of the class beforehand, so its
  // choices for this triangle are not affected.
  if (effect_model) t.draw_type = 4;
}

// Rule B: one simple directional light.
void rule_b(SceneTriangle& t, const EasyDirLight& r, const Scene& scene, const float* view) {
  const NJS_VECTOR face = face_normal(t);
  for (SceneVertex& v : t.v) {
    NJS_VECTOR n = lighting_normal(v, face, false);
    // Mirror copies keep their unmirrored normals, so the reflection is applied here, in world
    // space and before the turn into camera space. Model copies (view 1) need it with any record,
    // room copies (view 2) only with a view-relative one.
    if (t.view == 1 || (t.view == 2 && r.view_relative)) transform_vector(scene.mirror_matrix.data(), n, n);
    if (r.view_relative) {
      // Uses only the rotation part of the view matrix, as a normal must not be moved by the
      // translation.
      NJS_VECTOR turned{(n.x * view[0] + n.y * view[4]) + n.z * view[8], (n.x * view[1] + n.y * view[5]) + n.z * view[9],
                        (n.x * view[2] + n.y * view[6]) + n.z * view[10]};
      n = turned;
    }
    // Intensity scales the cosine but not the ambient part. For the default record at 0.6 the
    // direction is 0.76 long, so a surface facing the light gets 0.76 * 0.6 + 0.2, about 0.66, and
    // one turned away gets 0.2.
    const float k = std::max(0.0f, -(n.x * r.direction[0] + n.y * r.direction[1] + n.z * r.direction[2])) * r.intensity;
    float* out[3] = {&v.light_r, &v.light_g, &v.light_b};
    for (int c = 0; c < 3; ++c) *out[c] = std::clamp(k * r.factor[c] + r.ambient, 0.0f, 1.0f);
  }
  mark_lit(t);
}

// Order matters because collect_scene_light takes the first directional and the first three point
// lights that qualify. With the event camera on, up to four room lights come first and the cut's
// lights fill what is left. Bit 1 of a record's flags is its permission.
void gather_lights(World& world, SceneLightContext& c) {
  if (world.event_camera_on) {
    const std::size_t first = std::min<std::size_t>(4, world.room_lights.size());
    for (std::size_t i = 0; i < first; ++i)
      collect_scene_light(c, world.room_lights[i], (world.room_lights[i].flags & 0x2u) != 0);
    for (const RoomLight& l : world.cut_lights) collect_scene_light(c, l, (l.flags & 0x2u) != 0);
  } else {
    for (const RoomLight& l : world.room_lights) collect_scene_light(c, l, (l.flags & 0x2u) != 0);
  }
}

// A null result switches the screen test for point lights off. The pointer refers into
// world.room_cameras, so that vector must not be resized while the light context is in use.
const SceneCamera* cull_camera_of(const World& world) {
  if (world.event_camera_on || world.current_cut >= world.room_cameras.size()) return nullptr;
  const SceneCamera& cut = world.room_cameras[world.current_cut];
  return (cut.flags & kCullPointLights) ? &cut : nullptr;
}

// The low and high values follow the green channel only. Material averages unpack the colour word
// with shifts of 16, 8 and 0, and n counts vertices, three per triangle.
void print_light_debug(const Scene& scene) {
  double sum[3] = {}, material[3] = {};
  float low = 9.0f, high = -9.0f;
  std::size_t triangles = 0;
  for (const SceneTriangle& t : scene.triangles) {
    if (t.room) continue;
    ++triangles;
    for (const SceneVertex& v : t.v) {
      sum[0] += v.light_r;
      sum[1] += v.light_g;
      sum[2] += v.light_b;
      low = std::min(low, v.light_g);
      high = std::max(high, v.light_g);
      for (int c = 0; c < 3; ++c) material[c] += (t.color >> (16 - 8 * c)) & 0xFFu;
    }
  }
  // Avoids dividing by zero when the scene holds nothing but room triangles.
  if (triangles == 0) return;
  const double n = 3.0 * static_cast<double>(triangles);
  std::fprintf(stderr,
               "LIGHTDBG mittel light=(%.3f,%.3f,%.3f) min/max_y=(%.3f,%.3f) material=(%.1f,%.1f,%.1f) triangels=%zu\n",
               sum[0] / n, sum[1] / n, sum[2] / n, low, high, material[0] / n, material[1] / n, material[2] / n,
               triangles);
}

}  // namespace

void collect_scene_light(SceneLightContext& c, const RoomLight& light, bool allowed) {
  // The records carry no enable switch of their own: a light is taken when
  // it is on (bit 0) and allowed (its bit 1).
  if (!((light.flags & 0x1u) && allowed)) return;
  const std::uint32_t type = light_type(light);
  if (type == kTypeDirectional) {
    if (c.directional_taken) return;
  } else if (type == kTypePoint) {
    // The limit is three point lights. Only lights already accepted are counted, so one rejected
    // by the screen test below does not use up a place.
    if (std::count_if(c.lights.begin(), c.lights.end(), [](const SceneLight& l) { return l.type == kTypePoint; }) >= 3)
      return;
  } else {
    return;
  }
  // The link kind says where the position comes from: 0 uses the record's own position, or its
  // loaded one; 5 needs a nonzero tail and keeps the record's position; other values name an
  // entity kind plus one, so link 1 looks up kind 0.
  const std::int32_t link = light_link_kind(light);
  if (link == 5 && !light.tail) return;
  NJS_VECTOR position{light.values_a[0], light.values_a[1], light.values_a[2]};
  if (link == 0) {
    if (light.loaded) position = {light.values_e[0], light.values_e[1], light.values_e[2]};
  } else if (link != 5) {
    const NJS_VECTOR local{light.values_a[3], light.values_a[4], light.values_a[5]};
    const EntityMatrix m = c.world->entity_matrix(static_cast<std::uint32_t>(link - 1), light.words[3], light.words[4]);
    position = local;
    // Without a valid matrix the local offset itself serves as the position.
    if (m.valid) njCalcPoint(m.matrix.m, local, position);
  }
  // Tested only now because a linked light's position is not known earlier. Directional lights
  // skip the test.
  if (type == kTypePoint && c.cull_camera && c.view_camera && !light_on_cut_screen(c, position)) return;
  SceneLight out;
  out.type = type;
  out.position[0] = position.x;
  out.position[1] = position.y;
  out.position[2] = position.z;
  // A loaded record supplies colour, direction and radii from its second group of values.
  copy3(out.color, light.loaded ? light.values_c : light.values_b);
  copy3(out.direction, light.loaded ? light.values_e + 3 : light.values_a + 6);
  out.inner_radius = light.loaded ? light.values_f[0] : light.values_b[3];
  out.outer_radius = light.loaded ? light.values_f[1] : light.values_b[4];
  c.lights.push_back(out);
  if (type == kTypeDirectional) c.directional_taken = true;
}

// Culls with the world's active camera, whereas build_frame_lights uses the camera it is given. If
// the active camera is not valid, no light is culled.
std::vector<SceneLight> frame_light_list(World& world) {
  SceneLightContext c;
  c.world = &world;
  c.cull_camera = cull_camera_of(world);
  c.view_camera = world.camera_valid ? &world.active_camera : nullptr;
  gather_lights(world, c);
  return c.lights;
}

// Classes above 3 share entry 3, and the mask keeps the channel within 0 to 3: class 7 reads entry
// 3, and a stored channel of 6 becomes 2.
std::array<float, 3> ambient_of_class(const World& world, std::uint32_t light_class) {
  const std::int32_t channel = world.ambient_channels.channel[std::min(light_class, 3u)] & 3;
  const float* c = world.ambient_channels.colours[channel];
  return {c[0], c[1], c[2]};
}

FrameLights build_frame_lights(World& world, const SceneBuildState& state, const SceneCamera& camera) {
  FrameLights f;
  SceneLightContext c;
  c.world = &world;
  c.cull_camera = cull_camera_of(world);
  c.view_camera = &camera;
  gather_lights(world, c);
  f.full = std::move(c.lights);
  // Only the colours are halved; radii and directions stay as in the full list.
  f.half = f.full;
  for (SceneLight& l : f.half)
    for (float& ch : l.color) ch *= 0.5f;
  const std::size_t room_lights = world.room_lights.size();
  // Each request pushes exactly one set, even when its light index is out of range, because the
  // vertex lighting reads sets[r] for requests[r].
  for (const LightRequest& r : state.requests) {
    if (r.all_lights) {
      f.sets.push_back(f.full);
      continue;
    }
    // A request with its own light keeps the point lights at full strength and adds a grey
    // directional light of its level. One that names a room light gets the half-strength point
    // lights plus that record's direction and colour, without checking whether the record is
    // switched on.
    std::vector<SceneLight> set = without_directional(r.light_index < 0 ? f.full : f.half);
    if (r.light_index < 0) {
      const float grey[3] = {r.level, r.level, r.level};
      set.push_back(directional(r.direction, grey));
    } else if (static_cast<std::size_t>(r.light_index) < room_lights) {
      const RoomLight& l = world.room_lights[static_cast<std::size_t>(r.light_index)];
      float direction[3], color[3];
      copy3(direction, l.values_a + 6);
      copy3(color, l.values_b);
      set.push_back(directional(direction, color));
    } else {
      world.report(kLightOutsideRoom);
    }
    f.sets.push_back(std::move(set));
  }

  const std::uint32_t S = state.status_flags, G = state.game_flags;
  // Status bit 0x20 wins over game flag 0x80. When neither is set, the pass lights follow the
  // first directional light collected for this frame.
  if (S & 0x20) {
    f.pass = f.weak = stage_record(world);
  } else if (G & 0x80) {
    f.pass = default_record(world, 1.0f);
    f.weak = default_record(world, 0.6f);
  } else {
    f.pass = first_directional(f.full, 1.0f);
    f.weak = first_directional(f.full, 0.5f);
  }
  // Without a character light this record is all zeros, so a mode 3 request would light its
  // triangles black.
  f.character = state.character_light ? default_record(world, 0.6f) : EasyDirLight{};
  // Class 1 takes the character light only if a character has also been drawn, otherwise the weak
  // pass light.
  f.class1 = state.character_light && state.character_drawn ? f.character : f.weak;

  const WorldEntity* item = state.lit_item;
  // The item set stays empty unless all these conditions hold, and an empty one leaves the
  // class-based choice in force.
  if (item && item->glint && !(room_status_word(world) & kRoomHalvesLight) && !is_dim_item_room(world)) {
    std::vector<SceneLight> set = without_directional(f.full);
    // The light number counts tenths: 7 gives a grey level of 0.7.
    const float g = static_cast<float>(light_number_of(*item)) * 0.1f;
    float m[16];
    matrix_unit(m);
    matrix_rotate_z(m, 0);
    // The light starts along -Z and is turned by a fixed angle about X and by blink_angle about Y,
    // so its direction moves as that angle changes.
    matrix_rotate_y(m, static_cast<Angle>(item->blink_angle));
    matrix_rotate_x(m, static_cast<Angle>(0xE000));
    NJS_VECTOR d;
    transform_vector(m, {0.0f, 0.0f, -1.0f}, d);
    const float direction[3] = {d.x, d.y, d.z}, grey[3] = {g, g, g};
    set.push_back(directional(direction, grey));
    f.item = std::move(set);
  }
  return f;
}

void light_scene_vertices(World& world, Scene& scene, const SceneBuildState& state, const FrameLights& lights,
                          const SceneCamera& camera) {
  float view[16];
  scene_camera_view_matrix(camera, view);
  const bool halved = (room_status_word(world) & kRoomHalvesLight) != 0;
  const bool dim_room = is_dim_item_room(world);
  const std::size_t room_lights = world.room_lights.size();
  for (std::size_t i = 0; i < scene.triangles.size(); ++i) {
    SceneTriangle& t = scene.triangles[i];
    const std::uint32_t cls = t.draw_type;
    // From effect_start on, only class 5 triangles are lit here; the others keep the light they
    // have.
    if (i >= state.effect_start && cls != 5) continue;
    const std::vector<SceneLight>* set = &lights.full;
    if (t.room) set = &lights.full;
    else if (cls == 1) set = &lights.half;
    else if (cls == 4 || cls == 5) set = halved ? &lights.half : &lights.full;
    // Replaces the full or half list for these classes, but a request covering the triangle can
    // still override it below.
    if (lights.item && (cls == 4 || cls == 5) && t.view != 3) set = &*lights.item;

    bool decided = false;
    // The first request that applies a simple light ends the search. A mode -1 request only swaps
    // the list and the search goes on, so where such ranges overlap the last one wins. Ranges
    // exclude their end.
    for (std::size_t r = 0; r < state.requests.size() && !decided; ++r) {
      const LightRequest& q = state.requests[r];
      if (i < q.first || i >= q.end) continue;
      if (q.mode == -1) {
        set = &lights.sets[r];
      } else if (q.mode == 0 || q.mode == 1 || q.mode == 3) {
        rule_b(t, q.mode == 0 ? lights.pass : (q.mode == 1 ? lights.weak : lights.character), scene, view);
        decided = true;
      } else if (q.mode == 2) {
        if (q.light_index >= 0 && static_cast<std::size_t>(q.light_index) < room_lights) {
          const RoomLight& l = world.room_lights[static_cast<std::size_t>(q.light_index)];
          // World-space direction, the record's colour as factor and a fixed ambient of 0.2.
          EasyDirLight e{0, {}, {}, 1.0f, 0.2f};
          copy3(e.direction, l.values_a + 6);
          copy3(e.factor, l.values_b);
          rule_b(t, e, scene, view);
          decided = true;
        } else {
          world.report(kLightOutsideRoom);
          // Leaves the request loop undecided, so the triangle falls through to the class rules
          // with the list chosen so far.
          break;
        }
      }
    }
    if (decided) continue;
    std::uint32_t ambient_class;
    // Class 5 is handled before the game flag is looked at, so it gets rule A in either case.
    if (cls == 5) {
      ambient_class = t.view != 3 && !dim_room ? 1 : 0;
    } else if (state.game_flags & 0x80) {
      // Under this flag room geometry and class 4 use the pass light and class 1 its own simple
      // light; the remaining classes go on to rule A.
      if (t.room || cls == 4) {
        rule_b(t, lights.pass, scene, view);
        continue;
      }
      if (cls == 1) {
        rule_b(t, lights.class1, scene, view);
        continue;
      }
      ambient_class = t.room ? 0 : (cls == 4 ? 1 : std::min(cls, 3u));
    } else {
      // Room triangles use ambient class 0 and class 4 uses 1; others use their own number up to
      // 3, so class 2 stays 2 and class 7 becomes 3.
      ambient_class = t.room ? 0 : (cls == 4 ? 1 : std::min(cls, 3u));
    }
    rule_a(t, ambient_of_class(world, ambient_class), *set);
  }
  if (std::getenv("ORVEK_LIGHT_DBG")) print_light_debug(scene);
}

}  // namespace orvek
