#pragma once
// The enemies and enemy children of a world as the state dump writes them:
// one compact JSON object per enemy entity (its entity fields, its work's
// fields and an estimate of its body's height above the ground) and one per
// enemy child. Floats are written with %g (6 significant digits), null when not finite.
#include <string>

namespace orvek {

class World;

// "enemies": for every enemy entity (kind 1) of index 0 to 127, in index
// order, an object of index, identity, motion, posed_motion, hp, hidden,
// inactive, scripted and position; with an enemy work also nodes, type and
// work; with node records also body. A JSON array.
std::string enemies_json(const World& world);

// "enemy_children": for each entry of the world's enemy child list, in list
// order, an object of the child's work fields. A JSON array.
std::string enemy_children_json(const World& world);

}  // namespace orvek
