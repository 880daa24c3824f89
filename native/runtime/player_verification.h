#pragma once
// --verify-players: every usable clip of the five player bodies posed at every
// frame, as the game poses actors, and each posed mesh checked for what would
// break drawing.
#include <cstdint>
#include <iosfwd>

#include "runtime/runtime_options.h"

namespace orvek {

struct PlayerAsset;
struct PosingScratch;

struct PlayerBodySummary {
  std::uint64_t bones = 0;           // skeleton nodes
  std::uint64_t clips = 0;           // motions present with no more channels than bones
  std::uint64_t sampled_frames = 0;  // frames posed and checked
  std::uint64_t textures = 0;
};

// Poses and checks every frame of every clip of one body. Throws "player pose
// contains no triangles", "player texture index outside bundle" or
// "nonfinite animated vertex" for the first fault.
PlayerBodySummary verify_player_body(const PlayerAsset& body, PosingScratch& scratch);

// Loads the cooked bodies 10 to 14 of the data tree in turn, verifies each and
// prints one line per body and the total on out; returns 0 when all pass.
// The loader's errors and the first fault are thrown.
int verify_player_bodies(const RuntimeOptions& options, std::ostream& out);
int verify_player_bodies(const RuntimeOptions& options);

}  // namespace orvek
