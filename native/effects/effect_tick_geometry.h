#pragma once
// The special geometry of the works that keep an extra work (the trails,
// spark bursts, rain and splashes) run and kept once per tick and draw pass.
#include "world/player_view.h"

namespace orvek {

class World;
struct EffectSlot;
class EffectSlotSet;

// Who asks for the special geometry: the object link pass, which steps it
// (the streaks fall and start again, the splashes, trails and sparks age)
// once a tick, or the frame's scene build, which draws what that tick made.
enum class SpecialGeometryCall { object_link, scene_build };

// The special geometry of every live work of the world's table that asked
// for it, for draw pass `pass` (0 the view, 1 the mirror); throws
// "gkDrawEffect has two calls per frame at most" for another pass. A
// slot's lists already made for this frame are put back into its work
// rather than made again. The scene build never steps a work: what the tick
// did not make is built from the work as it stands, so that the frames a
// peer draws never move its game or draw on the game's random numbers.
// `slots`, when given, holds every slot that may have geometry to make (the
// object link pass's walk); the others are then not looked at.
void gkDrawEffect(World& world, int pass, const PlayerView& view,
                  SpecialGeometryCall call = SpecialGeometryCall::scene_build,
                  const EffectSlotSet* slots = nullptr);

// The lists the draw passes keep of a slot's work (one of those with an
// extra work that draw special geometry) take the room the work's own lists
// have, so that a work that asks for special geometry has its room
// from the frame it asks, not from the pass that first keeps its lists.
void reserve_kept_special_lists(EffectSlot& slot);

}  // namespace orvek
