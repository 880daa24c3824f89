#pragma once
// The door sequence between two rooms. When a room's event program asks for a
// door, the host fades out and begins a DoorTransition: it loads the door's
// packet (door model, its textures, a sound selector and the parameters of the
// door procedures) and from then on, once per game tick, steps the door
// procedures on its DoorWork (door_work.h). While it runs the host draws the
// door scene instead of the room and acts on the four event lists; when the
// procedures raise the finished bit, the host changes to the request's room.
// A request that names no door finishes at once and the host changes rooms
// behind a plain fade.
//
// Door packets are outside input (the mods directory may hold them): they are
// found only by door number, read whole with a size limit, and every field is
// read through a bounded view; every record a procedure reads is checked
// before the procedures are bound.
#include <array>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "assets/asset_reader.h"
#include "assets/mdl_decode.h"
#include "assets/asset_view.h"
#include "assets/scene.h"
#include "events/door_overlay.h"
#include "events/door_request.h"
#include "events/door_work.h"

namespace orvek {

class SceneRaster;

// Largest door packet read.
inline constexpr std::uint64_t kMaxDoorPacketBytes = 0x800000;
// Ticks a door sequence may run before it is cut off as broken.
inline constexpr std::uint32_t kDoorTickBudget = 3600;
// The first member of the door archive: door n is member n + 71.
inline constexpr std::int32_t kFirstDoorArchiveMember = 71;

struct DoorTransition {
  DoorRequest request;
  DoorWork work;
  Bytes packet;
  Bytes params;                      // the packet's parameter section; the work points into it
  std::vector<DoorNode> nodes;       // max(node_count, 64) entries, those past node_count zero
  std::vector<SceneTexture> textures;
  std::uint64_t model_offset = 0;
  std::uint64_t texture_offset = 0;
  std::uint64_t node_table = 0;
  std::uint64_t node_count = 0;
  bool active = false;
  bool finished = false;
  bool skipped = false;
  bool no_door = false;
  bool clip_case = false;
  float clip[2] = {2.0f, 20000.0f};  // near and far of the door camera
  std::uint32_t door_ticks = 0;
  std::uint32_t sound_pack = 0;
  std::vector<std::int32_t> sound_events;   // door sounds 0..3 raised this tick
  std::vector<std::int32_t> triggers;       // triggers 0..9 raised this tick
  std::vector<std::int32_t> system_sounds;  // system sounds the shake asked for this tick
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;  // (kind, pattern) this tick
  std::array<std::uint32_t, 10> trigger_masks{};

  DoorTransition() = default;
  // The work points into params and nodes, whose storage a move keeps; a copy would not.
  DoorTransition(const DoorTransition&) = delete;
  DoorTransition& operator=(const DoorTransition&) = delete;
  DoorTransition(DoorTransition&&) = default;
  DoorTransition& operator=(DoorTransition&&) = default;

  // Starts a transition: finds the packet (mods_root/doors/NNNN.bin when it is
  // a regular file, else data_root/archives/MRY/MMMM.bin with MMMM = door +
  // 71), reads it (at most 8 MiB) and begins it with begin_packet. A door-less
  // request (flags bit 31, or door 255) reads nothing and finishes at once.
  // Throws the texts of begin_packet, "door transition already active", the
  // read errors and a file-system error for "status".
  void begin(const std::filesystem::path& data_root, const std::filesystem::path& mods_root,
             const DoorRequest& request, bool clear_back_colour);

  // begin on packet bytes already read: checks the packet, sets the work up
  // and decodes the model's textures (texture overrides from the two roots).
  // Sets active only as its last step, so a throw leaves it inactive.
  void begin_packet(Bytes bytes, const DoorRequest& request, bool clear_back_colour,
                    const std::filesystem::path& data_root, const std::filesystem::path& mods_root);

  // One game tick of a running transition: the procedures, then the door
  // sounds, triggers, shake sounds and vibrations they raised. Throws
  // "original door sequence exceeded tick budget" past 3600 ticks.
  void step();

  // Ends a running transition at once (finished and skipped).
  void skip();

  // The door scene of this frame and the camera it is seen through: only the
  // clear colour (the widened back colour) while the model is not shown, the
  // sequence has finished or the door camera is not finite; else the posed
  // and lit door model. Writes the nodes' eval flags and model words back into
  // the packet's node table.
  Scene& build_scene(SceneCamera& camera);

  // Renders the door scene into the raster and lays the fade overlay over it.
  void draw(SceneRaster& raster);

  // Lights a door scene's triangles from the work's ambient and light points
  // (only once the light procedure has run) and marks them lit in advance.
  void light_scene(Scene& scene) const;

 private:
  Scene scene_;             // reused by every frame's draw
  ModelDecodeStore cache_;  // the model decoder's storage, kept across frames
};

}  // namespace orvek
