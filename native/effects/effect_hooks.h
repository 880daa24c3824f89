#pragma once
// What the effect routines may ask of the world, and what they get when no
// world answers.
//
// The effect routines never see a World. Everything they need from it (the
// player, enemies and their models, the room lights, the camera, sounds,
// textures, collision, other effect works) reaches them through hooks the
// world installs into the process-wide holders below, at the start of every
// player pass. A routine calls a hook through its accessor: a bound hook is
// called; an unbound one makes the accessor report its text through
// effect_report and return the neutral result named beside it.
//
// Every installed hook remembers the owner that installed it (the World).
// unbind_effect_hooks_of(owner) empties all of them, so no hook outlives the
// world it calls into.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/pose.h"
#include "assets/scene_texture.h"
#include "assets/vector.h"
#include "world/collision_wall.h"
#include "world/effect_slot.h"

struct ORVEK_ENEMY_PLAYER;
struct ORVEK_ENEMY_CAPSULE;
struct ORVEK_ENEMY_WORK;
struct ORVEK_FLY_SHOT;

namespace orvek {

struct CollisionWallSet;
struct AfterimageScene;

// The central record, 28 hooks in this order. The comment after each gives
// what its accessor answers while it is unbound.
struct EffectCallbacks {
  // 0: ang[2] of an object of the model published for the actor of `work`.    (effect 120 reports)
  std::function<bool(void* work, unsigned object, int& angle)> linked_object_angle;
  // 1: shifts the UVs of an object of the actor of `work`.                     (false)
  std::function<bool(void* work, unsigned object, int du, int dv)> shift_object_uv;
  std::function<bool(ORVEK_ENEMY_PLAYER&)> read_player;              // 2 (false)
  std::function<void(const ORVEK_ENEMY_PLAYER&)> write_player;       // 3 (nothing)
  std::function<void(unsigned offset, float value)> queue_player_float;  // 4 (nothing)
  std::function<void(int kind, NJS_VECTOR position, float scale, int n)> set_fire_effect_body;  // 5
  std::function<void(NJS_VECTOR position, NJS_VECTOR colour, float divisor)> fire_light;         // 6
  std::function<void(void* work, int mode)> set_fire_binta_effect;   // 7
  std::function<bool(int se)> enemy_se_playing;                      // 8 (true: counts as playing)
  std::function<void(NJS_VECTOR position, int se)> enemy_effect_se;  // 9
  std::function<void(NJS_VECTOR position, int a, int b)> player_weapon_se;  // 10
  std::function<void()> weapon_object_flag;                          // 11
  std::function<void(NJS_VECTOR v)> set_player_hit_vector;           // 12
  std::function<bool(ORVEK_ENEMY_CAPSULE&)> player_capsule;          // 13 (false)
  std::function<int(NJS_VECTOR point)> nearest_player_joint;         // 14 (-1)
  std::function<bool(void* work, int kind, int n, NJS_VECTOR position)> enemy_body_effect;  // 15 (false)
  std::function<void(void* enemy_work, NJS_VECTOR position, int se)> request_enemy_se;      // 16
  std::function<bool(unsigned joint, float* matrix)> player_joint_matrix;                   // 17 (false)
  std::function<void(int dax, int day, int djnt_no, NJS_VECTOR dp)> set_player_hit;        // 18
  std::function<void(NJS_VECTOR v)> add_camera_offset;               // 19
  std::function<void(NJS_VECTOR v)> set_camera_offset;               // 20
  std::function<void(NJS_VECTOR position, NJS_VECTOR vector)> spark_light;  // 21
  std::function<void(NJS_VECTOR position, NJS_VECTOR colour, float first, float second, bool unless_active)>
      flash_light;                                                   // 22
  std::function<bool(unsigned type, int& first, int& second)> room_effect_param;  // 23 (false)
  std::function<std::shared_ptr<SceneTexture>(unsigned enemy, unsigned n)> enemy_model_texture;  // 24 (empty)
  std::function<bool(unsigned enemy, unsigned n, const std::shared_ptr<SceneTexture>& texture)>
      write_enemy_model_texture;                                     // 25 (false)
  std::function<std::shared_ptr<SceneTexture>(unsigned list)> effect_texture;  // 26 (empty)
  std::function<int(int link_kind, unsigned index, int node, NJS_VECTOR position, NJS_VECTOR velocity, unsigned c,
                    int typ_no)>
      set_particle;                                                  // 27 (-1)
};

// The afterimage hooks of the afterimage effects, in this order: the pass's
// memory budget for sampled poses, the vertex count of one object of a
// published model, where the followed model stands and a snapshot of it.
struct EffectOwnerHooks {
  std::function<void()> open_afterimage_memory;
  std::function<bool(std::size_t bytes)> reserve_afterimage_bytes;
  std::function<int(unsigned kind, unsigned index, unsigned part, unsigned control)> model_object_vertices;
  std::function<std::optional<NJS_VECTOR>(unsigned kind, unsigned index)> entity_position;
  std::function<std::shared_ptr<AfterimageScene>(unsigned kind, unsigned index, unsigned part, unsigned mask)>
      afterimage;
};

// The projectile hook set of the bolt (effect 130) and the projectile
// (effect 013), in this order; the object link pass binds it every frame
// before the effect works run. An empty hook is reported by the routine that
// needs it and reads as finding nothing.
struct ProjectileHooks {
  std::function<bool(NJS_VECTOR start, NJS_VECTOR offset, unsigned flags, NJS_VECTOR& hit, int& shape)> check_l2_wall;
  std::function<int(const ORVEK_FLY_SHOT& work, int n)> check_fly_atari;
  std::function<void()> set_bow_damage;
  std::function<void(int n)> mark_enemy_hit;
  std::function<bool(NJS_VECTOR from, NJS_VECTOR to, NJS_VECTOR& hit)> check_l2_water;
  std::function<void(NJS_VECTOR position, int angle, int type, float sx, float sy, float sz)> set_water_splash4;
  std::function<void(NJS_VECTOR position, int a, int b)> player_weapon_se;
  std::function<void(unsigned mask)> set_player_status;
  std::function<void(unsigned mask)> clear_effect_flags;
  std::function<bool(NJS_VECTOR from, NJS_VECTOR to, unsigned flags, NJS_VECTOR& hit, int& wall)> sweep_walls_index;
  std::function<int(int wall)> check_wall_attr_b89;
  std::function<int(ORVEK_FLY_SHOT& work)> check_gun_atari;
  std::function<bool(NJS_VECTOR point, int n, int& a, float& b, int& c)> search_near_enemy;
  std::function<ORVEK_ENEMY_WORK*(int n)> enemy_work;
};

// The single hooks.
using ExtraWorkAlloc = std::function<std::int32_t()>;
using ExtraWorkRelease = std::function<void(std::int32_t index)>;
// The block the extra work of index `index` keeps its bytes in: a block of
// the room's that no work holds any more, so that works started again where
// others ended allocate nothing; null makes a new one.
using ExtraWorkBlock = std::function<std::shared_ptr<EffectExtraWork>(std::int32_t index)>;
// A texture animation record for a work starting one: a record of the
// room's that no work holds any more; null makes a new one.
using EffectAnimRecordHook = std::function<std::shared_ptr<EffectRapAnm>()>;
using EffectNodeMatrixHook =
    std::function<bool(std::uint32_t link_kind, std::uint32_t index, std::uint32_t node, BoneMatrix& matrix)>;
// The matrix of joint `joint` of the character whose carried-over work is `work`.
using EffectWorkJointHook = std::function<bool(const void* work, std::uint32_t joint, BoneMatrix& matrix)>;
using EffectLinkHook = std::function<void(std::int32_t wall)>;
using EffectBloodHook = std::function<std::int32_t(std::int32_t link_kind, std::uint32_t link_index, std::uint32_t node,
                                                   NJS_VECTOR offset, NJS_VECTOR direction, std::uint32_t colour_a,
                                                   std::uint32_t colour_b, std::int32_t particle_kind)>;
using EffectPlayerHitHook = std::function<std::int32_t(NJS_VECTOR point, NJS_VECTOR& io)>;
using EffectWorkLookupHook = std::function<EffectSprite*(std::int32_t index)>;
using EffectWallTypeHook = std::function<bool(NJS_VECTOR point, float& surface)>;
using EffectPositionCheckHook = std::function<bool(NJS_VECTOR point, float& a, float& b)>;
using EffectLinkAngleHook = std::function<bool(std::uint32_t link_kind, std::uint32_t index, std::int32_t& ay)>;

// ---- Installers: each moves its source into the process-wide holder (the
// source is left empty) and keeps `owner` beside it. Installing a holder's
// own record changes nothing.
void bind_effect_callbacks(EffectCallbacks&& record, const void* owner = nullptr);
void bind_effect_owner_hooks(EffectOwnerHooks&& record, const void* owner = nullptr);
void bind_eff130_hook(ProjectileHooks&& record, const void* owner = nullptr);
void bind_extra_effect_work_hooks(ExtraWorkAlloc alloc, ExtraWorkRelease release, const void* owner = nullptr);
void bind_extra_effect_work_hooks(ExtraWorkAlloc alloc, ExtraWorkRelease release, ExtraWorkBlock block,
                                  const void* owner);
// The room's wall set object whose ground query the effects use (null: none)
// and the two floor area lists of the floor effect test, the room's and the
// native one.
void bind_effect_ground_provider(CollisionWallSet* provider, std::span<const CollisionWall> room_floors,
                                 std::span<const CompactWall> native_floors, const void* owner = nullptr);
void bind_effect_anim_record_hook(EffectAnimRecordHook hook, const void* owner = nullptr);
void bind_effect_node_matrix_hook(EffectNodeMatrixHook hook, const void* owner = nullptr);
void bind_effect_extra_work_lookup_hook(EffectWorkJointHook hook, const void* owner = nullptr);
void bind_effect_link_hook(EffectLinkHook hook, const void* owner = nullptr);
void bind_effect_blood_hook(EffectBloodHook hook, const void* owner = nullptr);
void bind_effect_player_hit_hook(EffectPlayerHitHook hook, const void* owner = nullptr);
void bind_effect_work_lookup_hook(EffectWorkLookupHook hook, const void* owner = nullptr);
// The walls the effects collide with (not owned, null: none) and their default height.
void bind_effect_wall_set(const std::vector<CollisionWall>* walls, float default_height, const void* owner = nullptr);
void bind_effect_wall_type_hook(EffectWallTypeHook hook, const void* owner = nullptr);
void bind_effect_position_check_hook(EffectPositionCheckHook hook, const void* owner = nullptr);
void bind_effect_link_angle_hook(EffectLinkAngleHook hook, const void* owner = nullptr);

// Empties every holder that `owner` installed; the others stay.
void unbind_effect_hooks_of(const void* owner);
// Whether any holder still names `owner`.
bool effect_hooks_owned_by(const void* owner);

// The installed records.
const EffectCallbacks& effect_callbacks();
const EffectOwnerHooks& effect_owner_hooks();
const ProjectileHooks& projectile_hooks();
// The installed wall list and its default height; null without one.
const std::vector<CollisionWall>* effect_wall_set(float* default_height = nullptr);

// Keeps the text once among the effect outbox's diagnostics; the world takes
// them with the outbox. The reporting routine goes on.
void effect_report(std::string_view text);

// ---- Accessors of EffectCallbacks (unbound: the text is reported and the
// neutral result returned).
bool effect_linked_object_angle(void* work, unsigned object, int& angle);  // "gkEff120: ...objP[11].ang[2] ..."
bool effect_model_uv_scroll(void* work, int amount);  // objects 4 then 2; stops after a failure
bool effect_read_player(ORVEK_ENEMY_PLAYER& out, std::string_view caller);
void effect_write_player(const ORVEK_ENEMY_PLAYER& in);
void effect_player_exp0(unsigned offset, float value);
void effect_player_fire(int kind, const NJS_VECTOR& position, float scale, int n);
void effect_room_light1(const NJS_VECTOR& position, const NJS_VECTOR& colour, float divisor);
void effect_fire_binta(void* work, int mode);
bool effect_check_play_enemy_se(int se);
void effect_call_enemy_se(const NJS_VECTOR& position, int se);
void effect_player_weapon_se(const NJS_VECTOR& position, int a, int b);
void effect_weapon_object_flag();
void effect_player_damage_dir(const NJS_VECTOR& v);
bool effect_player_water(ORVEK_ENEMY_CAPSULE& capsule, std::string_view caller);
int effect_hit_check_parts(const NJS_VECTOR& point, std::string_view caller);
bool effect_enemy_part_effect(void* work, int kind, int n, const NJS_VECTOR& position, std::string_view caller);
void effect_request_enemy_se(void* work, const NJS_VECTOR& position, int se);
bool effect_player_node_matrix(unsigned joint, float* matrix, std::string_view caller);
void effect_player_damage(int dax, int day, int djnt_no, const NJS_VECTOR& dp);
void effect_camera_offset(const NJS_VECTOR& v);
void effect_camera_offset_hold(const NJS_VECTOR& v);
void effect_room_light2(const NJS_VECTOR& position, const NJS_VECTOR& vector);
void effect_room_light0(const NJS_VECTOR& position, const NJS_VECTOR& colour, float first, float second,
                        bool unless_active, std::string_view caller);
bool effect_room_program(unsigned n, int& first, int& second, std::string_view caller);
std::shared_ptr<SceneTexture> effect_enemy_texture(unsigned enemy, unsigned n, std::string_view caller);
bool effect_store_enemy_texture(unsigned enemy, unsigned n, const std::shared_ptr<SceneTexture>& texture,
                                std::string_view caller);
std::shared_ptr<SceneTexture> effect_texture(unsigned group, std::string_view caller);
int effect_set_particle(int link_kind, unsigned index, int node, const NJS_VECTOR& position,
                        const NJS_VECTOR& velocity, unsigned c, int typ_no, std::string_view caller);

// ---- Accessors of the single hooks.
// Takes an eff[] index for the work's extra work: false (nothing changes)
// when none is free; else a zeroed extra work whose first word is 2 becomes
// the work's exp0_work and exp0_slot the index. Without an allocation hook
// throws "gkSetExtraEffectWork without the room's eff[512] pool".
bool gkSetExtraEffectWork(EffectSprite& work);
std::int32_t effect_alloc_extra_slot();
// A cleared texture animation record: one the bound hook hands back, else a
// new one.
std::shared_ptr<EffectRapAnm> effect_anim_record();
// The extra work's first word becomes 0 (the work keeps it), its index is
// released through the release hook when bound, and exp0_slot becomes -1.
std::int32_t release_extra_effect_work(EffectSprite& work);
// An index below 0 comes back unchanged; else the release hook's answer
// (the index itself while unbound).
std::int32_t release_effect_slot(std::int32_t index);
// Who installed the extra-work hooks (null while unbound): a record that
// reserved slots gives them back only to the world that gave them.
const void* extra_effect_work_owner();
EffectSprite* effect_work_by_index(std::int32_t index);
// Whether a work lookup hook is bound.
bool effect_work_lookup_bound();
// Throws "<caller> without the linked work's node matrix" when unbound or unanswered.
BoneMatrix effect_node_matrix(std::uint32_t kind, std::uint32_t index, std::uint32_t node, std::string_view caller);
bool effect_node_matrix_found(std::uint32_t kind, std::uint32_t index, std::uint32_t node, BoneMatrix& matrix);
// The caller's text is reported and false returned while unbound or unanswered.
bool effect_work_joint_matrix(const void* work, std::uint32_t joint, BoneMatrix& matrix, std::string_view caller);
// Throws "<caller> without the linked work's ay" when unbound or unanswered.
std::int32_t effect_link_ay(std::uint32_t kind, std::uint32_t index, std::string_view caller);
// Throws "<caller> without the room's gkGetGroundPosition provider" when unbound.
float effect_ground_position(const NJS_VECTOR& point, std::string_view caller);

// The first floor area of the room's list, then of the native list, that is
// active, of kind (shape word) 3, on floor `floor` and holds (x, z) within
// [x, x + width] and [z, z + depth]: kind 3 and its value (the first tag).
// Throws "<caller> without the room's gkCheckFloorEffect floor table" when
// no floor lists are bound.
struct EffectFloorEffect {
  std::int32_t kind = 0;
  std::uint32_t value = 0;
  bool found = false;
};
EffectFloorEffect effect_floor_effect(std::int32_t floor, float x, float z, std::string_view caller);

// The segment from `from` to `to` against the bound wall set with its
// default height (collision_check_line2 with the query flags and floor
// given): the hit point, normal, the wall's flag byte and attribute. Without
// a wall set the caller's text is reported and the hit flag stays clear.
EffectLineHit effect_collision_line(const NJS_VECTOR& from, const NJS_VECTOR& to, std::uint32_t flags,
                                    std::int32_t floor, std::string_view caller);
bool effect_line_hits_wall(const NJS_VECTOR& from, const NJS_VECTOR& to, std::uint32_t flags, std::int32_t floor,
                           std::string_view caller);
// find_wall_hit against the wall set; without one the caller's text is
// reported and the answer is no hit.
bool effect_wall_hit(const NJS_VECTOR& point, std::uint32_t flags, float radius, float step, std::string_view caller);
// find_wall_hit; on a hit the wall moves the point out with the default
// height and reflects the heading, the wall's shape goes to `shape` when
// given, and the answer is true. Throws "<caller>
// without the room's gkCheckWallRefAngle provider" without a wall set.
bool effect_wall_reflect(NJS_VECTOR& point, std::uint32_t flags, float radius, float step, std::int32_t& heading,
                         std::string_view caller, std::uint32_t* shape = nullptr);
// Whether a wall set, and a ground provider, are bound.
bool effect_wall_set_bound();
bool effect_ground_bound();
// The ground provider's selected wall after its last query: its shape and
// direction; false without a provider or a selection.
bool effect_ground_selected_wall(std::uint32_t& shape, std::uint32_t& direction);

// Row `row` of the work's UV table. Throws "<caller> UV cursor below its
// original table" for a negative row, "<caller> without its original UV
// table" without a table and "<caller> UV cursor past its original table"
// for a row beyond it.
const EffectUvRow& effect_uv_row(const EffectSprite& w, std::int32_t row, std::string_view caller);
// The caller's text is reported and false returned while unbound.
bool effect_position_check(const NJS_VECTOR& point, float& a, float& b, std::string_view caller);
// Unbound means no water.
bool effect_water_surface(const NJS_VECTOR& point, float& surface);
void effect_release_moving_wall(std::int32_t wall);
std::int32_t effect_set_particle_mk2(std::int32_t link_kind, std::uint32_t link_index, std::uint32_t node,
                                     const NJS_VECTOR& offset, const NJS_VECTOR& direction, std::uint32_t colour_a,
                                     std::uint32_t colour_b, std::int32_t particle_kind);
std::int32_t effect_player_hit_models(const NJS_VECTOR& point, NJS_VECTOR& io, std::string_view caller);

// The error of the custom-effect draw for a texture outside the atlas.
class EffectTextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orvek
