#pragma once
// Small records shared by the player asset tests.
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"

namespace player_test {

using fixtures::Bytes;

using fixtures::error_of;

inline bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Three nodes: 0 (a skinned quad) with child 1 (a quad) whose sibling is 2
// (no mesh). Positions (0, 10, 0), (1, 2, 3), (4, 0, 0).
inline fixtures::MeshModel small_model() {
  fixtures::MeshModel model;
  fixtures::MeshNode n0, n1, n2;
  n0.position = {0, 10, 0};
  n0.child = 1;
  n0.mesh = true;
  n0.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  n1.position = {1, 2, 3};
  n1.sibling = 2;
  n1.mesh = true;
  n1.vertices = {{0, 0, 1}, {2, 0, 1}, {0, 2, 1}};
  n2.position = {4, 0, 0};
  model.nodes = {n0, n1, n2};
  return model;
}

inline Bytes small_clip() { return fixtures::simple_motion_clip(3, 2); }

// A record of the given section 1 blocks, one clip and nothing else.
inline Bytes record_of(const std::vector<Bytes>& blocks) {
  fixtures::PlayerRecordLayout layout;
  layout.blocks = blocks;
  layout.motions = {small_clip()};
  return fixtures::player_record(layout);
}

inline Bytes small_record() { return record_of({fixtures::mdl_block(small_model())}); }

}  // namespace player_test
