/*
 * Implements the numbered service slots of five enemy modules for tests. A constructor publishes
 * the object through its class's `current` pointer, fills the slots with lambdas that capture
 * nothing, and binds the table to the module. When module code calls a slot, the lambda finds the
 * object through `current`, records the call and answers with values the test has set. The
 * destructor unbinds the table first and then clears `current`. Because of that shared pointer,
 * only one object of each class may be alive at a time.
 */
#include "module_double.h"

#include "assets/angles.h"
#include "enemies/module_bindings.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// Null while no double of that class exists. A second object would take over the pointer and then
// clear it when destroyed, leaving the first one bound but out of reach.
En05ModuleDouble* En05ModuleDouble::current = nullptr;
En03sModuleDouble* En03sModuleDouble::current = nullptr;
En23ModuleDouble* En23ModuleDouble::current = nullptr;
En03ModuleDouble* En03ModuleDouble::current = nullptr;
En24ModuleDouble* En24ModuleDouble::current = nullptr;

namespace {

// Dereferences without a check, so a slot may run only between construction and destruction.
En05ModuleDouble& m05() { return *En05ModuleDouble::current; }

// Stores a typed function in a slot of the common type `void (*)()`. The caller has to cast it
// back to exactly the original type, so each lambda's parameters and result must match what the
// module expects for that slot number. The unary plus at the call sites turns the lambda into a
// function pointer, which lets `F` be deduced.
template <typename Table, typename F>
void put(Table& t, int n, F* f) {
  t.slot[n] = reinterpret_cast<void (*)()>(f);
}

// The log holds slot numbers in call order, so a test can check the sequence as well as the count.
void called(int n) { m05().calls.push_back(n); }

}  // namespace

En05ModuleDouble::En05ModuleDouble() {
  current = this;
  put(table, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
    called(0);
    // Recorded before the pool is checked, so a spawn that gets refused is logged too.
    m05().spawns.push_back(*s);
    // An empty queue makes the spawn fail, so the test chooses how many children can be made by
    // how many works it queues.
    if (m05().children.empty()) return nullptr;
    ORVEK_ENEMY_WORK* child = m05().children.front();
    m05().children.pop_front();
    // Only these three fields are written. Everything else in the child stays as the test prepared
    // it.
    child->id = s->id;
    child->flg = s->flg;
    child->lkwkp = parent;
    return child;
  });
  put(table, 1, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) -> std::int32_t {
    called(1);
    *out = m05().route_point;
    // The point is written whatever the result is, so a module that ignores a failed route would
    // still see `route_point`.
    return m05().route_result;
  });
  put(table, 2, +[](std::int32_t* out) -> std::int32_t {
    called(2);
    *out = m05().game_mode;
    return m05().game_mode_ok ? 1 : 0;
  });
  put(table, 3, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t* out) -> std::int32_t {
    called(3);
    *out = m05().sighting;
    return m05().search_ok ? 1 : 0;
  });
  put(table, 4, +[](ORVEK_ENEMY_WORK* w, std::int32_t) {
    called(4);
    // Moves the work by `spd` against the sine and cosine of its heading. With `ay` 0 and `spd` 2,
    // x stays the same and z drops by 2.
    w->px -= orvek::angle_sin(w->ay) * w->spd;
    w->pz -= orvek::angle_cos(w->ay) * w->spd;
  });
  put(table, 5, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
    called(5);
    *out = m05().fix_offset;
    return 1;
  });
  put(table, 6, +[](const NJS_VECTOR*) -> std::uint8_t {
    called(6);
    return m05().in_water ? 1 : 0;
  });
  put(table, 7, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR* p, std::int32_t type, float x, float y,
                    float z) -> std::uint8_t {
    called(7);
    m05().splashes.push_back({*p, type, {x, y, z}});
    return 1;
  });
  put(table, 8, +[](std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* p,
                    const NJS_VECTOR* s, std::int32_t value, std::int32_t flag) -> std::int32_t {
    called(8);
    // The vectors are copied by value, so the log stays correct after the caller's own vectors
    // change or go away.
    m05().effects.push_back({id, type, flg, *p, *s, value, flag});
    return m05().effect_slot;
  });
  put(table, 9, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t) { called(9); });
  put(table, 10, +[](ORVEK_ENEMY_WORK*, std::uint32_t colour) {
    called(10);
    m05().colours.push_back(colour);
  });
  put(table, 11, +[](std::int32_t object, std::uint32_t set, std::uint32_t clear, std::uint32_t* old) -> std::int32_t {
    called(11);
    // Objects 0 to 15 are accepted. Any other index returns 0 and leaves both the word and `old`
    // alone, though the call is already logged.
    if (object < 0 || object > 15) return 0;
    std::uint32_t& word = m05().object_attr[object];
    // The previous value is optional and has to be read before the next line changes the word.
    if (old) *old = word;
    // Clearing comes after setting, so a bit present in both masks ends up clear. From 0x1, set
    // 0x6 and clear 0x4 give 0x7 and then 0x3.
    word = (word | set) & ~clear;
    return 1;
  });
  put(table, 12, +[](std::int32_t joint, std::uint32_t value) -> std::int32_t {
    called(12);
    m05().player_joint_flags.emplace_back(joint, value);
    return 1;
  });
  put(table, 13, +[](std::int32_t texture) -> std::int32_t {
    called(13);
    m05().player_textures.push_back(texture);
    return 1;
  });
  put(table, 14, +[] {
    called(14);
    ++m05().poisons;
  });
  put(table, 15, +[](std::int32_t* out) -> std::int32_t {
    called(15);
    *out = m05().stance;
    return 1;
  });
  put(table, 16, +[](ORVEK_ENEMY_WORK*, std::int32_t joint, std::int32_t* angles, std::int32_t set) -> std::int32_t {
    called(16);
    if (joint < 0 || joint > 27) return 0;
    auto& a = m05().joint_angles[joint];
    // One slot serves both directions: a non-zero `set` stores the caller's three angles, and zero
    // copies the stored ones out.
    for (int i = 0; i < 3; ++i) {
      if (set)
        a[static_cast<std::size_t>(i)] = angles[i];
      else
        angles[i] = a[static_cast<std::size_t>(i)];
    }
    return 1;
  });
  put(table, 17, +[](ORVEK_ENEMY_WORK*, std::int32_t joint, std::uint32_t mask, std::uint32_t value) -> std::int32_t {
    called(17);
    if (joint < 0 || joint > 27) return 0;
    std::uint32_t& word = m05().joint_flags[joint];
    // Here the mask names the bits to keep, unlike the clear mask of slot 11. With word 0x0F, mask
    // 0x03 and value 0x10 the result is 0x13.
    word = (word & mask) | value;
    return 1;
  });
  put(table, 18, +[]() -> float {
    called(18);
    return m05().room_h;
  });
  // Binding comes last, so the module gets the table only once every slot above is filled.
  bind();
}

En05ModuleDouble::~En05ModuleDouble() {
  // The order matters: with the table unbound first, the module no longer holds slots that would
  // go through a null `current`.
  unbind();
  current = nullptr;
}

void En05ModuleDouble::bind() { orvek_en05_set_services(&table); }
void En05ModuleDouble::unbind() { orvek_en05_set_services(nullptr); }

namespace {

En03sModuleDouble& m03s() { return *En03sModuleDouble::current; }

// Records the call; true when object n exists.
bool m03s_object(int slot, const ORVEK_ENEMY_WORK* w, std::int32_t n) {
  // Logged before the range check, so refused calls are recorded too. Both lists grow together, so
  // entry i of `calls` and entry i of `owners` describe the same call.
  m03s().calls.push_back(slot);
  m03s().owners.push_back(w);
  // The number of matrices decides how many objects exist: with 3 of them, 0 to 2 are valid and -1
  // or 3 is refused.
  return n >= 0 && static_cast<std::size_t>(n) < m03s().matrices.size();
}

}  // namespace

En03sModuleDouble::En03sModuleDouble() {
  current = this;
  put(table, 0, +[](ORVEK_ENEMY_WORK* w, std::int32_t n, std::int32_t on) -> std::int32_t {
    if (!m03s_object(0, w, n)) return 0;
    std::uint32_t& word = m03s().eval_flags[n];
    // Switches bit 3 alone and keeps the rest: 0x9 becomes 0x1 when turned off.
    word = on ? (word | 8u) : (word & ~8u);
    return 1;
  });
  put(table, 1, +[](ORVEK_ENEMY_WORK* w, std::uint32_t keep, std::uint32_t set) -> std::int32_t {
    // The call has no object index, so index 0 is used to ask whether there are any objects.
    // Without matrices the call returns 0.
    if (!m03s_object(1, w, 0)) return 0;
    for (std::size_t n = 0; n < m03s().matrices.size(); ++n) {
      std::uint32_t& word = m03s().flags[static_cast<std::int32_t>(n)];
      // Applied to every object. A word of 0x7 with keep 0x5 and set 0x8 becomes 0x5 and then 0xD.
      word = (word & keep) | set;
    }
    return 1;
  });
  put(table, 2, +[](ORVEK_ENEMY_WORK* w, std::int32_t n, std::uint32_t bits) -> std::int32_t {
    if (!m03s_object(2, w, n)) return 0;
    m03s().flags[n] |= bits;
    return 1;
  });
  put(table, 3, +[](ORVEK_ENEMY_WORK* w, std::int32_t n, float* out) -> std::int32_t {
    if (!m03s_object(3, w, n)) return 0;
    const auto& m = m03s().matrices[static_cast<std::size_t>(n)];
    for (int i = 0; i < 16; ++i) out[i] = m[static_cast<std::size_t>(i)];
    return 1;
  });
  put(table, 4, +[](ORVEK_ENEMY_WORK* w, std::int32_t n, const float* in) -> std::int32_t {
    if (!m03s_object(4, w, n)) return 0;
    auto& m = m03s().matrices[static_cast<std::size_t>(n)];
    for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = in[i];
    return 1;
  });
  put(table, 5, +[](ORVEK_ENEMY_WORK* w, const std::int32_t* angles) -> std::int32_t {
    // Also checks object 0, so with no matrices the root angles stay unchanged and the call fails.
    if (!m03s_object(5, w, 0)) return 0;
    for (int i = 0; i < 3; ++i) m03s().root_angles[static_cast<std::size_t>(i)] = angles[i];
    return 1;
  });
  bind();
}

En03sModuleDouble::~En03sModuleDouble() {
  unbind();
  current = nullptr;
}

void En03sModuleDouble::bind() { orvek_en03s_set_services(&table); }
void En03sModuleDouble::unbind() { orvek_en03s_set_services(nullptr); }

namespace {

En23ModuleDouble& m23() { return *En23ModuleDouble::current; }
void called23(int n) { m23().calls.push_back(n); }

}  // namespace

En23ModuleDouble::En23ModuleDouble() {
  current = this;
  // Slot numbers have meaning only within one module. Slots 0 to 2 match those of en05, but slot 3
  // records a grab here and a search there.
  put(table, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
    called23(0);
    m23().spawns.push_back(*s);
    if (m23().children.empty()) return nullptr;
    ORVEK_ENEMY_WORK* child = m23().children.front();
    m23().children.pop_front();
    child->id = s->id;
    child->flg = s->flg;
    child->lkwkp = parent;
    return child;
  });
  put(table, 1, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) -> std::int32_t {
    called23(1);
    *out = m23().route_point;
    return m23().route_result;
  });
  put(table, 2, +[](std::int32_t* out) -> std::int32_t {
    called23(2);
    *out = m23().game_mode;
    return m23().game_mode_ok ? 1 : 0;
  });
  put(table, 3, +[](ORVEK_ENEMY_WORK* w, std::int32_t on) {
    called23(3);
    m23().grabs.emplace_back(w, on);
  });
  put(table, 4, +[](std::int32_t slot, std::int32_t id) {
    called23(4);
    m23().effect_ids.emplace_back(slot, id);
  });
  put(table, 5, +[](ORVEK_ENEMY_WORK*, std::int32_t k) -> const void* {
    called23(5);
    // A made-up address that differs for each k, such as 0x1002 for 2. It may be compared or
    // passed on but must not be dereferenced.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1000 + k));
  });
  put(table, 6, +[](std::int32_t slot, NJS_VECTOR* v, std::int32_t set) -> std::int32_t {
    called23(6);
    // Non-zero stores the position for this slot and zero reads it back, so a later read returns
    // what the module last wrote.
    if (set)
      m23().effect_positions[slot] = *v;
    else
      *v = m23().effect_positions[slot];
    return 1;
  });
  put(table, 7, +[](ORVEK_ENEMY_WORK*, std::uint32_t colour) {
    called23(7);
    m23().colours.push_back(colour);
  });
  put(table, 8, +[](std::uint32_t set, std::uint32_t clear) {
    called23(8);
    // The masks are only recorded. No flag word is kept, so tests compare the pairs themselves.
    m23().room_flags.emplace_back(set, clear);
  });
  put(table, 9, +[](std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* p,
                    const NJS_VECTOR* s) -> std::int32_t {
    called23(9);
    // This slot has no value or flag parameter, so the last two fields of the shared effect record
    // are zero.
    m23().effects.push_back({id, type, flg, *p, *s, 0, 0});
    // Counts down scripted failures. With 2 set, the first two calls return -1 and the third
    // returns `effect_slot`, and all three appear in `effects`.
    if (m23().refused_effects > 0) {
      --m23().refused_effects;
      return -1;
    }
    return m23().effect_slot;
  });
  put(table, 10, +[](ORVEK_ENEMY_WORK*, std::int32_t a, std::int32_t b) {
    called23(10);
    m23().shape_pairs.emplace_back(a, b);
  });
  bind();
}

En23ModuleDouble::~En23ModuleDouble() {
  unbind();
  current = nullptr;
}

void En23ModuleDouble::bind() { orvek_en23_set_services(&table); }
void En23ModuleDouble::unbind() { orvek_en23_set_services(nullptr); }

namespace {

En03ModuleDouble& m03() { return *En03ModuleDouble::current; }
void called03(int n) { m03().calls.push_back(n); }

}  // namespace

En03ModuleDouble::En03ModuleDouble() {
  current = this;
  put(table, 0, +[](ORVEK_ENEMY_WORK* parent, const ORVEK_ENEMY_SPAWN* s, std::int32_t model) -> ORVEK_ENEMY_WORK* {
    called03(0);
    m03().spawns.push_back(*s);
    // Added together with the spawn record, so the same index in both lists belongs to one
    // request, even when no child is left to hand out.
    m03().spawn_models.push_back(model);
    if (m03().children.empty()) return nullptr;
    ORVEK_ENEMY_WORK* child = m03().children.front();
    m03().children.pop_front();
    child->id = s->id;
    child->flg = s->flg;
    child->lkwkp = parent;
    return child;
  });
  put(table, 1, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) -> std::int32_t {
    called03(1);
    *out = m03().route_point;
    return m03().route_result;
  });
  put(table, 2, +[](std::int32_t* out) -> std::int32_t {
    called03(2);
    *out = m03().game_mode;
    return m03().game_mode_ok ? 1 : 0;
  });
  put(table, 3, +[](ORVEK_ENEMY_WORK* w, std::int32_t on) {
    called03(3);
    m03().links.emplace_back(w, on);
  });
  put(table, 4, +[](std::int32_t slot, std::int32_t id) {
    called03(4);
    m03().effect_ids.emplace_back(slot, id);
  });
  put(table, 5, +[](std::int32_t id, std::int32_t type, std::uint32_t flg, const NJS_VECTOR* p,
                    const NJS_VECTOR* s) -> std::int32_t {
    called03(5);
    m03().effects.push_back({id, type, flg, *p, *s, 0, 0});
    return m03().effect_slot;
  });
  put(table, 6, +[](ORVEK_ENEMY_WORK*, std::uint32_t colour) {
    called03(6);
    m03().colours.push_back(colour);
  });
  // Returns 0 and leaves the vector as it was, so the module continues with its own position.
  put(table, 7, +[](NJS_VECTOR*, float, float) -> std::int32_t {
    called03(7);
    return 0;
  });
  put(table, 8, +[](const NJS_VECTOR* v) {
    called03(8);
    m03().pushes.push_back(*v);
  });
  put(table, 9, +[](std::int32_t slot, NJS_VECTOR* v, std::int32_t set) -> std::int32_t {
    called03(9);
    if (set)
      m03().effect_positions[slot] = *v;
    else
      *v = m03().effect_positions[slot];
    return 1;
  });
  bind();
}

En03ModuleDouble::~En03ModuleDouble() {
  unbind();
  current = nullptr;
}

void En03ModuleDouble::bind() { orvek_en03_set_services(&table); }
void En03ModuleDouble::unbind() { orvek_en03_set_services(nullptr); }

En24ModuleDouble::En24ModuleDouble() {
  current = this;
  put(table, 0, +[](std::int32_t id, std::int32_t count, std::uint32_t kind, const NJS_VECTOR* p,
                    const NJS_VECTOR* s, std::int32_t, std::int32_t heading) -> std::int32_t {
    // The slot's arguments do not follow the order of the effect record: `kind` goes in the second
    // field, `count` in the third and `heading` in the sixth. A call with count 2 and kind 5 is
    // stored as 5, then 2. The unnamed argument is dropped.
    En24ModuleDouble::current->effects.push_back({id, static_cast<std::int32_t>(kind),
                                                  static_cast<std::uint32_t>(count), *p, *s, heading, 0});
    // A fixed, non-negative slot number, so this double has no way to refuse an effect.
    return 3;
  });
  orvek_en24_set_services(&table);
}

En24ModuleDouble::~En24ModuleDouble() {
  orvek_en24_set_services(nullptr);
  current = nullptr;
}

}  // namespace enemy_test
