#pragma once
// The enemy gaps of a world as the run's exit statistics and the state dump
// show them: the distinct texts the carried-over routines and the world-side
// services reported, in the set's byte-wise order.
#include <ostream>
#include <string>

namespace orvek {

class World;

// "Enemy gaps: <count>", then each text on a line of its own after two
// spaces. Writes nothing when the world has no gaps.
void write_enemy_gaps(std::ostream& out, const World& world);

// The texts as one JSON array of strings ("enemy_gaps" of the state dump).
std::string enemy_gaps_json(const World& world);

}  // namespace orvek
