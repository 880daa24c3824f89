#pragma once
// One double of the enemy service tables for every enemy test: the work's
// ORVEK_ENEMY_SERVICES and the shared ORVEK_ZONZON_SERVICES, filled with
// recording and scripted entries. A test takes slots away one by one by
// nulling them (`d.work.enemy_se = nullptr`) and reads what was called from
// the double's records. Only one double is alive at a time: its entries are
// plain functions that find it through a process-wide pointer.
//
// Construction resets the process-wide state the routines read (the shared
// table binding, the console generator's seed); destruction unbinds.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "assets/vector.h"
#include "bridge/enemy_services.h"
#include "bridge/zonzon_services.h"
#include "enemies/enemy_player.h"

namespace enemy_test {

struct SoundCall {
  std::int32_t bank;
  orvek::NJS_VECTOR position;
  std::int32_t sound;
  std::int32_t extra;  // -1 for requests without an extra word
  bool operator==(const SoundCall& o) const {
    return bank == o.bank && position.x == o.position.x && position.y == o.position.y &&
           position.z == o.position.z && sound == o.sound && extra == o.extra;
  }
};

struct MotionCall {
  const ORVEK_ENEMY_WORK* work;
  std::int32_t step;
  std::int32_t mode;
  bool operator==(const MotionCall&) const = default;
};

struct EffectCall {
  std::int32_t slot;  // the table slot that was called
  orvek::NJS_VECTOR point;
};

// A node of the small skeleton: its local position and z-x-y angles.
struct NodePose {
  orvek::NJS_VECTOR position;
  std::int32_t angles[3];
};

// An axis-aligned box wall (min and max corners) and the type the wall-type
// slot answers for it.
struct BoxWall {
  orvek::NJS_VECTOR lo, hi;
  std::int32_t type = 1;
};

// The player's hit fields as the shared table reads and writes them.
struct PlayerHit {
  std::int32_t joint;
  orvek::NJS_VECTOR direction, position;
  bool operator==(const PlayerHit& o) const {
    return joint == o.joint && direction.x == o.direction.x && direction.y == o.direction.y &&
           direction.z == o.direction.z && position.x == o.position.x && position.y == o.position.y &&
           position.z == o.position.z;
  }
};

// A full effect request (shared slot 3): the 48-byte request, the point
// (when one was handed over), the owner and the joint.
struct EffectRequest {
  std::uint8_t set[48];
  bool has_point;
  orvek::NJS_VECTOR point;
  ORVEK_ENEMY_REF owner;
  std::int32_t joint;
};

// Extra fields written to an effect slot (shared slot 4).
struct EffectFields {
  std::int32_t slot;
  std::uint8_t fields[64];
};

// A particle request: slot 6 (colour b 0) or slot 7.
struct ParticleRequest {
  std::int32_t table_slot;
  ORVEK_ENEMY_REF owner;
  std::int32_t value;
  orvek::NJS_VECTOR at, direction;
  std::uint32_t colour_a, colour_b;
  std::int32_t type;
};

// The player's push view: position, body centre offset, radius, flg, stflg.
struct PlayerPushView {
  float position[3];
  float offset[3];
  float radius;
  std::uint32_t flg;
  std::uint32_t stflg;
};

class ServiceDouble {
 public:
  ServiceDouble();
  ~ServiceDouble();
  ServiceDouble(const ServiceDouble&) = delete;
  ServiceDouble& operator=(const ServiceDouble&) = delete;

  ORVEK_ENEMY_SERVICES work{};
  ORVEK_ZONZON_SERVICES shared{};

  // Binds `shared` as the current shared table (done by the constructor);
  // unbind() clears the binding.
  void bind();
  void unbind();

  // What the family rigs share: the work's list slots read `list`, its
  // allocation slot hands out zeroed records of at most `record_bytes` kept
  // in `records`, and its player write is counted as shared slot 29's is.
  void serve_family_rig(std::uint32_t record_bytes);

  // Records.
  std::vector<std::string> work_reports;    // through work slot 0, in order
  std::vector<std::string> shared_reports;  // through shared slot 0, in order
  std::vector<SoundCall> sounds;            // work slots 15 and 16, shared slot 19
  std::vector<std::int32_t> voices;         // work slot 18 and shared slot 18
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;  // shared slot 17
  std::vector<EffectCall> effects;          // shared slots 3, 6, 7
  std::vector<MotionCall> motions;          // work slot 23
  std::vector<const ORVEK_ENEMY_WORK*> models;  // work slot 24
  std::int32_t player_writes = 0;           // shared slot 29

  // Scripted answers.
  float floor_heights[32] = {};
  std::int32_t object_count = 0;
  std::uint32_t player_flags = 0;           // work slot 76 points here
  std::int32_t current_slot = 0;            // work slot 34 (the enemy sound bank)
  std::deque<std::int32_t> randoms;         // work slot 1; 0 when empty
  ORVEK_ENEMY_PLAYER player{};              // shared slots 28 and 29
  bool player_present = true;
  std::vector<NodePose> skeleton;           // shared slot 8; a node past it fails
  std::vector<orvek::NJS_VECTOR> root_keys; // work slot 28, by frame for any motion; past it fails
  std::vector<BoxWall> walls;               // work slot 2
  std::vector<ORVEK_WALL> floors;           // shared slots 34 and 35
  std::int32_t motion_result = 0;           // what work slot 23 answers
  std::vector<orvek::NJS_VECTOR> work_joints;    // work slot 25: identity matrices at these points
  std::vector<orvek::NJS_VECTOR> player_joints;  // shared slots 24 and 27, the same way
  ORVEK_ENEMY_CAPSULE player_capsule{};     // shared slot 22
  PlayerHit player_hit{};                   // shared slot 26 reads it
  std::vector<PlayerHit> player_hit_writes; // shared slot 25
  std::vector<ORVEK_ENEMY_WORK*> list;      // shared slots 38 and 39
  std::int32_t player_entry = -1;           // shared slot 40 answers 1 on this call (0-based)
  std::int32_t player_entry_calls = 0;
  PlayerPushView player_view{};             // shared slot 41
  bool player_view_ok = true;
  std::vector<std::uint32_t> player_marks;  // shared slot 42
  std::uint32_t pad = 0;                    // shared slot 15
  float step_raise = 0;                     // shared slot 12 lifts the work by this much
  std::int32_t step_raises = 0;
  std::int32_t wall_pushes = 0;             // work slot 55 calls
  std::vector<orvek::NJS_VECTOR> extended_from;  // work slot 3: the from point of each call
  std::uint32_t record_bytes = 0;                // serve_family_rig: the largest record
  std::deque<std::vector<std::uint8_t>> records; // serve_family_rig: the records handed out
  std::vector<EffectRequest> effect_requests;    // shared slot 3, in order
  std::int32_t refused_effects = 0;              // the first n requests answer -1
  std::vector<EffectFields> effect_fields;       // shared slot 4
  std::vector<ParticleRequest> particle_requests;  // shared slots 6 and 7
  std::int32_t player_character = 0;        // shared slot 23
  std::int32_t player_way = 0;              // shared slot 21
  std::vector<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>> erased_arrows;  // shared slot 5
  bool water_found = true;                  // shared slot 11 answers (x, water_y, z)
  float water_y = 0;

  // All reports of both routes, in order of arrival.
  std::vector<std::string> all_reports() const;

  static ServiceDouble* current;
};

// The distinct texts reported through the work's table.
inline std::set<std::string> reported(const ServiceDouble& d) {
  return {d.work_reports.begin(), d.work_reports.end()};
}

}  // namespace enemy_test
