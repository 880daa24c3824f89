#pragma once
// A room's pool of effect records: a record no work (and no kept copy of the
// effect table) holds any more is handed out again, so that works started
// again where others ended allocate nothing.
#include <memory>
#include <vector>

namespace orvek {

// A record of `pool` that only the pool holds, or a new one kept in it. The
// record keeps whatever its last holder left in it.
template <typename Record>
std::shared_ptr<Record> take_unheld_record(std::vector<std::shared_ptr<Record>>& pool) {
  for (const std::shared_ptr<Record>& kept : pool)
    if (kept.use_count() == 1) return kept;
  return pool.emplace_back(std::make_shared<Record>());
}

}  // namespace orvek
