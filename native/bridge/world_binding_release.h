#pragma once
// A member of the World that releases, when the World goes away, the
// process-wide bindings that still name its tables: the current-world
// pointer, the shared routines' table, and the enemy-01 context with the
// enemy-04 pair that the room's enemy set-up leaves bound. A World that dies
// without a following enemy pass (a teleport check, a failed construction)
// thus leaves no binding to freed memory. It compares addresses only, so its
// place among the members does not matter.
struct ORVEK_ENEMY_TABLE;
struct ORVEK_ZONZON_SERVICES;

namespace orvek {

class World;

class WorldBindingRelease {
 public:
  WorldBindingRelease(const World* world, const ORVEK_ENEMY_TABLE* table, const ORVEK_ZONZON_SERVICES* zonzon)
      : world_(world), table_(table), zonzon_(zonzon) {}
  ~WorldBindingRelease();

  WorldBindingRelease(const WorldBindingRelease&) = delete;
  WorldBindingRelease& operator=(const WorldBindingRelease&) = delete;

 private:
  const World* world_;
  const ORVEK_ENEMY_TABLE* table_;
  const ORVEK_ZONZON_SERVICES* zonzon_;
};

}  // namespace orvek
