#pragma once
// The host's optional over-the-shoulder camera ("third_person.ini"): follows
// the player with smoothing, pulls in against walls through a ray query, rises
// when the view is blocked, blends toward an aiming framing while the player
// aims and fades the player model when the eye comes close. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/scene.h"

namespace orvek {

struct ThirdPersonSettings {
  std::uint8_t enabled = 0;
  bool shoulder_left = false;  // "left" or "right"
  float distance = 26;
  float height = 17;
  float shoulder = 5.5f;
  float aim_distance = 12;
  float aim_height = 14.5f;
  float aim_shoulder = 6.5f;
  float fov = 62;      // degrees
  float aim_fov = 48;  // degrees
  float smoothing = 0.16f;

  bool operator==(const ThirdPersonSettings&) const = default;
};

// What the camera follows: the player's position and facing (16-bit angle units).
struct ThirdPersonPose {
  float x = 0, y = 0, z = 0;
  std::int32_t angle = 0;
};

struct RayPoint {
  float x = 0, y = 0, z = 0;
};
// The wall ray test: from a point along a unit direction up to a distance;
// returns the hit distance (the distance itself when nothing is hit).
using ThirdPersonRayQuery = std::function<float(const RayPoint& from, const RayPoint& direction, float distance)>;

// Input word bits: byte 0 the player is under control, byte 1 the player aims.
inline constexpr std::uint32_t kThirdPersonControl = 0x01;
inline constexpr std::uint32_t kThirdPersonAim = 0x100;

class ThirdPersonCamera {
 public:
  // Defaults; an existing file is loaded, and a load error keeps the defaults
  // and becomes the status (and `error`).
  explicit ThirdPersonCamera(std::filesystem::path file);

  // Reads a settings file; throws the error's text.
  static ThirdPersonSettings load(const std::filesystem::path& path);
  // Writes the settings file through a durable replace: the old file stays
  // whole when anything fails.
  static void save(const std::filesystem::path& path, const ThirdPersonSettings& settings);
  // Throws "third_person <key> out of range" for the first bad value.
  static void validate(const ThirdPersonSettings& settings);
  // The file's text.
  static std::string settings_text(const ThirdPersonSettings& settings);

  // Validates (throws), saves when asked ("Saved" or "Save failed"), takes the
  // settings and restarts the smoothing.
  void apply(const ThirdPersonSettings& next, bool save);
  void set_enabled(bool enabled, bool save);

  // One tick; query may be empty (nothing is ever hit).
  void update(const ThirdPersonPose& player, std::uint32_t input, const ThirdPersonRayQuery& query);
  // The shoulder camera in place of the fixed one while in use; otherwise the
  // fixed camera unchanged.
  SceneCamera override_camera(const SceneCamera& fixed) const;

  // Enabled, past its first tick and the player under control.
  bool is_active() const { return settings.enabled && valid && (input & 0xFF); }
  // The player's opacity for fade_player_draw_items: 1 when not in use.
  float player_opacity() const { return is_active() ? fade : 1.0f; }

  std::function<void(const ThirdPersonSettings&)> on_settings_changed;
  std::filesystem::path path;
  ThirdPersonSettings settings;
  std::uint32_t input = 0;
  std::string status;
  std::string error;  // the load error, empty when loaded or missing
  bool valid = false;
  RayPoint eye, target;
  RayPoint smoothed;
  float facing = 0;
  float lift = 0;
  float pull_in = 1;
  float aim_blend = 0;
  float opacity = 1.0f;
  float fade = 1.0f;
};

// Makes the player's triangles from `first` on translucent at `opacity`
// (below 1), adding depth-only copies of those that write depth so that the
// body hides its own back faces; returns the last alpha written (255 when
// nothing changed).
std::uint32_t fade_player_draw_items(std::vector<SceneTriangle>& items, std::size_t first, float opacity);

}  // namespace orvek
