#pragma once
// The per-frame update of one effect work: the step between the world's
// effect table and the effect routines. It keeps the work's previous
// position, follows its link to a world node, sends the ids the world runs
// itself to their world-side programs, hands every other known id to the
// native dispatcher, rebinds a link that names a game work to a stable
// entity index, and publishes the work's position, angles and type to its
// kind-4 entity.
#include <cstdint>

namespace orvek {

class World;

// Runs the effect work of slot `index` for one frame. The object link pass
// calls it for every live index in ascending order (particles and ids of 400
// and above excepted), with the variable it counts with. Reports go to the
// world's diagnostic set; a work linked to a game work that is neither an
// actor's nor an enemy's reports "effect:806: op->lkwkp ohne ene[]-Platz" on
// every frame and keeps its pointer link.
void run_effect_work(World& world, std::uint32_t& index);

}  // namespace orvek
