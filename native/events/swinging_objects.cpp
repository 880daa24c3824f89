/*
 * Runs a small state machine for each examined room object, keyed by object number in the world's
 * program map. The examine check creates or reuses an entry, and the world's tick copies the
 * object's state into it, steps it, and writes the result back. An entry lives only while its
 * object exists and keeps the swinging type.
 */
#include "events/swinging_objects.h"

#include <cmath>
#include <string>

#include "assets/angles.h"
#include "sound/sound_requests.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kSwingStep = 384;
constexpr std::int32_t kSwingEnd = 15360;
constexpr float kSwingDegrees = 80.0f;

}  // namespace

std::int32_t room_object_type(const WorldEntity& object) { return object.variant & 0xFF; }

void set_room_object_type(WorldEntity& object, std::int32_t type) {
  // Only the low byte changes: variant 0x1205 with type 100 becomes 0x1264.
  object.variant = (object.variant & ~0xFF) | (type & 0xFF);
}

void object100_step(Object100Program& p, std::uint32_t& cb_flg, std::uint32_t& bank14,
                    std::vector<std::uint32_t>& sounds) {
  switch (p.mode) {
    case 0:
      p.mode = 1;
      p.phase = 0;
      sounds.push_back(kSwingSound);
      [[fallthrough]];
    case 1:
      p.phase += kSwingStep;
      p.value = -static_cast<std::int32_t>(std::trunc(angle_sin(p.phase) * kSwingDegrees * kDegreesToAngle));
      // The test follows the increment, so phase 15360 on step 40 continues and 15744 on step 41
      // ends the swing.
      if (p.phase > kSwingEnd) p.mode = 2;
      break;
    case 2:
      cb_flg |= 0x40000u;
      p.mode = 3;
      break;
    case 3:
      bank14 &= ~0x10000u;
      p.value = 0;
      // Clearing the type makes the caller write type 0 to the object and erase this program.
      p.type = 0;
      break;
    default:
      break;
  }
}

bool gkCheckExmAtariObj(World& world, std::uint32_t n) {
  WorldEntity* object = world.find_entity(kEntityObject, n);
  if (!object) {
    world.report("gkCheckExmAtari: obwp[" + std::to_string(n) + "] ausserhalb rom->obj_n");
    return false;
  }
  if (!(object->object_flags & 1u)) return false;
  set_room_object_type(*object, kSwingingObjectType);
  Object100Program& program = world.type100_programs[n];  // a new one starts at mode 0, phase 0
  program.type = kSwingingObjectType;
  program.value = object->state_word;
  return true;
}

void World::run_type100_objects(std::uint32_t& cb_flg, std::uint32_t& bank14, SoundRequests* sound_requests) {
  if (!(static_cast<std::uint32_t>(sp_flags) & 0x4u)) return;
  std::vector<std::uint32_t> sounds;
  for (auto it = type100_programs.begin(); it != type100_programs.end();) {
    WorldEntity* object = find_entity(kEntityObject, it->first);
    if (!object || room_object_type(*object) != kSwingingObjectType) {
      it = type100_programs.erase(it);
      continue;
    }
    // An inactive object keeps its program, which resumes at the same mode and phase.
    if (!(object->object_flags & 1u)) {
      ++it;
      continue;
    }
    Object100Program& program = it->second;
    program.value = object->state_word;
    // The vector is shared by the loop, so without clearing, one object's sound would replay for
    // the next.
    sounds.clear();
    object100_step(program, cb_flg, bank14, sounds);
    object->state_word = program.value;
    set_room_object_type(*object, program.type);
    if (sound_requests) {
      for (std::uint32_t word : sounds) sound_requests->sound_play_system_midi(word);
    }
    if (program.type != kSwingingObjectType) {
      it = type100_programs.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orvek
