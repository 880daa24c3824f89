#pragma once
// The frame around every call into carried-over code. Two scopes keep the
// discipline: BindScope makes a world current for a whole pass together with
// its shared-routine, enemy-19 and enemy-01 bindings; OneShotEntry makes a
// world current for one call and undoes exactly what the call bound. Both
// restore everything on every exit, also when an exception passes, so no
// table or context of one world is bound when the next room's world is built.
#include <cstdint>

#include "enemies/en01_binding.h"

struct ORVEK_EN19_SERVICES;
struct ORVEK_ZONZON_SERVICES;

namespace orvek {

class World;

// The enemy-19 table the enemy pass bound most recently; null before the
// first enemy pass. BindScope binds en19 from it.
extern const ORVEK_EN19_SERVICES* last_en19_services;

// The reporter behind slot 0 of ORVEK_ENEMY_SERVICES and
// ORVEK_ZONZON_SERVICES: files the text among the current world's enemy gaps.
void enemy_report(const char* text);

// The en01 context of a world: its table, services, the en01 callbacks, its
// mode word, and stage and room of its event interpreter (0, 0 and no
// interpreter without one).
ORVEK_EN01_CONTEXT en01_context_of(World& world);

// Scope-exit steps of the one-shot entries.
void restore_current_world(World* saved);
void unbind_zonzon_services();

class BindScope {
 public:
  explicit BindScope(World& world);
  ~BindScope();

  BindScope(const BindScope&) = delete;
  BindScope& operator=(const BindScope&) = delete;

 private:
  World* saved_world_;
  const ORVEK_EN19_SERVICES* saved_en19_;
  ORVEK_ZONZON_SERVICES* saved_zonzon_;
  ORVEK_EN01_CONTEXT saved_en01_{};
  bool saved_en01_bound_ = false;
  ORVEK_EN01_CONTEXT context_{};
};

// A one-shot entry: saves current_world and makes the world current; on exit
// the module bindings made through it are undone (bound to null) in reverse
// order, the shared routines' table is given back the table it had before
// (null in the ordinary flow; the scope's table when the entry runs inside a
// BindScope, whose later calls still need it), and the saved world is
// restored.
class OneShotEntry {
 public:
  explicit OneShotEntry(World& world);
  ~OneShotEntry();

  OneShotEntry(const OneShotEntry&) = delete;
  OneShotEntry& operator=(const OneShotEntry&) = delete;

  // Binds the world's shared-routine table for the call.
  void bind_shared_routines();
  // Runs `unbind` on exit (a module's set function called with null).
  void unbind_on_exit(void (*unbind)());

 private:
  World* saved_world_;
  World& world_;
  void (*unbinds_[4])() = {};
  int unbind_count_ = 0;
  bool zonzon_bound_ = false;
  ORVEK_ZONZON_SERVICES* saved_zonzon_ = nullptr;
};

}  // namespace orvek
