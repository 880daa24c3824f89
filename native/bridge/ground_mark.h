#pragma once
// Placement of the ground mark that follows a character: it stays on the
// ground below the character, turns with it, sizes itself to the spread of
// the character's joints and hides with it.
//
// The mark's effect work keeps: its mode in mode0 (0 start, 1 running), its
// flag word in flg (0x8000000 started, 0x1000000 hidden), its type (0 sizes
// itself from joints), the hanging word in fparam (0 keeps it on the
// ground), its Y angle in ay, its position in px, py, pz, its joint list in
// the first 15 gauge bytes (signed, -1 ends it early), its base width and
// depth in bsx and bsz, and the resulting width and depth in sx and sz.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/pose.h"
#include "world/effect_slot.h"

namespace orvek {

class World;

// What the mark reads of the character it follows.
struct GroundMarkView {
  std::uint32_t live = 0;     // bit 0: the character is live
  std::uint32_t status = 0;   // 0x2000 ground stored, 0x1000008 hidden, 0x40000000 picks the view bit
  std::uint32_t extra = 0;    // bit 0: hidden
  std::int32_t angle_y = 0;   // 65536 units per turn
  float ground = 0;           // valid with status 0x2000
};

// The joints of a character from a linked model: its node matrices and the
// first node of its window in them.
struct LinkedModel {
  const std::vector<BoneMatrix>* matrices = nullptr;
  std::size_t base = 0;
};

// Matrix `joint` of the linked model's window. Throws "gkEff001: linked
// model matrix not available" for a negative joint or a model without
// matrices, "gkEff001: joint outside linked model window" past its end.
const BoneMatrix& gkEff001_linked_joint(const LinkedModel& model, int joint);

// Places and sizes the mark under a character whose joints come from the
// linked model; true when it is to be drawn this frame. The first call only
// starts it.
bool gkEff001_place_on_ground(EffectSprite& work, const GroundMarkView& view, std::uint32_t view_flags,
                              const LinkedModel& model, World& world);
// The same with the player's joints; a joint the player has no matrix for
// throws "gkEff001: plp->mlwP->owP nicht verfuegbar".
bool gkEff001_place_on_player(EffectSprite& work, const GroundMarkView& view, std::uint32_t view_flags, World& world);

}  // namespace orvek
