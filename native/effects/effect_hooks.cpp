// The process-wide hook holders of the effect code, their installers, the
// owner each was installed by, and the reporter.
#include "effects/effect_hooks.h"

#include <utility>

#include "effects/effect_native_records.h"
#include "effects/effect_request.h"
#include "world/segment_tests.h"
#include "world/wall_queries.h"
#include "world/wall_set.h"

namespace orvek {
namespace {

// A holder: the installed hook or record and who installed it.
template <typename T>
struct Held {
  // A value-initialised T is the unbound state: empty functions, null pointers, empty spans. The
  // accessors below test for exactly that, so an emptied holder reads like one that was never
  // installed.
  T value{};
  const void* owner = nullptr;

  // The source is emptied explicitly because a moved-from std::function may still hold a callable.
  // The newest install wins: it replaces the former owner too, whose later unbind then leaves this
  // holder alone.
  void install(T&& source, const void* by) {
    // When source and value are the same object, the reset of the source two lines down would wipe
    // the record just installed. The owner stays as it was as well.
    if (&source == &value) return;
    value = std::move(source);
    source = T{};
    owner = by;
  }
  void drop_if(const void* by) {
    // A null owner matches nothing. Hooks installed with the default owner therefore survive every
    // unbind and stay until another install replaces them.
    if (by && owner == by) {
      value = T{};
      owner = nullptr;
    }
  }
};

// The list is borrowed, not copied, so it has to outlive the binding. A null list means unbound,
// whatever the height says.
struct WallSetHook {
  const std::vector<CollisionWall>* walls = nullptr;
  float default_height = 0;
};

// The provider and both spans are borrowed from the installer. Resizing or freeing a floor list
// while it is bound would leave its span dangling.
struct EffectGroundHooks {
  CollisionWallSet* provider = nullptr;
  std::span<const CollisionWall> room_floors;
  std::span<const CompactWall> native_floors;
  // Tells bound but empty floor lists, which answer that there is no floor effect, from lists
  // never bound, which make effect_floor_effect throw.
  bool floors_bound = false;
};

// The three functions share one holder so that they are replaced and dropped together. An index is
// then never taken from one world's pool by a mix of two installs.
struct ExtraWorkHooks {
  ExtraWorkAlloc alloc;
  ExtraWorkRelease release;
  ExtraWorkBlock block;
};

struct Holders {
  Held<EffectCallbacks> callbacks;
  Held<EffectOwnerHooks> owner_hooks;
  Held<ProjectileHooks> projectile;
  Held<ExtraWorkHooks> extra_work;
  Held<EffectGroundHooks> ground;
  Held<EffectAnimRecordHook> anim_record;
  Held<EffectNodeMatrixHook> node_matrix;
  Held<EffectWorkJointHook> work_joint;
  Held<EffectLinkHook> link;
  Held<EffectBloodHook> blood;
  Held<EffectPlayerHitHook> player_hit;
  Held<EffectWorkLookupHook> work_lookup;
  Held<WallSetHook> wall_set;
  Held<EffectWallTypeHook> wall_type;
  Held<EffectPositionCheckHook> position_check;
  Held<EffectLinkAngleHook> link_angle;

  // Unbinding and the ownership test both go through this list. A holder added above but left out
  // here would keep its hook after its owner is gone. The holders differ in type, so f has to be
  // generic.
  template <typename F>
  void each(F&& f) {
    f(callbacks), f(owner_hooks), f(projectile), f(extra_work), f(ground), f(anim_record), f(node_matrix),
        f(work_joint), f(link), f(blood), f(player_hit), f(work_lookup), f(wall_set), f(wall_type), f(position_check),
        f(link_angle);
  }
};

Holders& holders() {
  // Built on first use, so an installer running during static initialisation of another source
  // file still finds finished holders.
  static Holders h;
  return h;
}

}  // namespace

void bind_effect_callbacks(EffectCallbacks&& record, const void* owner) {
  holders().callbacks.install(std::move(record), owner);
}
void bind_effect_owner_hooks(EffectOwnerHooks&& record, const void* owner) {
  holders().owner_hooks.install(std::move(record), owner);
}
void bind_eff130_hook(ProjectileHooks&& record, const void* owner) {
  holders().projectile.install(std::move(record), owner);
}
void bind_extra_effect_work_hooks(ExtraWorkAlloc alloc, ExtraWorkRelease release, const void* owner) {
  // The empty block function also removes one installed earlier. gkSetExtraEffectWork then makes a
  // new block for each work.
  holders().extra_work.install(ExtraWorkHooks{std::move(alloc), std::move(release), {}}, owner);
}
void bind_extra_effect_work_hooks(ExtraWorkAlloc alloc, ExtraWorkRelease release, ExtraWorkBlock block,
                                  const void* owner) {
  holders().extra_work.install(ExtraWorkHooks{std::move(alloc), std::move(release), std::move(block)}, owner);
}
void bind_effect_ground_provider(CollisionWallSet* provider, std::span<const CollisionWall> room_floors,
                                 std::span<const CompactWall> native_floors, const void* owner) {
  // The floor lists count as bound even when the provider is null. Ground queries then throw while
  // floor effect queries still answer.
  holders().ground.install(EffectGroundHooks{provider, room_floors, native_floors, true}, owner);
}
void bind_effect_anim_record_hook(EffectAnimRecordHook hook, const void* owner) {
  holders().anim_record.install(std::move(hook), owner);
}
void bind_effect_node_matrix_hook(EffectNodeMatrixHook hook, const void* owner) {
  holders().node_matrix.install(std::move(hook), owner);
}
void bind_effect_extra_work_lookup_hook(EffectWorkJointHook hook, const void* owner) {
  // Despite the installer's name this fills the joint matrix holder that effect_work_joint_matrix
  // reads, not the lookup holder behind effect_work_by_index.
  holders().work_joint.install(std::move(hook), owner);
}
void bind_effect_link_hook(EffectLinkHook hook, const void* owner) { holders().link.install(std::move(hook), owner); }
void bind_effect_blood_hook(EffectBloodHook hook, const void* owner) {
  holders().blood.install(std::move(hook), owner);
}
void bind_effect_player_hit_hook(EffectPlayerHitHook hook, const void* owner) {
  holders().player_hit.install(std::move(hook), owner);
}
void bind_effect_work_lookup_hook(EffectWorkLookupHook hook, const void* owner) {
  holders().work_lookup.install(std::move(hook), owner);
}
void bind_effect_wall_set(const std::vector<CollisionWall>* walls, float default_height, const void* owner) {
  holders().wall_set.install(WallSetHook{walls, default_height}, owner);
}
void bind_effect_wall_type_hook(EffectWallTypeHook hook, const void* owner) {
  // This hook is the one effect_water_surface asks.
  holders().wall_type.install(std::move(hook), owner);
}
void bind_effect_position_check_hook(EffectPositionCheckHook hook, const void* owner) {
  holders().position_check.install(std::move(hook), owner);
}
void bind_effect_link_angle_hook(EffectLinkAngleHook hook, const void* owner) {
  holders().link_angle.install(std::move(hook), owner);
}

void unbind_effect_hooks_of(const void* owner) {
  // Emptying a holder also destroys the hook's captures, so references returned earlier by the
  // record accessors now show empty functions.
  holders().each([owner](auto& held) { held.drop_if(owner); });
}

bool effect_hooks_owned_by(const void* owner) {
  bool owned = false;
  // The walk over the holders cannot stop early, so an earlier match is carried along in owned. A
  // null owner is never reported as owning, even though unowned holders store null.
  holders().each([&](auto& held) { owned = owned || (owner && held.owner == owner); });
  return owned;
}

// These three return the live record in the holder, not a copy. The next install or unbind changes
// what the reference shows, so fetch it again for each use.
const EffectCallbacks& effect_callbacks() { return holders().callbacks.value; }
const EffectOwnerHooks& effect_owner_hooks() { return holders().owner_hooks.value; }
const ProjectileHooks& projectile_hooks() { return holders().projectile.value; }

const std::vector<CollisionWall>* effect_wall_set(float* default_height) {
  const WallSetHook& hook = holders().wall_set.value;
  // The height is written even when the returned list is null, so test the pointer before using
  // it.
  if (default_height) *default_height = hook.default_height;
  return hook.walls;
}

void effect_report(std::string_view text) { effect_outbox().report(text); }

// ---- Accessors of the single hooks ----

bool gkSetExtraEffectWork(EffectSprite& work) {
  // The index is taken before the work is touched, so a throw or a full pool leaves the work
  // unchanged. The old exp0_slot is overwritten without being released, so a work that already
  // holds an index goes through release_extra_effect_work first.
  const std::int32_t index = effect_alloc_extra_slot();
  if (index < 0) return false;
  const ExtraWorkBlock& block = holders().extra_work.value.block;
  std::shared_ptr<EffectExtraWork> extra = block ? block(index) : nullptr;
  if (!extra) extra = std::make_shared<EffectExtraWork>();
  // A block handed back by the room may still carry the bytes of its last user, so it is cleared
  // before the in-use mark is set.
  extra->fill(0);
  (*extra)[0] = 2;
  work.exp0_work = std::move(extra);
  work.exp0_slot = index;
  return true;
}

std::shared_ptr<EffectRapAnm> effect_anim_record() {
  const EffectAnimRecordHook& hook = holders().anim_record.value;
  std::shared_ptr<EffectRapAnm> record = hook ? hook() : nullptr;
  // A new record is already in its initial state. One from the hook is reset in place, which every
  // other holder of the same pointer would see.
  if (!record) return std::make_shared<EffectRapAnm>();
  *record = EffectRapAnm{};
  return record;
}

std::int32_t effect_alloc_extra_slot() {
  const ExtraWorkAlloc& alloc = holders().extra_work.value.alloc;
  if (!alloc) throw std::runtime_error("gkSetExtraEffectWork without the room's eff[512] pool");
  // A negative answer means that no slot is free. It is passed on as it is, and
  // gkSetExtraEffectWork turns it into false.
  return alloc();
}

std::int32_t release_extra_effect_work(EffectSprite& work) {
  if (work.exp0_work) {
    // The first word of the extra work says it is in use; the work keeps the block.
    EffectExtraWork& bytes = *work.exp0_work;
    // These four bytes are the first word. The rest of the block keeps its contents until
    // gkSetExtraEffectWork clears it for the next use.
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
  }
  // Read before the field is reset, since it is both released and returned. With slot 7 the hook
  // gets 7, the field becomes -1 and 7 comes back; a second call releases nothing and returns -1.
  const std::int32_t index = work.exp0_slot;
  const ExtraWorkRelease& release = holders().extra_work.value.release;
  if (index >= 0 && release) release(index);
  work.exp0_slot = -1;
  return index;
}

// Unlike release_extra_effect_work this touches no work, so a work still naming the index keeps it
// in exp0_slot. The release hook returns nothing, so the result is the given index whether or not
// a hook is bound.
std::int32_t release_effect_slot(std::int32_t index) {
  if (index < 0) return index;
  const ExtraWorkRelease& release = holders().extra_work.value.release;
  if (release) release(index);
  return index;
}

const void* extra_effect_work_owner() {
  const auto& held = holders().extra_work;
  // The release function decides. Hooks installed without one give null here even if an owner was
  // named, because there is nobody to give slots back to.
  return held.value.release ? held.owner : nullptr;
}

EffectSprite* effect_work_by_index(std::int32_t index) {
  const EffectWorkLookupHook& hook = holders().work_lookup.value;
  // Null can mean no hook or no such work; effect_work_lookup_bound tells the two apart.
  return hook ? hook(index) : nullptr;
}

bool effect_work_lookup_bound() { return static_cast<bool>(holders().work_lookup.value); }

BoneMatrix effect_node_matrix(std::uint32_t kind, std::uint32_t index, std::uint32_t node, std::string_view caller) {
  BoneMatrix matrix;
  // Uses the quiet lookup below and turns its false into an exception, so a caller never goes on
  // with an unfilled matrix.
  if (!effect_node_matrix_found(kind, index, node, matrix))
    throw std::runtime_error(std::string(caller) + " without the linked work's node matrix");
  return matrix;
}

bool effect_node_matrix_found(std::uint32_t kind, std::uint32_t index, std::uint32_t node, BoneMatrix& matrix) {
  const EffectNodeMatrixHook& hook = holders().node_matrix.value;
  // Fails silently, for callers that can do without the matrix. Without a hook the matrix is left
  // untouched.
  return hook && hook(kind, index, node, matrix);
}

bool effect_work_joint_matrix(const void* work, std::uint32_t joint, BoneMatrix& matrix, std::string_view caller) {
  const EffectWorkJointHook& hook = holders().work_joint.value;
  if (hook && hook(work, joint, matrix)) return true;
  effect_report(caller);
  return false;
}

std::int32_t effect_link_ay(std::uint32_t kind, std::uint32_t index, std::string_view caller) {
  const EffectLinkAngleHook& hook = holders().link_angle.value;
  std::int32_t ay = 0;
  // The zero in ay is only a start value. It is returned as an angle only if the hook itself
  // succeeds and leaves it there.
  if (!hook || !hook(kind, index, ay)) throw std::runtime_error(std::string(caller) + " without the linked work's ay");
  return ay;
}

float effect_ground_position(const NJS_VECTOR& point, std::string_view caller) {
  CollisionWallSet* provider = holders().ground.value.provider;
  if (!provider) throw std::runtime_error(std::string(caller) + " without the room's gkGetGroundPosition provider");
  // effect_ground_selected_wall reads the selection from this same provider, so call it after this
  // query and before another one.
  return provider->ground_position(point);
}

namespace {

// Serves both as the shape word an area must have and as the kind reported back.
constexpr std::uint32_t kFloorEffectKind = 3;

// A template because the room's and the native lists hold different wall types with the same field
// names. Both edges are inclusive: with x 10 and width 5, both 10 and 15 are inside. Where two
// areas touch, list order decides.
template <typename Area>
bool floor_effect_area_holds(const Area& area, std::int32_t floor, float x, float z) {
  return (area.flags & kWallActive) && area.shape == kFloorEffectKind && std::int32_t(area.floor) == floor &&
         x >= area.x && x <= area.x + area.width && z >= area.z && z <= area.z + area.depth;
}

}  // namespace

EffectFloorEffect effect_floor_effect(std::int32_t floor, float x, float z, std::string_view caller) {
  const EffectGroundHooks& hooks = holders().ground.value;
  if (!hooks.floors_bound)
    throw std::runtime_error(std::string(caller) + " without the room's gkCheckFloorEffect floor table");
  for (const CollisionWall& area : hooks.room_floors)
    if (floor_effect_area_holds(area, floor, x, z)) return {std::int32_t(kFloorEffectKind), area.tags[0], true};
  // Reached only when no room area matched, so a room area hides a native one at the same place.
  for (const CompactWall& area : hooks.native_floors)
    if (floor_effect_area_holds(area, floor, x, z)) return {std::int32_t(kFloorEffectKind), area.tags[0], true};
  // Test found rather than value, since a matching area may carry the tag 0.
  return {};
}

EffectLineHit effect_collision_line(const NJS_VECTOR& from, const NJS_VECTOR& to, std::uint32_t flags,
                                    std::int32_t floor, std::string_view caller) {
  EffectLineHit hit;
  const WallSetHook& set = holders().wall_set.value;
  if (!set.walls) {
    effect_report(caller);
    return hit;
  }
  // The line check receives end and normal as outputs. Working on a copy keeps the caller's target
  // point unchanged.
  NJS_VECTOR end = to, normal{};
  const WallHit wall = collision_check_line2(*set.walls, set.default_height, from, end, normal, flags, floor, false);
  // On a miss the result stays at its defaults. Whatever the check left in end and normal is not
  // passed on.
  if (!wall.valid) return hit;
  hit.point = end;
  hit.normal = normal;
  // Only the low byte is kept: flags of 0x1234 would come back as 0x34.
  hit.wall_flags = wall.wall.flags & 0xFFu;
  hit.attribute = wall.wall.attribute;
  hit.hit = 1;
  return hit;
}

bool effect_line_hits_wall(const NJS_VECTOR& from, const NJS_VECTOR& to, std::uint32_t flags, std::int32_t floor,
                           std::string_view caller) {
  // A missing wall set is reported and also reads as false, so false alone does not prove a clear
  // line.
  return effect_collision_line(from, to, flags, floor, caller).hit != 0;
}

bool effect_wall_hit(const NJS_VECTOR& point, std::uint32_t flags, float radius, float step, std::string_view caller) {
  const WallSetHook& set = holders().wall_set.value;
  if (!set.walls) {
    effect_report(caller);
    return false;
  }
  return find_wall_hit(*set.walls, set.default_height, point, flags, radius, step).valid;
}

bool effect_wall_reflect(NJS_VECTOR& point, std::uint32_t flags, float radius, float step, std::int32_t& heading,
                         std::string_view caller, std::uint32_t* shape) {
  const WallSetHook& set = holders().wall_set.value;
  // Throws where effect_wall_hit merely reports, so a caller of this one has to be ready for the
  // exception.
  if (!set.walls) throw std::runtime_error(std::string(caller) + " without the room's gkCheckWallRefAngle provider");
  const WallHit hit = find_wall_hit(*set.walls, set.default_height, point, flags, radius, step);
  if (!hit.valid) return false;
  // Changes point and heading in place. This runs after a hit was found, so on a miss point,
  // heading and shape keep the caller's values.
  hit.wall.reflect(set.default_height, point, radius, step, heading);
  if (shape) *shape = hit.wall.shape;
  return true;
}

bool effect_wall_set_bound() { return holders().wall_set.value.walls != nullptr; }
// False also after a bind with a null provider, even though that bind made the floor lists
// available.
bool effect_ground_bound() { return holders().ground.value.provider != nullptr; }

bool effect_ground_selected_wall(std::uint32_t& shape, std::uint32_t& direction) {
  const CollisionWallSet* provider = holders().ground.value.provider;
  if (!provider) return false;
  const std::optional<SelectedWall> selected = provider->selected_wall();
  // Both outputs are written together or not at all, so on false they keep the caller's values.
  if (!selected) return false;
  shape = selected->wall.shape;
  direction = selected->wall.direction;
  return true;
}

const EffectUvRow& effect_uv_row(const EffectSprite& w, std::int32_t row, std::string_view caller) {
  // Tested before the cast to an unsigned size, which would turn -1 into a huge row and report it
  // as past the end. A table of 4 rows accepts 0 to 3.
  if (row < 0) throw std::runtime_error(std::string(caller) + " UV cursor below its original table");
  if (w.uvp.empty()) throw std::runtime_error(std::string(caller) + " without its original UV table");
  // A cursor past the end would read beyond the table the routine named.
  if (static_cast<std::size_t>(row) >= w.uvp.size())
    throw std::runtime_error(std::string(caller) + " UV cursor past its original table");
  // Refers to the row inside the work's table, so it must not be kept after that table is replaced
  // or freed.
  return w.uvp[static_cast<std::size_t>(row)];
}

bool effect_position_check(const NJS_VECTOR& point, float& a, float& b, std::string_view caller) {
  const EffectPositionCheckHook& hook = holders().position_check.value;
  if (!hook) {
    effect_report(caller);
    // Here a and b are left untouched, so they need values of their own before the call if they
    // are read regardless.
    return false;
  }
  return hook(point, a, b);
}

bool effect_water_surface(const NJS_VECTOR& point, float& surface) {
  const EffectWallTypeHook& hook = holders().wall_type.value;
  // Nothing is reported when unbound, and surface is then not written.
  return hook && hook(point, surface);
}

void effect_release_moving_wall(std::int32_t wall) {
  const EffectLinkHook& hook = holders().link.value;
  // Without a hook the request is dropped silently.
  if (hook) hook(wall);
}

std::int32_t effect_set_particle_mk2(std::int32_t link_kind, std::uint32_t link_index, std::uint32_t node,
                                     const NJS_VECTOR& offset, const NJS_VECTOR& direction, std::uint32_t colour_a,
                                     std::uint32_t colour_b, std::int32_t particle_kind) {
  const EffectBloodHook& hook = holders().blood.value;
  if (!hook) {
    effect_report("gkSetEffParticleMk2 ohne Partikelbesitzer");
    // Same answer as the unbound particle hook in EffectCallbacks. The text is fixed because this
    // accessor takes no caller name.
    return -1;
  }
  return hook(link_kind, link_index, node, offset, direction, colour_a, colour_b, particle_kind);
}

std::int32_t effect_player_hit_models(const NJS_VECTOR& point, NJS_VECTOR& io, std::string_view caller) {
  const EffectPlayerHitHook& hook = holders().player_hit.value;
  if (!hook) {
    effect_report(std::string(caller) + " ohne Treffermodelle");
    // io is not written on this path, so check for -1 before using it.
    return -1;
  }
  return hook(point, io);
}

}  // namespace orvek
