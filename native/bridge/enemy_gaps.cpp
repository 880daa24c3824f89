#include "bridge/enemy_gaps.h"

#include "assets/json_text.h"
#include "world/world.h"

namespace orvek {

void write_enemy_gaps(std::ostream& out, const World& world) {
  if (world.diagnostics.empty()) return;
  out << "Enemy gaps: " << world.diagnostics.size() << '\n';
  for (const std::string& text : world.diagnostics) out << "  " << text << '\n';
}

std::string enemy_gaps_json(const World& world) {
  // A text from carried-over code may hold control bytes: json_quote keeps
  // the dump JSON.
  std::string json;
  JsonWriter w(json);
  w.begin_array();
  for (const std::string& text : world.diagnostics) w.str(text);
  w.end_array();
  return json;
}

}  // namespace orvek
