#pragma once
// The game-over screen. When the player dies the host starts it: it takes
// over the event system's flags, fades the picture and the music, plays the
// death scene (a picture on a mesh that swirls and drips, death_scene.cpp) or,
// for one kind of death, an explosion ending, and then, depending on the death
// mode, asks whether to retry. Each tick the host steps it and learns whether
// to restart from the retry point (1) or leave for the title (2); each frame
// it asks the screen to draw.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

class EventVm;
class MessageDrawing;
class SceneRaster;
class SoundRequests;
struct PlayerAsset;

inline constexpr int kDeathMeshSide = 16;
inline constexpr int kDeathMeshVertices = kDeathMeshSide * kDeathMeshSide;

struct DeathMeshVector {
  float x = 0, y = 0, z = 0;
};

// Phases of the screen.
inline constexpr std::int32_t kGameOverWait = 0;
inline constexpr std::int32_t kGameOverDeathScene = 1;
inline constexpr std::int32_t kGameOverPrompt = 2;
inline constexpr std::int32_t kGameOverLeaving = 3;
inline constexpr std::int32_t kGameOverExplosion = 10;

struct GameOverState {
  std::filesystem::path data_root, mods_root;
  bool active = false;
  std::int32_t step = 0;   // 1 start pending, 2 running, 3 ending
  std::int32_t phase = 0;  // kGameOverWait ... kGameOverExplosion
  std::int32_t timer = 0;  // ticks in the current phase
  std::int32_t mode = 0;   // death mode; below 3 the retry prompt is offered
  std::int32_t music = 0;  // ADV music number
  std::int32_t character = 0;
  std::int32_t variant = 0;
  const PlayerAsset* player_asset = nullptr;
  std::array<DeathMeshVector, kDeathMeshVertices> mesh_positions{};
  std::array<DeathMeshVector, kDeathMeshVertices> mesh_rings{};
  std::array<DeathMeshVector, kDeathMeshVertices> mesh_drips{};
  std::array<std::int32_t, kDeathMeshVertices> warp_u{};  // texels of a 256 x 256 picture
  std::array<std::int32_t, kDeathMeshVertices> warp_v{};
  float mesh_depth = 0, drip_rate = 0, swirl = 0, swirl_step = 0;
  std::int32_t choice = 0;  // 0 yes, 1 no
  std::int32_t count = 0;   // prompt fade-in, 0..255
  std::int32_t blink = 0;   // cursor blink angle
  std::int32_t death_motion = 0, motion_hold = 0, motion_angle = 0;
  std::uint64_t motion_frame = 0;  // 65536 per frame
  std::int32_t blasts = 0;
  std::int32_t blast_misses = 0;
  std::vector<SceneTexture> death_textures;
  bool death_textures_loaded = false;
  std::vector<SceneTexture> body_textures;
  bool body_textures_loaded = false;

  // A zeroed state holding the two roots.
  static GameOverState create(const std::filesystem::path& data_root, const std::filesystem::path& mods_root);
};

class GameOverScreen {
 public:
  // Hooks the host binds; an unbound hook is skipped where it is used.
  std::function<bool(float x, float y, float z)> explosion;  // places an explosion; whether it was placed
  std::function<void(std::int32_t)> ending_done;              // the host's reset after the explosion ending (0)
  // Adds the world seen through the camera and the body scene to the death scene.
  std::function<void(Scene& death_scene, const SceneCamera& camera, const Scene& body)> ending_view;
  std::function<std::vector<SceneTexture>()> body_textures;            // the player body's textures
  std::function<void(std::int32_t& character, std::int32_t& variant)> character;  // the player's character
  std::function<void(std::int32_t motion)> ending_start;  // the ending pose and camera
  // Sets the player's motion frame (frame in 65536 units per frame).
  std::function<void(std::int32_t motion, std::uint64_t frame, std::int32_t hold, std::int32_t angle)> ending_pose;
  std::function<ModelNodeOverrides()> body_overrides;  // node overrides of the body scene

  GameOverScreen(const std::filesystem::path& data_root, const std::filesystem::path& mods_root);

  // Resets the state (keeping the roots) and starts the screen; character and
  // variant are clamped to 0..1 and 0..2.
  void start(std::int32_t music, std::int32_t mode, std::int32_t character, std::int32_t variant,
             const PlayerAsset* player_asset);

  // One tick: input holds the tick's pressed buttons (0x4 left, 0x8 right,
  // 0x800 confirm). Returns 1 to restart from the retry point, 2 to leave for
  // the title, else 0 (also while inactive).
  std::int32_t update(std::uint32_t input, EventVm& events, SoundRequests& sound);

  // Draws one frame into the raster (death_scene.cpp): the death scene in a
  // phase other than 0, the global screen fade in every phase, and in the
  // prompt phase the retry question and its cursor. Nothing while inactive.
  void draw_death_scene(SceneRaster& raster, MessageDrawing& messages);

  // The death scene of this frame (phase 10 with the body, through the
  // ending_view hook or appended); the raster's output size sets nothing here.
  const Scene& death_scene();

  bool is_active() const { return state_.active; }
  std::int32_t phase() const { return state_.phase; }
  bool prompt_ready() const { return state_.active && state_.phase == kGameOverPrompt && state_.count > 254; }
  std::int32_t choice() const { return state_.choice; }
  std::int32_t count() const { return state_.count; }
  std::int32_t blasts() const { return state_.blasts; }
  std::int32_t fade_count() const { return state_.count; }
  void deactivate() { state_.active = false; }

  const GameOverState& state() const { return state_; }
  GameOverState& state() { return state_; }

 private:
  void begin(EventVm& events);
  void wait(EventVm& events, SoundRequests& sound);
  void run_death_scene(EventVm& events, SoundRequests& sound);
  void prompt(std::uint32_t input, EventVm& events, SoundRequests& sound);
  void explosion_ending(EventVm& events, SoundRequests& sound);

  GameOverState state_;
  Scene scene_;  // the death scene, rebuilt every frame
  Scene body_;   // the player's body in the explosion ending
};

// The death mesh (death_scene.cpp).

// Texture coordinates of the mesh: ring q of texture radius 112 - 14q.
void build_death_warp_table(GameOverState& state);

// One tick of the mesh: the rings turn by the swirl, the drips fall.
void animate_death_mesh(GameOverState& state);

// The textures of data_root/archives/SYSTEM/0001.bin, looked for once per
// state; a missing file leaves the list empty.
const std::vector<SceneTexture>& load_death_textures(GameOverState& state);

}  // namespace orvek
