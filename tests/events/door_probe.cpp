// Runs door sequences for the Python cross-check (doorref.py). One request per
// line on stdin, words in hex:
//   table                      prints the sine table the procedures use
//   light A P T v..            lights T triangles as the door draw does: ambient
//                              r, g, b; three light points of 9 words (enabled,
//                              colour, position, near, far); then per triangle
//                              three vertices of position and normal (18
//                              floats); prints each vertex's light r, g, b and
//                              each triangle's lit and gouraud flags
//   death T                    the game-over screen's death mesh: the texture
//                              coordinates (256 u, then 256 v), then after
//                              each of T ticks of the death scene the mesh
//                              positions, rings and drips (256 x 9 floats),
//                              swirl, depth and drip rate
//   run F N T K n0..nK-1 L p0..  request flags F, node count N, T ticks, K
//                              node words (8 per node: eval flags, model
//                              word, x, y, z, angles x, y, z), a parameter
//                              section of L bytes given as ceil(L / 4) words
// A run prints "error <text>" when the section is refused, else one line per
// tick with the work's words after that tick (in the order of state() in
// doorref.py: the work, then the model's nodes and two spare entries, all 64
// entries on the last tick); like the transition's step, the shake's request
// counts are zeroed after each tick.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "events/door_transition.h"
#include "events/door_work.h"
#include "events/event_vm.h"
#include "events/game_over_screen.h"
#include "fixtures/event_script.h"
#include "sound/sound_requests.h"
#include "fixtures/probe_words.h"

namespace {

using namespace orvek;
using Words = fixtures::ProbeWords;

int camera_type(const DoorWork& work) {
  for (int t = 1; t <= 7; ++t)
    if (work.camera_handler == door_camera_handler(t)) return t;
  return 0;
}

void put_state(Words& w, const DoorWork& work, const std::uint8_t* params, int shown_nodes) {
  w.put(work.status);
  w.put(work.time);
  w.put(work.fade_state);
  w.put(work.fade_timer);
  w.put(work.fade_color);
  w.put(work.fade_rate);
  w.put(work.camera_state);
  w.put(work.camera_timer);
  w.put(work.camera_timer2);
  w.put(camera_type(work));
  w.put(static_cast<std::int32_t>(work.camera_params - params));
  w.put(work.camera_position);
  w.put(work.camera_saved);
  for (std::int32_t a : work.camera_angles) w.put(a);
  w.put(work.camera_speed);
  w.put(work.orbit_a);
  w.put(work.orbit_b);
  w.put(work.orbit_distance);
  w.put(work.ease_t1);
  w.put(work.ease_t2);
  w.put(work.ease_rate1);
  w.put(work.ease_rate2);
  w.put(work.motion_state);
  w.put(work.motion_timer);
  w.put(work.motion_count_a);
  w.put(work.motion_count_b);
  w.put(work.motion_a);
  w.put(work.motion_b);
  w.put(work.motion_speed);
  w.put(work.motion_radius);
  w.put(work.motion_distance);
  w.put(work.light_state);
  w.put(work.flicker_state);
  w.put(work.light_on);
  for (float v : work.ambient_offset) w.put(v);
  for (float v : work.light_rate) w.put(v);
  for (float v : work.ambient) w.put(v);
  for (const DoorLight& p : work.points) {
    w.put(p.enabled);
    for (float v : p.color) w.put(v);
    for (float v : p.position) w.put(v);
    for (float v : p.range) w.put(v);
  }
  w.put(work.shake_state);
  w.put(work.shake_timer);
  w.put(work.shake_repeats);
  w.put(work.shake_sounds);
  w.put(work.shake_sound);
  w.put(work.shake_vibrations);
  w.put(work.vibration_kind);
  w.put(work.vibration_pattern);
  for (int i = 0; i < shown_nodes; ++i) {
    const DoorNode& n = work.nodes[i];
    w.put(n.eval_flags);
    w.put(n.model_word);
    w.put(n.x);
    w.put(n.y);
    w.put(n.z);
    w.put(n.angle_x);
    w.put(n.angle_y);
    w.put(n.angle_z);
  }
}

void print(const std::vector<std::uint32_t>& words) {
  std::string line;
  char hex[16];
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::snprintf(hex, sizeof hex, i ? " %x" : "%x", words[i]);
    line += hex;
  }
  std::cout << line << '\n';
}

void run(Words& in) {
  const std::uint32_t flags = in.word();
  const std::int32_t node_count = in.i();
  const std::uint32_t ticks = in.word();
  const std::uint32_t node_words = in.word();
  std::vector<DoorNode> nodes(64);
  if (node_count > 64) nodes.resize(node_count);
  for (std::uint32_t k = 0; k < node_words / 8 && k < nodes.size(); ++k) {
    DoorNode& n = nodes[k];
    n.eval_flags = in.word();
    n.model_word = in.word();
    n.x = in.f();
    n.y = in.f();
    n.z = in.f();
    n.angle_x = in.i();
    n.angle_y = in.i();
    n.angle_z = in.i();
  }
  const std::uint32_t length = in.word();
  std::vector<std::uint8_t> params(length);
  for (std::uint32_t i = 0; i < length; i += 4) {
    const std::uint32_t word = in.word();
    for (std::uint32_t b = 0; b < 4 && i + b < length; ++b) params[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  DoorWork work;
  try {
    const DoorVariant variant = door_parameter_variant(params.data(), params.size(), flags);
    door_check_motion_nodes(variant, node_count);
    door_work_start(work, flags, nodes.data(), node_count, params.data(), params.size(), variant);
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << '\n';
    return;
  }
  for (std::uint32_t t = 0; t < ticks; ++t) {
    door_work_tick(work);
    Words out;
    // The model's nodes and a few spares every tick; all 64 entries on the last.
    const int shown = t + 1 == ticks ? 64 : std::min(64, std::max(node_count, 4) + 2);
    put_state(out, work, params.data(), shown);
    print(out.out);
    work.shake_sounds = 0;
    work.shake_vibrations = 0;
  }
}

void light(Words& in) {
  DoorTransition door;
  door.work.light_on = 1;
  for (float& a : door.work.ambient) a = in.f();
  for (DoorLight& p : door.work.points) {
    p.enabled = in.i();
    for (float& c : p.color) c = in.f();
    for (float& c : p.position) c = in.f();
    for (float& c : p.range) c = in.f();
  }
  Scene scene;
  scene.triangles.resize(in.word());
  for (SceneTriangle& t : scene.triangles) {
    for (SceneVertex& v : t.v) {
      v.x = in.f();
      v.y = in.f();
      v.z = in.f();
      v.nx = in.f();
      v.ny = in.f();
      v.nz = in.f();
    }
  }
  door.light_scene(scene);
  Words out;
  for (const SceneTriangle& t : scene.triangles) {
    for (const SceneVertex& v : t.v) {
      out.put(v.light_r);
      out.put(v.light_g);
      out.put(v.light_b);
    }
    out.put(std::uint32_t(t.lit) | std::uint32_t(t.gouraud) << 8);
  }
  print(out.out);
}

void death(Words& in) {
  const std::uint32_t ticks = in.word();
  ItemWork game;
  MessageWindow window;
  EventVm events(fixtures::event_room({}), &game, &window);
  UnbuiltSound sound;
  GameOverScreen screen("/nonexistent/data", "");
  screen.start(0, 0, 0, 0, nullptr);
  while (screen.phase() != kGameOverDeathScene) screen.update(0, events, sound);
  const GameOverState& s = screen.state();
  Words table;
  for (std::int32_t u : s.warp_u) table.put(u);
  for (std::int32_t v : s.warp_v) table.put(v);
  print(table.out);
  for (std::uint32_t t = 0; t < ticks; ++t) {
    screen.update(0, events, sound);
    Words out;
    for (const auto* mesh : {&s.mesh_positions, &s.mesh_rings, &s.mesh_drips}) {
      for (const DeathMeshVector& v : *mesh) {
        out.put(v.x);
        out.put(v.y);
        out.put(v.z);
      }
    }
    out.put(s.swirl);
    out.put(s.mesh_depth);
    out.put(s.drip_rate);
    print(out.out);
  }
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream text(line);
    std::string op;
    text >> op;
    Words in;
    std::string word;
    while (text >> word) in.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    if (op == "table") {
      Words out;
      for (float v : sine_table) out.put(v);
      print(out.out);
    } else if (op == "death") {
      death(in);
    } else if (op == "light") {
      light(in);
    } else if (op == "run") {
      run(in);
    } else {
      std::cout << "?\n";
    }
  }
  return 0;
}
