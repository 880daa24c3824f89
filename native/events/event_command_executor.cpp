// The World's command executor: the one entry point through which the
// room's event interpreter changes the world. It selects the task's record,
// writes the owner trace when asked to, and hands the command to the family
// that owns its code.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "events/event_command_families.h"
#include "world/frame_snapshot.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kOwnerMotionModes = 103;  // motion modes of an npc owner
constexpr std::uint32_t kOwnerControl = 105;      // placement, keys, flags and motions of the owner

// The families of the command table.
enum class Family : std::uint8_t {
  none,        // not a world command: refused
  nothing,     // a world command with nothing to do
  placement,   // the owner control command: placement, keys, nodes and motions
  owner,       // owner binding and offset, enemy forwarding, host requests
  entity,      // single-word entity states
  scenery,     // walls, floors, lights, key frames, back colour
  effect,      // effects by id, effect slot edits
  camera,      // event cameras, room cuts, the eye camera hand-back
  motion,      // motion modes, holds, pauses and looping steps
  sound,       // music, voices, sound effects and background sounds
};

// Every code the executor knows, with its family; the attachment codes are
// looked up in their own table first.
constexpr std::array<Family, 256> command_families() {
  std::array<Family, 256> table{};
  table[kOwnerControl] = Family::placement;
  table[197] = Family::nothing;
  for (std::uint8_t code : {100, 101, 102, 104, 125, 152, 158, 159, 181, 195}) table[code] = Family::owner;
  for (std::uint8_t code : {32,  36,  59,  60,  61,  62,  63,  64,  65,  66,  79,  85,  108, 111, 126,
                            128, 132, 133, 142, 143, 144, 154, 157, 165, 175, 204, 208})
    table[code] = Family::entity;
  for (std::uint8_t code : {10, 12, 53, 54, 68, 75, 76, 91, 115, 116, 120, 123, 124, 168, 169, 171, 185, 186, 187})
    table[code] = Family::scenery;
  for (std::uint8_t code : {19, 41, 42, 130, 206}) table[code] = Family::camera;
  for (std::uint8_t code : {44,  47,  67,  73,  74,  78,  86,  88,  90,  107, 109, 110, 112, 113,
                            136, 145, 150, 151, 162, 170, 173, 176, 192, 200, 202, 209, 210})
    table[code] = Family::effect;
  for (std::uint8_t code : {43, 45, 48, 80, 103, 156}) table[code] = Family::motion;
  for (std::uint8_t code : {21,  22,  23,  24,  25,  26,  28,  29,  69,  72,  117, 118, 119, 121,
                            122, 127, 134, 135, 139, 146, 147, 148, 149, 166, 167, 182, 196, 212})
    table[code] = Family::sound;
  return table;
}

constexpr std::array<Family, 256> kFamilies = command_families();

// The world commands: 124 codes with a family beside the eight attachment codes.
constexpr std::size_t family_count() {
  std::size_t n = 0;
  for (const Family family : kFamilies) n += family != Family::none ? 1 : 0;
  return n;
}
static_assert(family_count() == 124, "a world command code without its family");

// Target kind and attached kind of each attachment code.
using AttachmentKinds = std::pair<std::uint32_t, std::uint32_t>;

const std::map<std::uint32_t, AttachmentKinds>& attachment_table() {
  static const std::map<std::uint32_t, AttachmentKinds> table = {
      {50, {kEntityCharacter, kEntityObject}}, {52, {kEntityPlayer, kEntityObject}},
      {81, {kEntityObject, kEntityCharacter}}, {82, {kEntityObject, kEntityItem}},
      {83, {kEntityCharacter, kEntityItem}},   {84, {kEntityCharacter, kEntityCharacter}},
      {89, {kEntityObject, kEntityObject}},    {163, {kEntityPlayer, kEntityItem}},
  };
  return table;
}

// Whether this command is one the owner trace follows: the motion commands
// of an npc owner.
bool traced_command(const EventCommand& command, const EventTaskWorld& task) {
  if (task.owner_kind != static_cast<std::int32_t>(kEntityCharacter)) return false;
  if (command.code == kOwnerMotionModes) return true;
  if (command.code != kOwnerControl || command.bytes.size() < 2) return false;
  const std::uint8_t selector = command.bytes[1];
  return selector == 24 || selector == 25 || selector == 34;
}

// One "EVOWNER" line on the error stream: the command's place and bytes and,
// when the owner exists, its work's motion state.
void write_owner_trace(const World& world, const EventCommand& command, const EventTaskWorld& task) {
  std::string line = "EVOWNER task=" + std::to_string(command.task) + " event=" + std::to_string(command.event) +
                     " offset=" + std::to_string(command.offset) +
                     " entity=" + std::to_string(static_cast<std::uint32_t>(task.owner_index)) + " bytes=";
  char hex[4];
  for (std::uint8_t byte : command.bytes) {
    std::snprintf(hex, sizeof hex, "%02x ", byte);
    line += hex;
  }
  if (const WorldEntity* owner = world.find_entity(kEntityCharacter, static_cast<std::uint32_t>(task.owner_index))) {
    const ORVEK_ENEMY_WORK& work = owner->enemy_work;
    line += "mode=" + std::to_string(work.mode0) + "/" + std::to_string(work.mode1) + "/" +
            std::to_string(work.mode2) + "/" + std::to_string(work.mode3) +
            " motion=" + std::to_string(static_cast<std::uint32_t>(work.mtn_no)) +
            " room=" + std::to_string(static_cast<std::uint32_t>(work.mtn_grp)) +
            " exp0=" + std::to_string(work.exp0 != nullptr ? 1 : 0) +
            " exp1=" + std::to_string(work.exp1 != nullptr ? 1 : 0);
  }
  line += "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

float event_task_progress(const EventCommand& command) { return safe_ratio(command.loop_left, command.loop_total); }

void World::reset_task_record(std::uint32_t task) {
  EventTaskWorld& record = task_worlds.at(task);
  record.pos_keys = {};
  record.ang_keys = {};
  record.reset_value = 0;
}

bool World::execute_event_command(const EventCommand& command) {
  EventTaskWorld& task = task_worlds.at(command.task);
  // The trace switch is looked at on every command, so it can be turned on
  // while a room runs.
  const bool trace = std::getenv("ORVEK_EVENT_OWNER_TRACE") != nullptr;
  if (trace && traced_command(command, task)) write_owner_trace(*this, command, task);

  const EventOperands in(command);
  EventCommandContext context{*this, task, command, in};
  const std::map<std::uint32_t, AttachmentKinds>& attachments = attachment_table();
  if (const auto found = attachments.find(command.code); found != attachments.end())
    return run_attachment_command(context, found->second.first, found->second.second);

  if (command.code >= kFamilies.size()) return false;
  switch (kFamilies[command.code]) {
    case Family::none:
      return false;
    case Family::nothing:
      return true;
    case Family::placement:
      return run_owner_placement(context);
    case Family::owner:
      return run_owner_command(context);
    case Family::entity:
      return run_entity_state_command(context);
    case Family::scenery:
      return run_light_wall_command(context);
    case Family::effect:
      return run_effect_command(context);
    case Family::camera:
      return run_camera_command(context);
    case Family::motion:
      return run_motion_command(context);
    case Family::sound:
      return run_sound_command(context);
  }
  return false;
}

}  // namespace orvek
