// The death scene of the game-over screen: a picture mapped on a 16 x 16 mesh
// that turns like a whirlpool and drips downward while it slowly comes toward
// the viewer; in the explosion ending the player's body and the world are
// drawn with it; in the prompt phase the retry question and a blinking cursor
// are drawn over it.
#include <cmath>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/asset_view.h"
#include "assets/fs_error.h"
#include "assets/matrix.h"
#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "assets/texture_bundle.h"
#include "bridge/back_color.h"
#include "events/console_int.h"
#include "events/game_over_screen.h"
#include "events/screen_fade.h"
#include "menus/message_drawing.h"
#include "render/scene_raster.h"

namespace orvek {

namespace {

constexpr std::uint64_t kMaxDeathPictureBytes = 0x800000;
constexpr std::size_t kDeathPicture = 4;  // the picture of the bundle the mesh shows
constexpr std::uint32_t kDeathMeshDrawType = 2;

// Drip speed of each mesh column.
constexpr float kColumnDrip[kDeathMeshSide] = {0.005f, 0.01f,  0.005f, 0.008f, 0.012f, 0.012f, 0.01f,  0.002f,
                                               0.003f, 0.005f, 0.008f, 0.01f,  0.002f, 0.008f, 0.005f, 0.001f};

// The retry question: " RETRY?" over " YES  NO" in the game font.
const GameMessage kRetryQuestion = {0xFF01, 0x0032, 0x0045, 0x0054, 0x0052, 0x0059, 0x001F, 0xFF00, 0xFF01,
                                    0x0039, 0x0045, 0x0053, 0xFF01, 0xFF01, 0x002E, 0x004F, 0xFFFF};
const GameMessage kRetryCursor = {0x001C, 0xFFFF};
constexpr std::uint32_t kPromptColour = 0xE0E0E0;

// The body scene's camera and the view's offset in the explosion ending.
constexpr float kEndingEye[3] = {0.0f, 10.0f, 35.0f};
constexpr std::int32_t kEndingFieldOfView = 11832;
constexpr float kHalfViewAngle = 0.5671894f;

// Calls visit(k, t, steps) for every vertex k of ring q in walk order: the
// square outline from (q, q) to (q + s, q + s), s = 15 - 2q, in 4s steps: top
// edge left to right, right edge down, bottom edge right to left, left edge up.
template <class Visit>
void walk_ring(int q, Visit visit) {
  const int s = 15 - 2 * q;
  const int steps = 4 * s;
  int t = 0;
  for (int c = q; c < q + s; ++c) visit(kDeathMeshSide * q + c, t++, steps);
  for (int r = q; r < q + s; ++r) visit(kDeathMeshSide * r + q + s, t++, steps);
  for (int c = q + s; c > q; --c) visit(kDeathMeshSide * (q + s) + c, t++, steps);
  for (int r = q + s; r > q; --r) visit(kDeathMeshSide * r + q, t++, steps);
}

// Step t of a ring of `steps` steps turned by `extra` degrees, in angle units
// (lower 16 bits kept).
std::int32_t ring_angle(int t, int steps, float extra) {
  const float degrees = static_cast<float>(t) * 360.0f / static_cast<float>(steps) - 45.0f + extra;
  return console_float_to_int(degrees * kDegreesToAngle) & 0xFFFF;
}

}  // namespace

void build_death_warp_table(GameOverState& state) {
  for (int q = 0; q < 8; ++q) {
    const float radius = static_cast<float>(112 - 14 * q);
    walk_ring(q, [&](int k, int t, int steps) {
      const std::int32_t a = ring_angle(t, steps, 0.0f);
      state.warp_u[k] = console_float_to_int(angle_cos(a) * radius) + 128;
      state.warp_v[k] = 128 - console_float_to_int(angle_sin(a) * radius);
    });
  }
}

void animate_death_mesh(GameOverState& state) {
  for (int q = 0; q < 8; ++q) {
    const float r = static_cast<float>(8 - q);
    walk_ring(q, [&](int k, int t, int steps) {
      const std::int32_t a = ring_angle(t, steps, r * state.swirl);
      state.mesh_rings[k].x = angle_cos(a) * r;
      state.mesh_rings[k].y = angle_sin(a) * r;
    });
  }
  for (int k = 0; k < kDeathMeshVertices; ++k) {
    const DeathMeshVector& drip = state.mesh_drips[k];
    const DeathMeshVector& ring = state.mesh_rings[k];
    state.mesh_positions[k] = {drip.x + ring.x, drip.y + ring.y, drip.z + state.mesh_depth};
    // The drip shows one tick later.
    state.mesh_drips[k].y += (ring.y - 9.0f) * kColumnDrip[k % kDeathMeshSide] * state.drip_rate;
  }
}

const std::vector<SceneTexture>& load_death_textures(GameOverState& state) {
  if (state.death_textures_loaded) return state.death_textures;
  state.death_textures_loaded = true;
  const std::filesystem::path path = state.data_root / "archives" / "SYSTEM" / "0001.bin";
  if (!std::filesystem::is_regular_file(fs_status(path))) return state.death_textures;
  const Bytes bytes = read_asset(path, kMaxDeathPictureBytes);
  const std::int64_t chunk = first_chunk_offset(bytes);
  if (chunk >= 0) state.death_textures = decode_texture_bundle(bytes, static_cast<std::uint64_t>(chunk));
  return state.death_textures;
}

const Scene& GameOverScreen::death_scene() {
  GameOverState& s = state_;
  scene_.triangles.clear();
  scene_.ambient_runs.clear();
  scene_.textures.clear();
  scene_.clear_color = back_color_argb();
  const std::vector<SceneTexture>& pictures = load_death_textures(s);
  const bool textured = pictures.size() > kDeathPicture;
  if (textured) scene_.textures.push_back(pictures[kDeathPicture]);

  const bool ending = s.phase == kGameOverExplosion;
  const float lift_y = ending ? kEndingEye[1] : 0.0f;
  const float lift_z = ending ? kEndingEye[2] : 0.0f;
  const auto vertex = [&](int row, int column) {
    const int k = kDeathMeshSide * row + column;
    SceneVertex v;
    v.x = s.mesh_positions[k].x;
    v.y = s.mesh_positions[k].y + lift_y;
    v.z = s.mesh_positions[k].z + lift_z;
    v.u = static_cast<float>(s.warp_u[k]) / 256.0f;
    v.v = static_cast<float>(s.warp_v[k]) / 256.0f;
    v.nx = v.ny = v.nz = 0.0f;
    v.light_r = v.light_g = v.light_b = v.alpha = 1.0f;
    return v;
  };
  scene_.triangles.reserve(15 * 30);
  for (int row = 0; row + 1 < kDeathMeshSide; ++row) {
    // A strip alternating (row, c) and (row + 1, c).
    SceneVertex strip[2 * kDeathMeshSide];
    for (int c = 0; c < kDeathMeshSide; ++c) {
      strip[2 * c] = vertex(row, c);
      strip[2 * c + 1] = vertex(row + 1, c);
    }
    for (int i = 0; i + 2 < 2 * kDeathMeshSide; ++i) {
      SceneTriangle& t = scene_.triangles.emplace_back();
      t.v[0] = strip[i];
      t.v[1] = strip[i + 1];
      t.v[2] = strip[i + 2];
      t.color = 0xFFFFFFFFu;
      t.texture = 0;
      t.textured = textured ? 1 : 0;
      t.lit = 1;
      t.gouraud = 1;
      t.draw_type = kDeathMeshDrawType;
    }
  }

  if (!ending || !s.player_asset || s.death_motion < 0 ||
      !s.player_asset->has_motion(static_cast<std::uint64_t>(s.death_motion)))
    return scene_;

  // The explosion ending: the player's body in its death motion.
  const ModelNodeOverrides overrides = body_overrides ? body_overrides() : ModelNodeOverrides{};
  actor_motion_scene(*s.player_asset, body_, static_cast<std::uint64_t>(s.death_motion),
                     static_cast<std::int64_t>(s.motion_frame), NJS_VECTOR{0, 0, 0}, 0, nullptr, overrides, nullptr,
                     nullptr, nullptr);
  if (!s.body_textures_loaded) {
    s.body_textures = body_textures ? body_textures() : s.player_asset->textures;
    s.body_textures_loaded = true;
  }
  body_.textures = s.body_textures;
  for (SceneTriangle& t : body_.triangles) {
    if (t.textured && t.texture >= body_.textures.size())
      throw std::runtime_error("death scene body texture outside its bundle");
    t.room = 0;
    t.lit = 1;
  }
  for (SceneAmbientRun& run : body_.ambient_runs) run.room = 0;
  SceneCamera camera;
  camera.x = kEndingEye[0];
  camera.y = kEndingEye[1];
  camera.z = kEndingEye[2];
  camera.fov = kEndingFieldOfView;
  camera.projection_a = 2.0f;
  camera.projection_b = 20000.0f;
  camera.center_x = 320.0f;
  camera.center_y = 240.0f;
  if (ending_view) {
    ending_view(scene_, camera, body_);
  } else {
    const std::uint64_t base = scene_.textures.size();
    scene_.textures.insert(scene_.textures.end(), body_.textures.begin(), body_.textures.end());
    scene_.append_actor(body_, base);
  }
  return scene_;
}

void GameOverScreen::draw_death_scene(SceneRaster& raster, MessageDrawing& messages) {
  const GameOverState& s = state_;
  if (!s.active) return;
  if (s.phase != kGameOverWait) {
    const Scene& scene = death_scene();
    std::array<float, 16> view = kIdentityMatrix16;
    matrix_scale(view.data(), 1.0f, -1.0f, -1.0f);
    if (s.phase == kGameOverExplosion) matrix_translate(view.data(), -kEndingEye[0], -kEndingEye[1], -kEndingEye[2]);
    const float width = static_cast<float>(raster.width), height = static_cast<float>(raster.height);
    const float f = (width * 0.5f) / std::tan(kHalfViewAngle);
    const float scale_x = projection_aspect * projection_scale_x * f;
    const float scale_y = (height / 480.0f) * f / (width / 640.0f);
    raster.render_view(scene, view, scale_x, scale_y, false, {}, 2.0f, 20000.0f, 320.0f, 240.0f);
  }
  const ScreenFade& fade = screen_fade();
  if (fade.current[0] > 0.0f) fade.apply(raster.color.data(), raster.width, raster.height);
  if (s.phase != kGameOverPrompt) return;
  messages.draw_message(raster, kRetryQuestion, 264, 211, 1.0f,
                        static_cast<std::uint32_t>(s.count) << 24 | kPromptColour);
  if (s.count > 254) {
    // The alpha byte wraps: the last step of each blink cycle shows 251.
    const std::int32_t fall = console_float_to_int(angle_cos(s.blink) * -128.0f);
    const std::uint32_t alpha = static_cast<std::uint32_t>(120 - fall) & 0xFF;
    messages.draw_message(raster, kRetryCursor, s.choice == 0 ? 248 : 328, 241, 1.0f, alpha << 24 | kPromptColour);
  }
}

}  // namespace orvek
