#include "bridge/enemy_gaps.h"

#include "world/world.h"

namespace orvek {

void write_enemy_gaps(std::ostream& out, const World& world) {
  if (world.diagnostics.empty()) return;
  out << "Enemy gaps: " << world.diagnostics.size() << '\n';
  for (const std::string& text : world.diagnostics) out << "  " << text << '\n';
}

std::string enemy_gaps_json(const World& world) {
  // Quotes and backslashes take a backslash; control bytes, which a text from
  // carried-over code may hold, become \u00XX so that the dump stays JSON.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string json = "[";
  for (const std::string& text : world.diagnostics) {
    if (json.size() > 1) json += ',';
    json += '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        json += '\\';
        json += c;
      } else if (byte < 0x20) {
        json += "\\u00";
        json += kHex[byte >> 4];
        json += kHex[byte & 15];
      } else {
        json += c;
      }
    }
    json += '"';
  }
  json += ']';
  return json;
}

}  // namespace orvek
