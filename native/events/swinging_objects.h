#pragma once
// Room objects that swing open once when the player examines them (a cabinet
// door, a lid). Examining one through an item-box area (gkCheckExmAtariObj)
// turns it into an object of type 100, which runs a small program every tick
// (World::run_type100_objects): a sound, 41 swing steps to about 80 degrees,
// one tick that tells the event system the swing has finished (cb_flg
// 0x40000, which opens the item box) and one that ends it. A room object's
// state value, which the program swings, is its WorldEntity::state_word.
#include <cstdint>
#include <vector>

namespace orvek {

class World;

// The object type of a swinging object while its program runs.
inline constexpr std::int32_t kSwingingObjectType = 100;
// The system sound word of the swing's start (bank 2, program 64).
inline constexpr std::uint32_t kSwingSound = 0x80000240u;

struct Object100Program {
  std::int32_t type = kSwingingObjectType;  // 100 while running, 0 when done
  std::int32_t mode = 0;   // 0 start, 1 swinging, 2 signalling, 3 ending
  std::int32_t phase = 0;  // 16-bit angle accumulator
  std::int32_t value = 0;  // the object's state value: the swing angle, negative opens
};

// One step of the program; sounds receives the system sound words to play.
void object100_step(Object100Program& program, std::uint32_t& cb_flg, std::uint32_t& bank14,
                    std::vector<std::uint32_t>& sounds);

// The examine check of room object n (the event interpreter's examine_object
// hook): an active object becomes a type-100 object with a program (an
// existing program keeps its mode and phase). False, and a report, for an
// unknown object; false for an inactive one.
bool gkCheckExmAtariObj(World& world, std::uint32_t n);

// The object type of a room object (the routine number, the low byte of its
// variant word) and setting it.
struct WorldEntity;
std::int32_t room_object_type(const WorldEntity& object);
void set_room_object_type(WorldEntity& object, std::int32_t type);

}  // namespace orvek
