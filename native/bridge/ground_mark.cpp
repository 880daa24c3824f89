// The two placement services of the ground mark and the joint lookup they
// share.
#include "bridge/ground_mark.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "assets/matrix.h"
#include "world/world.h"

namespace orvek {
namespace {

// The started and hidden bits below live in the mark's own flg, while the ground, character and
// view bits are read from the followed character's status word.
constexpr std::int32_t kStart = 0, kRunning = 1;
constexpr std::uint32_t kStarted = 0x8000000u;
constexpr std::uint32_t kMarkHidden = 0x1000000u;
constexpr std::uint32_t kGroundStored = 0x2000;
// Two bits in one mask: status 0x8 alone or 0x1000000 alone already hides the mark.
constexpr std::uint32_t kCharacterHidden = 0x1000008u;
constexpr std::uint32_t kPicksFirstViewBit = 0x40000000u;
constexpr std::size_t kJoints = 15;
// The extremes start crossed over at -100 and 100, so a joint within 100 units replaces both. With
// an empty joint list the spread is -200, and sized() then returns the base width.
constexpr float kSpreadStart = 100.0f;
constexpr float kSpreadScale = 0.8f;

using JointMatrix = std::function<const BoneMatrix&(int joint)>;

// The width the joints' spread asks for, between the base and twice it.
float sized(float base, float spread) { return std::min(2.0f * base, std::max(base, spread * kSpreadScale)); }

// The shared body of both services. Sizing comes before the live and hidden tests, so a failing
// joint lookup throws even for a mark that would not be drawn.
bool place(EffectSprite& work, const GroundMarkView& view, std::uint32_t view_flags, World& world,
           const JointMatrix& joint_matrix) {
  if (work.mode0 == kStart) {
    work.flg |= kStarted;
    work.mode0 = kRunning;
    return false;
  }
  if (work.mode0 != kRunning) return false;

  work.ay = view.angle_y;
  // Any nonzero fparam leaves py alone. The character's stored ground wins over a search in the
  // walls.
  if (work.fparam == 0.0f) {
    // A world without its room's walls keeps the mark's height.
    if (view.status & kGroundStored) work.py = view.ground;
    else if (world.wall_set) work.py = world.wall_set->ground_position(effect_position(work));
  }
  if (work.type == 0) {
    float turn[16];
    matrix_unit(turn);
    // Turning the offsets by the opposite of the mark's angle brings them into its own axes, so
    // the spread is measured along its width and depth.
    matrix_rotate_y(turn, -work.ay);
    float max_x = -kSpreadStart, max_z = -kSpreadStart, min_x = kSpreadStart, min_z = kSpreadStart;
    for (std::size_t i = 0; i < kJoints; ++i) {
      // A byte 0xFF reads as -1 and ends the list; other negative values go on to the lookup,
      // which throws.
      const auto joint = static_cast<std::int8_t>(work.gauge[i]);
      if (joint == -1) break;
      const BoneMatrix& m = joint_matrix(joint);
      const NJS_VECTOR offset{m.m[12] - work.px, 0.0f, m.m[14] - work.pz};
      NJS_VECTOR p;
      njCalcPoint(turn, offset, p);
      max_x = std::max(max_x, p.x), min_x = std::min(min_x, p.x);
      max_z = std::max(max_z, p.z), min_z = std::min(min_z, p.z);
    }
    // With base 10, a spread of 20 gives 16, a spread of 5 stays at 10 and a spread of 40 stops at
    // 20.
    work.sx = sized(work.bsx, max_x - min_x);
    work.sz = sized(work.bsz, max_z - min_z);
  }

  if (!(view.live & 0x1)) {
    work.flg = 0;  // the character is gone: the mark ends
    return false;
  }
  // With status 0x40000000 the mark needs view flag 0x1, otherwise 0x2.
  const bool view_hides = (view.status & kPicksFirstViewBit) ? !(view_flags & 0x1) : !(view_flags & 0x2);
  if ((view.status & kCharacterHidden) || (view.extra & 0x1) || view_hides) {
    work.flg |= kMarkHidden;
    return false;
  }
  work.flg &= ~kMarkHidden;
  return true;
}

}  // namespace

const BoneMatrix& gkEff001_linked_joint(const LinkedModel& model, int joint) {
  if (joint < 0 || !model.matrices || model.matrices->empty())
    throw std::runtime_error("gkEff001: linked model matrix not available");
  // Base 30 and joint 4 name node 34, so the vector must hold at least 35 matrices.
  const std::size_t n = model.base + static_cast<std::size_t>(joint);
  if (n >= model.matrices->size()) throw std::runtime_error("gkEff001: joint outside linked model window");
  return (*model.matrices)[n];
}

bool gkEff001_place_on_ground(EffectSprite& work, const GroundMarkView& view, std::uint32_t view_flags,
                              const LinkedModel& model, World& world) {
  return place(work, view, view_flags, world,
               [&model](int joint) -> const BoneMatrix& { return gkEff001_linked_joint(model, joint); });
}

bool gkEff001_place_on_player(EffectSprite& work, const GroundMarkView& view, std::uint32_t view_flags, World& world) {
  // entity_matrix returns by value, so held keeps the matrix alive behind the reference. Each
  // lookup overwrites it, which suits place(), as it finishes with one joint before asking for the
  // next.
  BoneMatrix held;
  return place(work, view, view_flags, world, [&world, &held](int joint) -> const BoneMatrix& {
    const EntityMatrix m =
        joint < 0 ? EntityMatrix{} : world.entity_matrix(kEntityPlayer, 0, static_cast<std::uint32_t>(joint));
    if (!m.valid) throw std::runtime_error("gkEff001: plp->mlwP->owP nicht verfuegbar");
    held = m.matrix;
    return held;
  });
}

}  // namespace orvek
