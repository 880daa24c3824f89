#pragma once
// The one geometry container of the system. The room and model decoders fill a
// Scene with triangles, ambient runs, cameras, spawns, camera areas and
// textures; the posing code makes one per posed model; the frame's scene build
// assembles one for the active camera that the software raster and every GPU
// backend draw. Plain records with value semantics; only texture pixels are
// shared (see scene_texture.h).
//
// Angles are 16-bit angle units (65536 per turn) held in 32-bit integers;
// positions are in world units; colours are 0xAARRGGBB unless stated.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/scene_texture.h"
#include "assets/vector.h"

namespace orvek {

inline constexpr std::array<float, 16> kIdentityMatrix16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One triangle corner. Texture coordinates count whole texture widths and
// heights; light 1.0 is unlit.
struct SceneVertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  float nx = 0, ny = 0, nz = 0;
  float light_r = 1.0f, light_g = 1.0f, light_b = 1.0f;
  float alpha = 1.0f;
};
static_assert(sizeof(SceneVertex) == 48);

struct SceneCamera;
struct Scene;

// One triangle with one field per draw property; the raster computes its flag
// word from these. The defaults are what every decoder starts from.
struct SceneTriangle {
  SceneVertex v[3];
  std::uint32_t color = 0xffb2b2b2;  // material colour, modulated by texel and light
  std::uint16_t texture = 0;         // index into Scene::textures when `textured`
  std::uint16_t object = 0;          // model object the triangle came from
  std::uint8_t textured = 0;
  std::uint8_t room = 1;             // room geometry: object masks and widescreen release apply
  std::uint8_t lit = 0;
  std::uint8_t color_mode = 0;       // colour draw mode of an effect model
  std::uint8_t gouraud = 0;          // interpolate the corners' light
  std::uint8_t vertex_alpha = 0;     // multiply material alpha by corner alpha
  std::uint8_t actor = 0;            // drawn for the player: its body and what it carries
  std::uint8_t after_shadow = 0;     // opaque, drawn after the first shadow composite
  std::uint32_t blend_mode = 0;      // 0 opaque, 2 alpha-blended material, 3 alpha-blended strip
  std::uint8_t depth_write = 1;
  std::uint8_t depth_only = 0;
  std::uint8_t punch = 0;            // texel alpha is a cut-out test
  std::uint8_t fogged = 1;
  std::uint8_t fog_color_set = 0;    // use `fog_color` instead of the frame's
  std::uint8_t screen_cull = 0;      // the console's screen tests for this triangle and its cull group
  std::uint8_t gs_cull = 0;          // a `gs_cull_group` run starting here may be dropped whole
  std::uint8_t tinted = 0;           // the vertex light takes `ambient` as the run's tint
  std::uint32_t fog_color = 0;       // 24-bit RGB
  std::uint8_t fog_fixed = 0;        // use `fog_value` at all corners
  std::uint8_t lighting = 0;         // the material accepts lighting
  float fog_value = 255.0f;
  std::uint32_t draw_type = 1;       // light class: 5 for effect models
  std::uint32_t cull_group = 0;      // run of triangles culled together against the frustum, 0 none
  std::uint64_t gs_alpha = 0x44;     // the console's ALPHA register for this blend
  std::uint32_t filter_mode = 0;     // 0 renderer setting, 1 never filtered, 2 always plain linear
  std::uint32_t divisor = 255;       // divisor of texel * colour
  std::uint8_t material_color = 0;   // a material chunk supplied `color`
  float ambient[3] = {1.0f, 1.0f, 1.0f};
  std::uint32_t gs_cull_group = 0;   // run of triangles culled together against the 640 x 480 window, 0 none
  std::uint32_t layer = 0;           // draw class, orders the ambient runs: 0 room, 8 models, 4 * mode + 6 effect models
  std::uint8_t blend_src = 0xff;     // 0xff: none
  std::uint8_t blend_dst = 0xff;
  std::uint8_t chunk = 0;            // came from a chunk model's strip
  std::uint8_t node_bound = 0;       // emitted for the model node in `object`
  std::uint8_t control = 0;          // value of a scripted model control of that node
  std::uint8_t player_geometry = 0;  // part of the player's model
  std::uint64_t strip_id = 0;        // strip packet id of textured strips, 0 none
  std::int16_t strip_flags = -1;     // the strip chunk's flag byte, -1 when not from a strip
  std::uint8_t clamp_uv = 0;         // clamp both coordinates whatever the texture says
  std::uint8_t normal_cull = 0;      // drop when all corner normals face away
  std::uint8_t general_water = 0;
  std::uint8_t view = 0;             // 0 camera view, otherwise the mirror view
  std::uint8_t object_bank = 0;      // object mask id = object + 32 * object_bank

  // Whether the triangle faces away from the camera; `mirror_scene` (or
  // null) is the scene whose mirror matrix applies in the mirror pass: one
  // without a mirror matrix throws "mirror effect backface test without
  // njMirror matrix". Sets the field of view from the camera.
  // (scene_build/effect_billboard.cpp)
  bool is_backfacing(const SceneCamera& camera, const Scene* mirror_scene) const;
};
static_assert(sizeof(SceneTriangle) == 256);

// An ambient-colour change that applies from `first_triangle` on.
struct SceneAmbientRun {
  std::uint64_t first_triangle = 0;
  float r = 0, g = 0, b = 0;  // channel byte / 255
  std::uint32_t layer = 0;
  std::uint32_t object = 0;
  std::uint8_t room = 0;
  std::uint8_t object_bank = 0;
};

// One fixed camera cut of a room.
struct SceneCamera {
  float x = 0, y = 0, z = 0;                  // pivot
  std::int32_t angle_x = 0, angle_y = 0, angle_z = 0;
  float distance = 0;                         // eye distance behind the pivot
  std::int32_t fov = 0;                       // full field-of-view angle
  float projection_a = 0;
  float projection_b = 0;
  float center_x = 0, center_y = 0;           // screen centre
  std::uint32_t object_mask[16] = {};         // object n: bit 0x80000000 >> (n & 31) of word n >> 5
  std::uint16_t flags = 0;                    // 1 dead zone, 2 blend in, 4 free aim, 0x20 tracked fov
  std::uint8_t mode = 0;
  std::uint32_t fog_color = 0;                // 24-bit RGB
  float fog_param_a = 0, fog_param_b = 0;
  std::uint8_t fog_byte_a = 0, fog_byte_b = 0;
  std::int32_t blend_frames = 0;
  std::int32_t turn_percent = 0;              // angle follow rate per frame
  float follow_rate = 0;                      // position follow factor per frame
  float track_x0 = 0, track_y0 = 0, track_z0 = 0;  // tracking box minimum corner
  float track_w = 0, track_h = 0, track_d = 0;     // tracking box size
  float track_x = 0, track_z = 0;             // pivot follow in percent of the box
  float aim_height = 0;
  // Corner values at (x0, z0), (x0 + w, z0), (x0, z0 + d), (x0 + w, z0 + d).
  float track_y[4] = {};
  std::int32_t limit_x = 0;                   // pitch limit, low 16 bits signed
  std::int32_t limit_y = 0;                   // yaw limit, low 16 bits signed
  float track_roll[4] = {};
  float fov_track[4] = {};
};
static_assert(sizeof(SceneCamera) == 236);

struct SceneSpawn {
  float x = 0, y = 0, z = 0;
  std::uint32_t word = 0;   // angle and floor word as stored in the room file
  std::uint64_t extra = 0;
};

// One camera switch area.
struct SceneCameraArea {
  std::uint64_t camera = 0;  // camera the area belongs to
  std::int8_t floor = 0;
  std::int32_t shape = 0;    // 0 to 4
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  std::int32_t target = 0;   // camera it switches to (also a bit set when aiming)
};

// The modifier volume of a shadow caster: a closed mesh of points and
// triangles (three indices into the points each), with the bounding sphere of
// the model it came from.
struct ShadowGeometry {
  std::vector<NJS_VECTOR> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  NJS_VECTOR center{};
  float radius = 0;
};

// A shadow caster of a frame scene: its modifier geometry, its model matrix
// and the view it darkens (`mirror` 0: the normal view, else the mirror view).
struct ShadowCaster {
  std::shared_ptr<const ShadowGeometry> geometry;
  std::array<float, 16> matrix = kIdentityMatrix16;
  std::uint8_t mirror = 0;
};

// A 3D line segment of a frame scene, its colour running from the start
// colour to the end colour.
struct SceneLine {
  float x0 = 0, y0 = 0, z0 = 0;         // start
  float x1 = 0, y1 = 0, z1 = 0;         // end
  std::uint32_t start_color = 0xffffffff;
  std::uint32_t end_color = 0xffffffff;
  std::uint64_t gs_alpha = 0x44;        // the console's ALPHA register for the line
  std::uint8_t resolve_blend = 0;       // take the current blend pair's ALPHA when added to a scene
  std::uint8_t mirror = 0;              // non-zero: project through the mirror view (3: the effect mirror pass)
};

struct Scene {
  std::vector<ShadowCaster> shadow_casters;
  // The frame's fog, copied as one block from the world each frame.
  std::uint8_t fog_enabled = 0;
  std::array<float, 128> fog_table = {};  // 16 entries per doubling of depth
  float fog_scale = 0;                    // depth at which the table starts
  std::uint32_t fog_color = 0;            // 24-bit RGB
  std::vector<SceneAmbientRun> ambient_runs;  // in triangle order
  std::vector<SceneTriangle> triangles;
  std::vector<SceneLine> lines;
  std::vector<SceneCamera> cameras;
  std::vector<SceneTexture> textures;         // SceneTriangle::texture indexes this
  std::vector<SceneSpawn> spawns;
  std::vector<SceneCameraArea> camera_areas;  // grouped by camera
  std::vector<bool> camera_enabled;     // a camera at or beyond the size counts as enabled
  std::vector<bool> camera_has_areas;
  std::uint64_t object_count = 0;
  std::uint32_t clear_color = 0xff101010;
  std::uint8_t mirror = 0;              // mirror_matrix is valid
  std::array<float, 16> mirror_matrix = kIdentityMatrix16;  // row vectors, translation in row 3

  Scene() = default;
  Scene(const Scene&) = default;
  Scene(Scene&&) noexcept = default;
  Scene& operator=(const Scene&) = default;
  Scene& operator=(Scene&& other) noexcept;
  ~Scene() = default;

  // Removes every triangle the predicate accepts, keeping the order of the
  // rest, and moves each ambient run to the number of kept triangles before it.
  // Throws std::bad_function_call for an empty predicate and std::out_of_range
  // (leaving the scene as it was) when a run lies beyond the triangle list.
  void erase_triangles_if(const std::function<bool(const SceneTriangle&)>& predicate);

  // Gives every triangle the ambient colour of the last ambient run before it
  // in its layer, starting from `start`. With an object list (sorted object
  // ids), runs of room geometry whose object id is listed keep their colour
  // for that object alone, and the object's triangles take it. Returns the
  // colour in force after the last event. (scene_ambient.cpp)
  std::array<float, 3> resolve_ambient(std::array<float, 3> start, const std::uint32_t* object_mask,
                                       const std::vector<std::uint32_t>* object_ids);

  // Appends a posed actor's ambient runs and triangles (player bodies,
  // partner, weapons) to this frame scene. Run starts are moved past the
  // triangles already here, texture indices by texture_base, and nothing
  // appended is room geometry. The caller appends the actor's textures first,
  // so every textured triangle must then name one of this scene's textures.
  // Throws "texture offset exceeds renderer range" for a base (or a rebased
  // index) above 65535 and "actor texture outside scene table: ..." for a
  // texture beyond the table; the scene is unchanged after a throw.
  void append_actor(const Scene& actor, std::uint64_t texture_base);

  // Inserts copies of triangles [first, end) at index `at` (end, or the end
  // of the list), each marked with the mirror view `kind` and the object word
  // `word`, and of class `draw_class` unless it is negative (the class
  // stays). The ambient runs starting in the range are copied after all runs
  // with the same marks; runs at or after `at` move on by the copies' count.
  // An empty range does nothing. (scene_build/scene_mirror.cpp)
  void duplicate_triangles(std::uint64_t first, std::uint64_t end, std::uint64_t at, std::uint8_t kind,
                           std::uint8_t word, std::int32_t draw_class);
};

}  // namespace orvek
