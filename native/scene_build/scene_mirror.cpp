// Step 9 of build_scene, the mirror: the reflection matrix of the room's
// mirror plane kept in the Scene, and the copies of the player's body and the
// models after it that the raster draws through it; and the triangle
// duplication the mirrored room and models use.
#include <algorithm>
#include <vector>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "effects/effect_mirror_state.h"
#include "scene_build/scene_build_steps.h"
#include "scene_build/scene_mirror.h"
#include "world/world.h"

namespace orvek {

namespace {

// Switches the mirror on for a build, computes its reflection matrix and adds the tagged triangle
// copies that are drawn through it. scene_mirror_step expects the list to hold room geometry, then
// the player's body, then other models. Copies of models added later and of the room are appended
// by the other two functions. All copying goes through Scene::duplicate_triangles, which keeps the
// ambient runs in step with the triangles. It does not move light requests, so the body copies,
// inserted mid-list, must go in before requests for later triangles are recorded.
constexpr std::uint32_t kMirrorOn = 0x100;          // st_flg
constexpr std::uint8_t kModelCopy = 1, kRoomCopy = 2;
constexpr std::uint8_t kRoomCopyWord = 4;
constexpr std::int32_t kRoomCopyClass = 9;
constexpr std::uint8_t kShownInMirrors = 0x80;      // byte 3 of the player's model header

bool mirror_player_shown(const World& world) {
  const PlayerAsset* asset = world.player_asset;
  // The size test protects the read of byte 3. A set floor flag keeps the body out of the mirror
  // whatever the model header says.
  return asset && asset->model_bytes.size() > 3 && (asset->model_bytes[3] & kShownInMirrors) &&
         !world.player_floor_flag;
}

}  // namespace

void Scene::duplicate_triangles(std::uint64_t first, std::uint64_t end, std::uint64_t at, std::uint8_t kind,
                                std::uint8_t word, std::int32_t draw_class) {
  // 1.
  if (first >= end) return;
  // 2.
  std::vector<SceneTriangle> copies(triangles.begin() + static_cast<std::ptrdiff_t>(first),
                                    triangles.begin() + static_cast<std::ptrdiff_t>(end));
  // The copies sit in a vector of their own, because inserting a vector's own elements into itself
  // is not allowed. A negative draw_class keeps each triangle's layer.
  for (SceneTriangle& t : copies) {
    t.view = kind;
    t.object_bank = word;
    if (draw_class >= 0) t.layer = static_cast<std::uint32_t>(draw_class);
  }
  // 3.
  std::vector<SceneAmbientRun> group_copies;
  // Copies the runs that start inside the range and moves them to the new place: with first 10 and
  // at 50, a run starting at 12 gets a copy at 52. A run that starts before the range is not
  // copied, even if it reaches into it.
  for (const SceneAmbientRun& run : ambient_runs) {
    if (run.first_triangle < first || run.first_triangle >= end) continue;
    SceneAmbientRun copy = run;
    copy.first_triangle = at + (run.first_triangle - first);
    if (draw_class >= 0) copy.layer = static_cast<std::uint32_t>(draw_class);
    copy.object_bank = word;
    group_copies.push_back(copy);
  }
  // 4.
  for (SceneAmbientRun& run : ambient_runs)
    if (run.first_triangle >= at) run.first_triangle += end - first;
  // 5.
  triangles.insert(triangles.begin() + static_cast<std::ptrdiff_t>(at), copies.begin(), copies.end());
  // Added only after the old runs were shifted, otherwise the copies would be shifted too. The run
  // list is therefore not sorted by first triangle.
  ambient_runs.insert(ambient_runs.end(), group_copies.begin(), group_copies.end());
}

bool scene_mirror_step(World& world, Scene& scene, SceneBuildState& state) {
  // 1.
  scene.mirror = 0;
  // The mirror flag was cleared first, so an early return leaves the Scene without a mirror.
  if (!(state.status_word & kMirrorOn)) return false;
  // 2.
  float m[16];
  matrix_unit(m);
  if (!njMirror(m, effect_mirror_state().plane)) {
    world.report("njMirror: undefinierter Originalzweig (ps2_NaMatrix:1016, d bzw. vy+vz bitgleich +0)");
    return false;
  }
  // 3.
  scene.mirror = 1;
  std::copy(m, m + 16, scene.mirror_matrix.begin());
  // 4.
  std::vector<SceneTriangle>& t = scene.triangles;
  // a becomes the end of the leading room triangles and b the end of the body that follows them.
  std::uint64_t a = 0;
  while (a < t.size() && t[a].room) ++a;
  if (t.empty()) a = 0;
  std::uint64_t b = a;
  while (b < t.size() && t[b].actor) ++b;
  // 5.
  if (a < b && mirror_player_shown(world)) {
    scene.duplicate_triangles(a, b, b, kModelCopy, 0, -1);
    // Steps over the inserted copies to the first model: a 100 and b 130 give 160.
    b = 2 * b - a;
  }
  // 6.
  for (std::uint64_t i = b; i < t.size(); ++i) {
    // A room or body triangle this late means the expected order is broken. The mirror stays on,
    // but the models are not copied.
    if (t[i].room || t[i].actor) {
      world.report("MdlPut:57 Spiegelaufruf: Spielerdreiecke nicht in der Folge Raum/Koerper/Objekte");
      return true;
    }
  }
  // 7.
  scene.duplicate_triangles(b, t.size(), t.size(), kModelCopy, 0, -1);
  // An empty range adds nothing, and the mirror still counts as on.
  return true;
}

void mirror_room_geometry(World&, Scene& scene, SceneBuildState&) {
  std::uint64_t room = 0;
  while (room < scene.triangles.size() && scene.triangles[room].room) ++room;
  const std::uint64_t old_end = scene.triangles.size();
  scene.duplicate_triangles(0, room, old_end, kRoomCopy, kRoomCopyWord, kRoomCopyClass);
  // Only the copies get this mark; the original room triangles keep theirs.
  for (std::uint64_t i = old_end; i < scene.triangles.size(); ++i) scene.triangles[i].after_shadow = 1;
}

void mirror_room_model(World&, Scene& scene, SceneBuildState& state, std::uint64_t first, std::uint64_t end) {
  const std::uint64_t at = scene.triangles.size();
  scene.duplicate_triangles(first, end, at, kModelCopy, 0, -1);
  // The copies are lit as the model is.
  const std::size_t requests = state.requests.size();
  // The count is taken before the loop because the loop itself appends requests. Each match is
  // copied by value, since push_back may move the vector's storage. Only requests with exactly
  // this range are repeated, so the frame's light sets have to be built afterwards.
  for (std::size_t r = 0; r < requests; ++r) {
    if (state.requests[r].first != first || state.requests[r].end != end) continue;
    LightRequest copy = state.requests[r];
    copy.first = at, copy.end = at + (end - first);
    state.requests.push_back(copy);
  }
}

}  // namespace orvek
