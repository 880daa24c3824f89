#pragma once
// The families of world commands the executor dispatches to, one source
// file each. Each takes the World, the task's record, the command and its
// checked operand reader, and returns the command's result: true applied
// (or nothing to do), false refused.
#include <cstdint>

#include "events/event_operands.h"
#include "events/event_records.h"
#include "world/event_task_world.h"

namespace orvek {

class World;

struct EventCommandContext {
  World& world;
  EventTaskWorld& task;
  const EventCommand& command;
  const EventOperands& in;
};

// The task progress of the command: loop_left / loop_total, with a zero
// total giving the largest finite value of loop_left's sign.
float event_task_progress(const EventCommand& command);

// Attaches entity b2 of the code's attached kind to node b3 of target b1,
// or detaches it (b4 != 0). (event_attachment_commands.cpp)
bool run_attachment_command(EventCommandContext& c, std::uint32_t target_kind, std::uint32_t attached_kind);

// The owner control command (105): placement, angles and flags of the task's
// owner by selector b1, handing the key, node and motion selectors on; false
// for a selector that is none of them. (event_placement_commands.cpp)
bool run_owner_placement(EventCommandContext& c);

// The owner control command's key selectors (keys, interpolation, key
// capture, keys toward an event position). (event_key_commands.cpp)
bool run_owner_keys(EventCommandContext& c, std::uint8_t selector);

// The owner control command's node selectors (node overrides, node steps,
// the node flag, the model recompute). (event_node_commands.cpp)
bool run_owner_nodes(EventCommandContext& c, std::uint8_t selector);

// The owner control command's motion selectors: starting a motion (24, 25,
// 34, 35), its frame (40), its stop-or-run bits (53) and the mode words of a
// world-played character (132, 140, 141). (event_motion_commands.cpp)
bool run_owner_motion(EventCommandContext& c, std::uint8_t selector);

// The motion modes of an npc owner (103), the event hold mode (43), pausing
// an enemy's motion (45, 48) and stepping a room object's or item's held
// looping motion (80, 156). (event_motion_commands.cpp)
bool run_motion_command(EventCommandContext& c);

// Music, voices, sound effects and background sounds (21 to 29, 69, 72,
// 117 to 122, 127, 134, 135, 139, 146 to 149, 166, 167, 182, 196, 212)
// through the World's sound context. (event_sound_commands.cpp)
bool run_sound_command(EventCommandContext& c);

// Owner binding (101, 181, 104), the owner offset (102), the player
// control command (100) with the player's head and room positions, the enemy move
// (152) and words (195), the player placed at an enemy (125), the host
// value request (158) and the host request (159). (event_owner_commands.cpp)
bool run_owner_command(EventCommandContext& c);

// Entity states: an npc's halt switch (204) and hit points (208), the spin
// speed of a room item (66) or object (157), the active (36) and hidden (165)
// switches, display (32), node display (59), alpha fades (108), the morph
// shapes and levels (79, 132, 85, 133), the flag bits of 126 and 128 and a
// room flag from an enemy's second work (142), the player's link to a room
// object (111), the hand model swap (175), the lip streams from the room's
// tables (60, 61) and their flags (62, 63, 143, 144, 154) and the player's
// head look (64, 65).
// (event_entity_state_commands.cpp)
bool run_entity_state_command(EventCommandContext& c);

// Room walls and floors (10, 12, 123, 124, 185, 186, 187), lights (53, 75,
// 116, 120), the key frames (115, 168), the ambient slots (68), the fill
// colour (76, 169), the back colour (171), the screen
// fade (54) and the end of a camera override (91).
// (event_light_wall_commands.cpp)
bool run_light_wall_command(EventCommandContext& c);

// Effects by id (44), with a place (110), from the shared request block
// (176), on the owner's work (150) or as smoke at another task's owner
// (151); weapon fire (73), burning enemies (47), an object's flame (162),
// enemy blood (78), blood pools (86, 88), the
// camera shake (90), explosions (200), bullet impacts (109, 192), shell
// casings (74), clearing (107) and stopping (202) effects, keeping and
// restoring the effect table (112, 113), and the slot edits 67, 136, 145,
// 170, 173, 209 and 210.
// (event_effect_commands.cpp)
bool run_effect_command(EventCommandContext& c);

// The camera: event camera keys and the end of the override (19), pausing
// (41) and looping (130) the event camera, room cuts (42) and the hand-back
// to the eye camera (206). (event_camera_commands.cpp)
bool run_camera_command(EventCommandContext& c);

}  // namespace orvek
