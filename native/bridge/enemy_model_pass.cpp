// gkCalcModel and its drivers: the enemy model pass at the end of the player
// pass, the event side's recalculation and the joint matrix query.
#include "bridge/enemy_model_pass.h"

#include <cstring>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/current_world.h"
#include "enemies/enemy_registration.h"
#include "events/event_vm.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kOwnMatrix = 0x1000;        // flg: the routine supplies the root matrix itself
constexpr std::uint32_t kNotDrawn = 0x41000000u;    // stflg
constexpr std::uint32_t kHasModel = 0x4;            // mdflg
constexpr std::uint32_t kLinkedLive = 0x81;         // flg: live and linked
// Upper bounds of the two work tables; the loops below stop at these even if a table's count is
// larger.
constexpr std::size_t kTableSlots = 128;
constexpr std::size_t kFinishedSlots = 16;

WorldEntity* pass_entity_of(const ORVEK_ENEMY_WORK* work) {
  return work ? reinterpret_cast<WorldEntity*>(work->handle) : nullptr;
}
// An entity with a model owner is posed in the owner's node lists, so matrices, window and
// readiness are read from the owner, while root and angles come from the entity's own work.
WorldEntity& owner_of(WorldEntity& e) { return e.model_owner ? *e.model_owner : e; }
const PlayerAsset* model_of(const WorldEntity& e) { return e.model ? e.model : e.override_asset; }

// The link offset a linking routine leaves in the work: the three floats
// after the body offset.
NJS_VECTOR link_offset(const ORVEK_ENEMY_WORK& w) {
  float v[3];
  std::memcpy(v, w.family_128, sizeof v);
  return {v[0], v[1], v[2]};
}

// Makes the world current for a driver and gives the previous one back.
class CurrentWorld {
 public:
  // Scopes may nest: each remembers the world it replaced. Copying is disabled because a second
  // destructor would restore the same world again.
  explicit CurrentWorld(World& world) : saved_(current_world) { current_world = &world; }
  ~CurrentWorld() { restore_current_world(saved_); }
  CurrentWorld(const CurrentWorld&) = delete;
  CurrentWorld& operator=(const CurrentWorld&) = delete;

 private:
  World* saved_;
};

// Poses the nodes of e's owner from a finished root matrix. Without an asset it returns silently,
// which is how an entity marked no_model ends.
void pose_tree(World& world, WorldEntity& e, const float* root) {
  WorldEntity& o = owner_of(e);
  const PlayerAsset* asset = model_of(o);
  if (!asset) return;
  const std::size_t nodes = o.node_poses.size();
  // Window 0 poses the whole tree, a smaller index than the node count poses from there. With 50
  // nodes, 20 is a window and 50 is reported; a negative base becomes a huge unsigned number and
  // is reported too.
  const auto window = static_cast<std::uint32_t>(o.node_base);
  try {
    if (window == 0) {
      object_tree_poses_into(*asset, o.node_poses, root, o.node_words, o.node_matrices);
    } else if (window < nodes) {
      object_tree_window_poses(*asset, o.node_poses, root, window, o.node_words, o.node_matrices);
    } else {
      world.report("gkCalcModel: objP-Fenster ausserhalb des Modells");
      return;
    }
  } catch (const std::runtime_error& error) {
    // Only runtime errors become a gap; other exceptions pass on to the caller.
    world.report(std::string("gkCalcModel: ") + error.what());
    return;
  }
  // Set on the owner and only after success, because linked works and enemy_joint_matrix read the
  // matrices once this is set.
  o.model_ready = 1;
  if (e.has_enemy_work) world.capture_enemy_state(e);
}

}  // namespace

// Picks the root in a fixed order: the entity's own link, an unlinked work's place, the player's
// node, then the parent work's node. The first that applies decides, and a failure there does not
// fall through to the next.
int gkCalcModel(World& world, WorldEntity& e) {
  WorldEntity& o = owner_of(e);
  // An entity marked no_model goes on, so its work still receives a root matrix.
  if (!model_of(o) && !o.no_model) {
    world.report("gkCalcModel: mlwP fehlt (kein Modell)");
    return 0;
  }
  ORVEK_ENEMY_WORK& w = e.enemy_work;
  float r[16];
  NJS_VECTOR offset{};
  if (e.linked) {
    const EntityMatrix parent = world.entity_matrix(static_cast<std::uint32_t>(e.parent_kind),
                                                    static_cast<std::uint32_t>(e.parent_index),
                                                    static_cast<std::uint32_t>(e.parent_node));
    if (!parent.valid) {
      world.report("gkCalcModel: verknuepftes Elternwerk ohne owP");
      return 0;
    }
    matrix_copy(r, parent.matrix.m);
    offset = e.parent_offset;
  } else if (!(w.flg & kEnemyLinked)) {
    // With this flag w.mtx is input and stays as the routine left it; otherwise it is rebuilt from
    // position and angles. The branch returns by itself because the shared ending below would turn
    // the root a second time.
    if (w.flg & kOwnMatrix) {
      matrix_copy(r, w.mtx);
    } else {
      matrix_unit(r);
      matrix_translate(r, w.px, w.py, w.pz);
      matrix_rotate_zxy(r, w.ax, w.ay, w.az);
      matrix_copy(w.mtx, r);
    }
    pose_tree(world, e, r);
    return 0;
  } else if (w.lk_pl) {
    // A negative node is caught before the cast, which would make 4294967295 out of -1.
    const EntityMatrix node = w.lkono < 0 ? EntityMatrix{}
                                          : world.entity_matrix(kEntityPlayer, 0, static_cast<std::uint32_t>(w.lkono));
    if (!node.valid) {
      world.report("gkCalcModel: plp->mlwP->owP[lkono] fehlt");
      return 0;
    }
    matrix_copy(r, node.matrix.m);
    offset = link_offset(w);
  } else if (w.lkwkp) {
    WorldEntity* parent = pass_entity_of(w.lkwkp);
    WorldEntity* q = parent ? &owner_of(*parent) : nullptr;
    // The parent's matrices are those of its last posing, so the parent has to be posed before a
    // work that hangs from it. lkono indexes the owner's whole matrix list, with no window added.
    if (!q || !q->model_ready || w.lkono < 0 || static_cast<std::size_t>(w.lkono) >= q->node_matrices.size()) {
      world.report("gkCalcModel: lkwkp->owP[lkono] noch nicht berechnet");
      return 0;
    }
    matrix_copy(r, q->node_matrices[static_cast<std::size_t>(w.lkono)].m);
    offset = link_offset(w);
  } else {
    world.report("gkCalcModel: flg 0x80 ohne lkwkp (Erzeugerluecke)");
    return 0;
  }
  // Finish a root taken from elsewhere: moved by the offset, turned by the
  // work's own angles (from a unit rotation when the routine asks for it).
  matrix_translate(r, offset.x, offset.y, offset.z);
  if (w.flg & kOwnMatrix) matrix_unit3(r);
  matrix_rotate_zxy(r, w.ax, w.ay, w.az);
  // Stored before posing, so the work has its new root even when pose_tree reports a gap.
  matrix_copy(w.mtx, r);
  pose_tree(world, e, r);
  return 0;
}

void World::enemy_model_pass() {
  CurrentWorld scope(*this);
  // Without an event machine the draw test sees a flag word of 0.
  const std::uint32_t st_flg = event_vm ? event_vm->flags.word0(kStFlg) : 0;
  for (std::size_t i = 0; i < enemy_table.ene_n && i < kTableSlots; ++i) {
    ORVEK_ENEMY_WORK* w = enemy_table.ene[i];
    WorldEntity* e = pass_entity_of(w);
    // A non-null entity implies a non-null work, so testing e first protects the reads of w after
    // it.
    if (!e || !(w->mdflg & kHasModel) || !orvek_enemy_should_draw(w, st_flg) || !e->enemy_driven) continue;
    // A linked work without a parent waits for the routine that links it.
    if ((w->flg & kEnemyLinked) && !w->lkwkp && !w->lk_pl) continue;
    gkCalcModel(*this, *e);
  }
  for (std::size_t j = 0; j < enemy_table.done_n && j < kFinishedSlots; ++j) {
    ORVEK_ENEMY_WORK* w = enemy_table.done[j];
    WorldEntity* e = pass_entity_of(w);
    // Finished works are judged by their own flags, without orvek_enemy_should_draw. Either bit of
    // kNotDrawn is enough to skip one.
    if (!e || !(w->flg & kEnemyLive) || (w->stflg & kNotDrawn) || !(w->mdflg & kHasModel) || !e->enemy_driven)
      continue;
    gkCalcModel(*this, *e);
  }
}

void World::recalc_enemy_model(WorldEntity& entity, std::int32_t what) {
  CurrentWorld scope(*this);
  bool motion = false, model = false, children = false;
  // Codes choose among motion, model and linked children: 0 takes all three, 2 to 4 one each, 5 to
  // 7 two each. Code 1 and unknown codes change nothing.
  switch (what) {
    case 0: motion = model = children = true; break;
    case 2: motion = true; break;
    case 3: model = true; break;
    case 4: children = true; break;
    case 5: motion = model = true; break;
    case 6: motion = children = true; break;
    case 7: model = children = true; break;
    default: return;
  }
  // The order matters: the model is posed after its motion is set, and the children last, since
  // they take their root from the matrices just computed.
  if (motion && enemy_services.gkSetMotion) enemy_services.gkSetMotion(&entity.enemy_work, 0, 0);
  if (model) gkCalcModel(*this, entity);
  if (!children) return;
  const auto linked_child = [&](WorldEntity& c) {
    if (&c == &entity || !c.has_enemy_work) return false;
    const ORVEK_ENEMY_WORK& w = c.enemy_work;
    // Both bits of 0x81 must be set, hence the comparison with the mask. The parent is matched by
    // the address of its work, so only direct children count and not works linked to those
    // children.
    return (w.flg & kLinkedLive) == kLinkedLive && w.lkwkp == &entity.enemy_work && model_of(owner_of(c));
  };
  for (auto& [key, c] : entities)
    if (key.kind == kEntityCharacter && linked_child(c)) gkCalcModel(*this, c);
  for (WorldEntity& c : enemy_children)
    if (linked_child(c)) gkCalcModel(*this, c);
}

EntityMatrix World::enemy_joint_matrix(std::uint32_t slot, std::uint32_t joint) {
  // Each failure in this function answers with a default matrix, so callers have to look at
  // `valid` before using it.
  if (slot >= enemy_table.ene_n || slot >= kTableSlots) return {};
  WorldEntity* e = pass_entity_of(enemy_table.ene[slot]);
  if (!e) return {};
  const WorldEntity& o = owner_of(*e);
  const PlayerAsset* asset = model_of(o);
  if (!o.model_ready || !asset) return {};
  std::uint32_t node = 0;
  try {
    // Joints count from the start of the window: joint 3 with node_base 20 asks the asset for
    // control node 23.
    node = asset->control_node(joint + static_cast<std::uint32_t>(o.node_base));
  } catch (const std::exception&) {
    return {};
  }
  // The node number comes from the asset but the matrices from the entity, so the index is checked
  // against the list actually read.
  if (node >= o.node_matrices.size()) return {};
  EntityMatrix out;
  out.matrix = o.node_matrices[node];
  out.valid = 1;
  return out;
}

}  // namespace orvek

// Callers here know only the work, so the world is the one being served. A missing world, work or
// host entity makes the call do nothing.
void gkCalcModel(ORVEK_ENEMY_WORK* work) {
  orvek::World* world = orvek::served_world();
  orvek::WorldEntity* entity = work ? reinterpret_cast<orvek::WorldEntity*>(work->handle) : nullptr;
  if (world && entity) orvek::gkCalcModel(*world, *entity);
}
