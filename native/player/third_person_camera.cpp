/*
 * Reads, checks and writes the camera's settings, and on each tick turns the player's position and
 * facing into an eye point, a look-at point and an opacity. One table of float keys drives
 * parsing, range checks and writing alike. The member valid tells whether the state of the last
 * tick may be blended from; new settings or an unusable tick clear it, and the next good tick then
 * starts straight at the player. override_camera only converts what update left behind, so update
 * has to run first.
 */
#include "player/third_person_camera.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/durable_replace.h"
#include "platform/user_file.h"

namespace orvek {

namespace {

constexpr std::size_t kMaxLines = 256;
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kSmoothFollow = 0.2256f;  // 1 - 0.88^2
constexpr float kFadeFollow = 0.4375f;    // 1 - 0.75^2

struct FloatKey {
  const char* name;
  float ThirdPersonSettings::*member;
  float low, high;
};
// A new float setting needs a row here and a default inside its range, because load also validates
// the values a file leaves out.
constexpr FloatKey kFloatKeys[] = {
    {"distance", &ThirdPersonSettings::distance, 4, 80},
    {"height", &ThirdPersonSettings::height, 0, 40},
    {"shoulder", &ThirdPersonSettings::shoulder, -20, 20},
    {"aim_distance", &ThirdPersonSettings::aim_distance, 2, 80},
    {"aim_height", &ThirdPersonSettings::aim_height, 0, 40},
    {"aim_shoulder", &ThirdPersonSettings::aim_shoulder, -20, 20},
    {"fov", &ThirdPersonSettings::fov, 20, 110},
    {"aim_fov", &ThirdPersonSettings::aim_fov, 20, 110},
    {"smoothing", &ThirdPersonSettings::smoothing, 0.01f, 1},
};

std::string trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
  return std::string(text.substr(first, last - first + 1));
}

// A float as the text reading of the settings expects it, with our own texts
// for the two conversion failures.
float parse_float(const std::string& value, const std::string& key) {
  // strtof sets errno on a range error but does not clear it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  char* end = nullptr;
  const float result = std::strtof(value.c_str(), &end);
  if (end == value.c_str()) throw std::invalid_argument("invalid stof argument");
  if (errno == ERANGE) throw std::out_of_range("stof argument out of range");
  // Text after the number is refused, so "12abc" fails here. "nan" and "inf" do convert and are
  // left for validate to reject.
  if (*end != '\0') throw std::runtime_error("third_person " + key + " must be a number");
  return result;
}

float wrap(float angle) {
  // An infinite angle would never leave the loops below, since subtracting a turn does not change
  // it.
  if (!std::isfinite(angle)) return 0;
  while (angle > kPi) angle -= kTwoPi;
  while (angle < -kPi) angle += kTwoPi;
  return angle;
}

RayPoint add(const RayPoint& a, const RayPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
RayPoint sub(const RayPoint& a, const RayPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RayPoint scale(const RayPoint& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// How much of the way from a to b is free of walls, keeping margin away.
float free_fraction(const ThirdPersonRayQuery& query, const RayPoint& a, const RayPoint& b, float margin) {
  const RayPoint d = sub(b, a);
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!query || length < 0.001f) return 1.0f;
  // The ray goes past b by the margin, so that a wall just behind b counts too. With length 10 and
  // margin 2, a hit at 11 gives 0.9, a hit at 8 gives 0.6 and a hit at 1 gives 0.
  const float reach = length + margin;
  const float hit = query(a, scale(d, 1.0f / length), reach);
  if (hit < reach) return std::max(hit - margin, 0.0f) / length;
  return 1.0f;
}

float blend(float from, float to, float b) { return from + (to - from) * b; }

}  // namespace

ThirdPersonCamera::ThirdPersonCamera(std::filesystem::path file) : path(std::move(file)) {
  std::error_code ec;
  // A missing file is no error: the defaults stay and status remains empty. The error-code form of
  // exists keeps a failed lookup from throwing out of the constructor.
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  try {
    settings = load(path);
  } catch (const std::exception& e) {
    settings = {};
    error = e.what();
    status = error;
  }
}

ThirdPersonSettings ThirdPersonCamera::load(const std::filesystem::path& path) {
  UserFileRead file = read_user_file(path, kMaxBytes);
  if (file.status == UserFileStatus::too_large) throw std::runtime_error("third_person settings too long");
  if (file.status == UserFileStatus::not_regular)
    throw std::runtime_error("third_person settings not a regular file: " + path.string());
  if (file.status != UserFileStatus::read) throw std::runtime_error("cannot read third_person settings: " + path.string());
  const std::string text = std::move(file.text);

  ThirdPersonSettings s;
  std::istringstream lines(text);
  std::string line;
  std::size_t number = 0;
  bool in_section = false;
  while (std::getline(lines, line)) {
    // Blank lines, remarks and other sections count too, so the number in an error message is the
    // line's place in the file.
    if (++number > kMaxLines) throw std::runtime_error("third_person settings too long");
    const std::size_t comment = line.find_first_of("#;");
    if (comment != std::string::npos) line.resize(comment);
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      in_section = line.substr(1, line.size() - 2) == "third_person";
      continue;
    }
    // Keys before the first header or under another section are skipped unread, so even malformed
    // lines there raise nothing.
    if (!in_section) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
      throw std::runtime_error("third_person line " + std::to_string(number) + ": expected key = value");
    const std::string key = trim(std::string_view(line).substr(0, equals));
    const std::string value = trim(std::string_view(line).substr(equals + 1));
    if (key == "enabled") {
      if (value != "0" && value != "1") throw std::runtime_error("third_person enabled must be 0 or 1");
      s.enabled = value == "1" ? 1 : 0;
    } else if (key == "shoulder_side") {
      if (value != "left" && value != "right")
        throw std::runtime_error("third_person shoulder_side must be left or right");
      s.shoulder_left = value == "left";
    } else {
      const FloatKey* found = nullptr;
      for (const FloatKey& k : kFloatKeys)
        if (key == k.name) found = &k;
      if (!found) throw std::runtime_error("unknown third_person setting: " + key);
      // A repeated key overwrites the earlier value, and only the last one meets the range check
      // after the loop.
      s.*(found->member) = parse_float(value, key);
    }
  }
  validate(s);
  return s;
}

void ThirdPersonCamera::validate(const ThirdPersonSettings& s) {
  for (const FloatKey& k : kFloatKeys) {
    const float v = s.*(k.member);
    // The finite test is needed for NaN, for which both range comparisons are false.
    if (!std::isfinite(v) || v < k.low || v > k.high)
      throw std::runtime_error(std::string("third_person ") + k.name + " out of range");
  }
}

std::string ThirdPersonCamera::settings_text(const ThirdPersonSettings& s) {
  std::ostringstream out;
  out << "# ORVEK host camera mod (not original game behaviour). Editable in the main menu.\n";
  out << "[third_person]\n";
  out << "enabled = " << (s.enabled ? 1 : 0) << '\n';
  out << "shoulder_side = " << (s.shoulder_left ? "left" : "right") << '\n';
  // The stream's default precision is six significant digits, so 14.123456 is written as 14.1235
  // and reads back slightly changed.
  for (const FloatKey& k : kFloatKeys) out << k.name << " = " << s.*(k.member) << '\n';
  return out.str();
}

void ThirdPersonCamera::save(const std::filesystem::path& path, const ThirdPersonSettings& s) {
  const std::string text = settings_text(s);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // One temporary name for every save: one killed before its rename leaves a
  // file that the next save takes over, never one more each time.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  try {
    durable_replace(path, temporary, text);
  } catch (const FileWriteError& e) {
    switch (e.step()) {
      case FileWriteStep::open: throw std::runtime_error("cannot save third_person settings");
      case FileWriteStep::replace: throw std::filesystem::filesystem_error("rename", temporary, path, e.code());
      default: throw std::runtime_error("third_person save failed");
    }
  }
}

void ThirdPersonCamera::apply(const ThirdPersonSettings& next, bool save_now) {
  // Comes before any change, so a refused setting leaves the file, the current settings and the
  // smoothing as they were.
  validate(next);
  if (save_now && !path.empty()) {
    try {
      save(path, next);
      status = "Saved";
    } catch (const std::exception&) {
      // A failed save shows only in the status; the new settings still take effect for this run.
      status = "Save failed";
    }
  }
  settings = next;
  valid = false;
  if (on_settings_changed) on_settings_changed(settings);
}

void ThirdPersonCamera::set_enabled(bool on, bool save_now) {
  ThirdPersonSettings next = settings;
  next.enabled = on ? 1 : 0;
  apply(next, save_now);
}

void ThirdPersonCamera::update(const ThirdPersonPose& player, std::uint32_t word, const ThirdPersonRayQuery& query) {
  input = word;
  const bool aiming = ((word >> 8) & 0xFF) != 0;
  const bool finite = std::isfinite(player.x) && std::isfinite(player.y) && std::isfinite(player.z);
  if (!settings.enabled || !(word & 0xFF) || !finite) {
    valid = false;
    // Jumps to the end of the blend while the camera is out of use, so that it comes back in the
    // right framing instead of gliding into it.
    aim_blend = aiming ? 1.0f : 0.0f;
    return;
  }
  const ThirdPersonSettings& s = settings;
  const bool previous = valid;
  // The factor is a full turn in radians divided by 65536, so 0x8000 becomes about 3.1416.
  const float a = static_cast<float>(player.angle) * 9.58738e-5f;
  const RayPoint position{player.x, player.y, player.z};
  if (previous) {
    const float k = aiming ? std::min(2.5f * s.smoothing, 1.0f) : s.smoothing;
    // Squaring applies the smoothing twice per tick. At 0.16 the facing covers 1 - 0.84 * 0.84,
    // about 0.29 of the way; while aiming k is 0.4 and it covers 0.64. Wrapping the difference
    // first makes it turn the short way.
    const float e = (1 - k) * (1 - k);
    facing = wrap(wrap(a - facing) * (1 - e) + facing);
    const float r = 1 - std::min(2 * s.smoothing, 1.0f);
    const float q = r * r;
    smoothed = add(smoothed, scale(sub(position, smoothed), 1 - q));
  } else {
    facing = a;
    smoothed = position;
  }
  // A change between the normal and the aiming framing takes four ticks.
  aim_blend = std::clamp(aim_blend + (aiming ? 0.25f : -0.25f), 0.0f, 1.0f);
  const float b = aim_blend;
  const float h = smoothed.y + s.height + (s.aim_height - s.height) * b;
  float side = s.shoulder + (s.aim_shoulder - s.shoulder) * b;
  if (s.shoulder_left) side = -side;
  const float d = s.distance + (s.aim_distance - s.distance) * b;
  const float sn = std::sin(facing);
  const float cs = std::cos(facing);

  const RayPoint pivot{smoothed.x, h, smoothed.z};
  RayPoint shoulder = add(pivot, {cs * side, 0, -sn * side});
  // The shoulder point is pulled toward the pivot first, because the rays for the eye start from
  // it and should not begin behind a wall.
  shoulder = add(pivot, scale(sub(shoulder, pivot), free_fraction(query, pivot, shoulder, 1.5f)));

  const RayPoint back{sn * d, 2 * (1 - b), cs * d};
  const float f1 = free_fraction(query, shoulder, add(shoulder, back), 2.0f);
  // The more of the way back is blocked, the higher the eye is asked to rise: half free asks for
  // 4.5, a clear way for 0.
  float next_lift = 9 * (1 - f1);
  if (previous) next_lift = lift + kSmoothFollow * (next_lift - lift);
  lift = next_lift;

  const RayPoint raised = add(back, {0, lift, 0});
  float f = free_fraction(query, shoulder, add(shoulder, raised), 2.0f);
  // The smaller value wins, so the camera moves in at once and eases out. From 0.8 a blocked 0.2
  // is taken directly, while from 0.4 a clear 1.0 gives about 0.54.
  if (previous) f = std::min(pull_in + kSmoothFollow * (f - pull_in), f);
  pull_in = f;

  const RayPoint pulled = add(pivot, scale(sub(shoulder, pivot), f));
  // Moving the start point shifts the whole path, so the earlier ray does not cover it and a new
  // one is cast. The result is a share of the shortened path: 0.8 free at f 0.5 gives 0.4 of
  // raised.
  const float k2 = free_fraction(query, pulled, add(pulled, scale(raised, f)), 2.0f) * f;
  eye = add(pulled, scale(raised, k2));
  // Looks 40 units ahead of the player. Taking off half the lift tilts the view down as the eye
  // rises, which keeps the player in the picture.
  target = {pulled.x - 40 * sn, h - (4.5f - 3 * b) - lift / 2, pulled.z - 40 * cs};

  const float dx = eye.x - smoothed.x;
  const float dz = eye.z - smoothed.z;
  // Uses the horizontal distance alone: 4 units or less gives 0.2, 6.5 gives 0.6, and 9 or more
  // gives full opacity.
  float next_fade = std::clamp((std::sqrt(dx * dx + dz * dz) - 4) * 0.8f / 5 + 0.2f, 0.2f, 1.0f);
  if (previous) next_fade = fade + kFadeFollow * (next_fade - fade);
  fade = next_fade;
  valid = true;
}

SceneCamera ThirdPersonCamera::override_camera(const SceneCamera& fixed) const {
  if (!is_active()) return fixed;
  SceneCamera camera = fixed;
  camera.x = eye.x;
  camera.y = eye.y;
  camera.z = eye.z;
  const float dx = target.x - eye.x;
  const float dy = target.y - eye.y;
  const float dz = target.z - eye.z;
  const float pitch = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 10430.378f;
  const float yaw = 0x8000 - std::atan2(dx, dz) * 10430.378f;
  // The mask folds negative angles into the 16-bit circle, so -1000 becomes 64536.
  camera.angle_x = static_cast<std::int32_t>(pitch) & 0xFFFF;
  camera.angle_y = static_cast<std::int32_t>(yaw) & 0xFFFF;
  camera.angle_z = 0;
  camera.distance = 0;
  // Degrees become angle units at 65536 to the turn: 62 degrees gives 11286 after the cut to a
  // whole number.
  const float fov = blend(settings.fov, settings.aim_fov, aim_blend) * 182.04445f;
  camera.fov = std::clamp(static_cast<std::int32_t>(fov), 1, 32767);
  std::fill(std::begin(camera.object_mask), std::end(camera.object_mask), 0u);
  return camera;
}

std::uint32_t fade_player_draw_items(std::vector<SceneTriangle>& items, std::size_t first, float opacity) {
  std::uint32_t last_alpha = 255;
  // Written as a negation so that a NaN opacity also leaves the triangles alone.
  if (!(opacity < 1.0f) || first >= items.size()) return last_alpha;
  // Fixed before the loop appends anything, so the copies are not faded or copied again.
  const std::size_t end = items.size();
  items.reserve(end + (end - first));
  for (std::size_t i = first; i < end; ++i) {
    if (items[i].depth_write && items[i].blend_mode != 1) {
      // Taken before the original is changed, so that the copy keeps its geometry but writes depth
      // as an opaque triangle.
      SceneTriangle copy = items[i];
      copy.depth_only = 1;
      copy.color |= 0xFF000000u;
      copy.blend_mode = 0;
      items.push_back(copy);
    }
    SceneTriangle& item = items[i];
    std::uint32_t base = item.color >> 24;
    if (item.blend_mode == 0) {
      item.blend_mode = 2;
      // The stored alpha of a mode 0 triangle is ignored and counts as full; the others scale the
      // alpha they have. At opacity 0.5, 255 becomes 128 and a blended 128 becomes 64.
      base = 255;
    }
    last_alpha = static_cast<std::uint32_t>(static_cast<float>(base) * std::max(opacity, 0.0f) + 0.5f);
    item.color = (item.color & 0x00FFFFFFu) | (std::min(last_alpha, 255u) << 24);
  }
  return last_alpha;
}

}  // namespace orvek
