/*
 * Walks or turns the player toward given points by writing the control input, one step at a time.
 * start_control_route builds the route from a command's words, control_route_step then steers by
 * it, and the route ends through finish_control_route or stop_control_route. They share
 * host.control.route, while check_route_danger can end a route early and control_enemy_near looks
 * for enemies without needing one.
 */
#include "runtime/control_route.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "events/event_flags.h"
#include "runtime/control_script.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/small_steps.h"
#include "world/collision_primitives.h"

namespace orvek {

namespace {

constexpr std::uint32_t kRouteEventRunning = 0x4;  // bank 5: an event holds the player
constexpr std::uint32_t kRouteCbHold = 0x4;        // bank 10: the room's scripts hold the player
constexpr float kWaypointRadius = 3.0f;
constexpr std::int32_t kFacedError = 700;          // angle units counted as facing
constexpr std::int32_t kWalkError = 0x2000;        // 45 degrees: walk only when facing closer
constexpr std::uint32_t kNoProgressSteps = 46;
constexpr std::uint32_t kStallSteps = 8;

// A word that is wholly a finite number.
bool route_number(const std::string& word, float& out) {
  // For an empty word strtof stops where it started, which is also the word's end, so the test
  // below would accept it as 0.
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(word.c_str(), &end);
  // Trailing text such as "12x" fails the end test; "nan", "inf" and overflowing numbers fail the
  // finite test.
  if (end != word.c_str() + word.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

std::uint32_t route_bank_word(const Host& host, std::uint32_t bank) {
  return host.event_vm ? host.event_vm->flags.word0(bank) : 0;
}

void route_release_input(ControlInput& input) {
  input.forward = input.turn = 0;
  input.run = 0;
}

ControlRoutePoint route_player_position(const Host& host) { return {host.player_spawn.x, host.player_spawn.z}; }

// The walk turns into a turn toward the face point.
void route_face_at_end(ControlState& c) {
  // With moves off, the next step takes the facing branch of control_route_step, which finishes
  // the route once the angle is close enough.
  c.route.moves = false;
  c.route.target = c.route.face;
  c.route.face_at_end = false;
  route_release_input(c.input);
}

}  // namespace

// Needs at least the command word. The route is built in a local and stored last, so a bad option
// throws while the route already running stays as it was.
void start_control_route(Host& host, const std::vector<std::string>& words) {
  const std::string& command = words.front();
  std::vector<ControlRoutePoint> points;
  std::size_t at = 1;
  // goto and face take one point; route takes points while two more words
  // read as one.
  while (at + 1 < words.size()) {
    ControlRoutePoint p;
    // A lone number is left for the option loop: "route 1 2 3 run" takes the point 1 2, then
    // throws on the unknown option 3.
    if (!route_number(words[at], p.x) || !route_number(words[at + 1], p.z)) break;
    points.push_back(p);
    at += 2;
    if (command != "route") break;
  }
  if (points.empty()) throw std::runtime_error(command + " needs x z");

  ControlRoute r;
  r.active = true;
  r.moves = command != "face";
  r.target = points.front();
  r.queue.assign(points.begin() + 1, points.end());
  r.status = "moving";
  r.room = host.room_index;
  r.event_at_start = (route_bank_word(host, kStFlg) & kRouteEventRunning) != 0;
  r.last_position = route_player_position(host);

  auto unknown = [&](const std::string& word) { return std::runtime_error(command + ": unknown option " + word); };
  while (at < words.size()) {
    const std::string& option = words[at++];
    if (option == "run") {
      r.runs = true;
    } else if (option == "stop" || option == "danger" || option == "near") {
      float value = 0;
      if (at >= words.size() || !route_number(words[at], value)) throw unknown(option);
      ++at;
      (option == "stop" ? r.stop_distance : option == "danger" ? r.danger_distance : r.near_distance) = value;
    } else if (option == "face") {
      if (at + 1 >= words.size() || !route_number(words[at], r.face.x) || !route_number(words[at + 1], r.face.z))
        throw unknown(option);
      at += 2;
      r.face_at_end = true;
    } else if (option == "then") {
      if (at >= words.size()) throw unknown(option);
      // Takes every word left, so this option must come last; a "run" after it belongs to the
      // follow-up command, not to the route.
      for (; at < words.size(); ++at) r.then_command += (r.then_command.empty() ? "" : " ") + words[at];
    } else {
      throw unknown(option);
    }
  }
  host.control.route = std::move(r);
}

// Drops the follow-up command without running it, unlike a successful finish_control_route.
void stop_control_route(ControlState& c, const char* status) {
  ControlRoute& r = c.route;
  r.active = false;
  r.face_at_end = false;
  r.queue.clear();
  r.then_command.clear();
  r.status = status;
  route_release_input(c.input);
}

void finish_control_route(Host& host, bool success) {
  ControlState& c = host.control;
  ControlRoute& r = c.route;
  r.active = false;
  r.face_at_end = false;
  r.queue.clear();
  route_release_input(c.input);
  r.status = !success ? "stalled" : r.arrived_near ? "arrived_near" : "arrived";
  // Moved out first, so a follow-up command that starts a new route can replace this one without
  // destroying the text being run.
  const std::string then = std::move(r.then_command);
  r.then_command.clear();
  if (then.empty()) return;
  if (!success) {
    std::cerr << "Control: route stalled at " << host.player_spawn.x << ' ' << host.player_spawn.z
              << ", then dropped\n";
    return;
  }
  try {
    run_control_command(host, then);
  } catch (const std::exception& e) {
    std::cerr << "Control: " << e.what() << '\n';
  }
}

// The order of the checks matters: lasting interruptions end the route, an event may pause it, and
// open windows or a pause only hold it. Steering comes after all of them.
void control_route_step(Host& host) {
  ControlState& c = host.control;
  ControlRoute& r = c.route;
  if (!r.active) return;
  const bool game_over = host.game_over && host.game_over->is_active();
  if (game_over || host.door_active) {
    stop_control_route(c, "interrupted");
    return;
  }
  const bool movie = host.movie && host.movie->playing;
  if (route_bank_word(host, kStFlg) & kRouteEventRunning) {
    // A route started during an event waits for its end; an event that
    // starts under a walking route ends it.
    if (r.event_at_start && !movie && host.room_index == r.room) {
      route_release_input(c.input);
    } else {
      stop_control_route(c, "interrupted");
    }
    return;
  }
  // The wait is granted once: after the first event has ended, a second one interrupts the route.
  r.event_at_start = false;
  if (movie || host.room_index != r.room) {
    stop_control_route(c, "interrupted");
    return;
  }
  const bool debug_open = host.debug_menu && host.debug_menu->open;
  if (host.status_open() || host.message_window.open || host.tick_state.pause || !host.game_running() ||
      debug_open || (route_bank_word(host, kCbFlg) & kRouteCbHold)) {
    // The route stays active and its stall counters stand still, so a long pause does not count as
    // being stuck.
    route_release_input(c.input);
    return;
  }

  const ControlRoutePoint p = route_player_position(host);
  const double dx = static_cast<double>(r.target.x) - p.x, dz = static_cast<double>(r.target.z) - p.z;
  const double dist = std::hypot(dx, dz);
  // A full circle is 65536 units. A target straight toward smaller z gives 0, one straight toward
  // smaller x gives 16384.
  const std::int64_t heading = static_cast<std::int64_t>(std::round(std::atan2(-dx, -dz) * 65536.0 / 6.28318530717958));
  // Wraps the difference so that d lies in -0x8000..0x7fff; the second remainder is needed because
  // the first can be negative. Heading 0x100 with player angle 0xff00 gives turn 0x8200 and d
  // 0x200, a short turn across zero instead of nearly a full circle.
  const std::int64_t turn = (((heading - spawn_angle(host.player_spawn) + 0x8000) % 0x10000) + 0x10000) % 0x10000;
  const std::int64_t d = turn - 0x8000;

  if (!r.moves) {
    if (std::llabs(d) <= kFacedError) {
      finish_control_route(host, true);
      return;
    }
  } else {
    const double radius = r.queue.empty() ? r.stop_distance : kWaypointRadius;
    if (dist <= radius) {
      if (!r.queue.empty()) {
        r.target = r.queue.front();
        r.queue.pop_front();
        // The next point is usually farther away than the last best distance, so keeping that
        // value would count good steps as no progress.
        r.best_distance = 1e9f;
        r.no_progress = 0;
      } else if (r.face_at_end) {
        route_face_at_end(c);
      } else {
        finish_control_route(host, true);
      }
      return;
    }
    const bool still = std::hypot(p.x - r.last_position.x, p.z - r.last_position.z) < 0.01;
    // Input still holds the previous step's order here, so a stall means forward was asked for and
    // the player moved less than 0.01.
    r.stall_ticks = c.input.forward > 0 && still ? r.stall_ticks + 1 : 0;
    r.last_position = p;
    // Measured against the best distance so far, not the last one, so walking back and forth does
    // not count as progress. Steps spent turning on the spot count against the route too.
    if (dist < static_cast<double>(r.best_distance) - 0.05) {
      r.best_distance = static_cast<float>(dist);
      r.no_progress = 0;
    } else {
      ++r.no_progress;
    }
    const bool near = r.queue.empty() && r.near_distance > 0 && dist <= r.near_distance;
    // Within near_distance of the last point, 8 blocked steps are enough to accept the place;
    // elsewhere the route fails after 46 steps without progress.
    if (r.no_progress >= kNoProgressSteps || (near && r.stall_ticks >= kStallSteps)) {
      if (!near) {
        finish_control_route(host, false);
      } else {
        // Set before finishing, because finish_control_route reads it to choose the status.
        r.arrived_near = true;
        if (r.face_at_end)
          route_face_at_end(c);
        else
          finish_control_route(host, true);
      }
      return;
    }
  }

  // Steering.
  ControlInput& in = c.input;
  in.turn = std::llabs(d) <= kFacedError ? 0 : turn > 0x8000 ? -1 : 1;
  // Walking and turning overlap: d of 0x1000 does both, while 0x3000 turns on the spot until the
  // error falls to 0x2000.
  in.forward = r.moves && std::llabs(d) <= kWalkError ? 1 : 0;
  // Running stops within 3 units of the last point but carries on through the waypoints before it.
  in.run = r.runs && in.forward && !(r.queue.empty() && dist < kWaypointRadius) ? 1 : 0;
  if (in.forward) in.pad |= 0x21;
  if (in.turn < 0) in.pad |= 0x4;
  if (in.turn > 0) in.pad |= 0x8;
}

void check_route_danger(Host& host) {
  ControlRoute& r = host.control.route;
  if (!r.active || r.danger_distance <= 0 || !host.world) return;
  const World& world = *host.world;
  const SceneSpawn& p = host.player_spawn;
  const NJS_VECTOR eye{p.x, p.y + 12.5f, p.z};
  bool found = false;
  for (std::uint32_t i = 0; i < 128 && !found; ++i) {
    const WorldEntity* e = world.find_entity(kEntityCharacter, i);
    if (!e || !live_target(*e, kEntityCharacter)) continue;
    const float dx = e->position.x - p.x, dz = e->position.z - p.z;
    // Height is left out of the distance; only x and z count.
    if (std::hypot(dx, dz) > r.danger_distance) continue;
    const NJS_VECTOR body{e->position.x, e->position.y + 12.5f, e->position.z};
    // A character counts only if no wall cuts the thin line between points 12.5 above the player
    // and above it, so one behind a wall does not stop the route.
    found = !world.check_wall_sphere(Capsule{eye, body, 0.1f}, 0x400);
  }
  const bool newly = found && r.danger_seen == 0;
  r.danger_seen = found ? 1 : 0;
  if (newly) stop_control_route(host.control, "danger");
}

// Unlike check_route_danger, this ignores walls: a live character within auto_distance counts even
// when hidden. While a movie, window or event holds the game the answer is false.
bool control_enemy_near(const Host& host) {
  if (!host.world) return false;
  const bool held = (host.movie && host.movie->playing) || host.status_open() || host.message_window.open ||
                    (route_bank_word(host, kStFlg) & kRouteEventRunning);
  if (held) return false;
  const SceneSpawn& p = host.player_spawn;
  const float d = host.control.auto_distance;
  for (std::uint32_t i = 0; i < 128; ++i) {
    const WorldEntity* e = host.world->find_entity(kEntityCharacter, i);
    if (!e || !live_target(*e, kEntityCharacter)) continue;
    const float dx = e->position.x - p.x, dz = e->position.z - p.z;
    if (dx * dx + dz * dz < d * d) return true;
  }
  return false;
}

}  // namespace orvek
