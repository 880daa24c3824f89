#include "session/netplay.h"

#include <stdexcept>

namespace orvek {

std::string netplay_session_description(const std::string& host_description, std::int32_t player2_mode) {
  return host_description + ", player2 " + std::to_string(player2_mode);
}

std::string netplay_status_text(const Netplay& session) { return session.role == 0 ? "Netplay host" : "Netplay guest"; }

Netplay netplay_host(std::uint16_t, const std::string&, std::int32_t, double) {
  throw std::runtime_error("netplay is not built yet");
}

Netplay netplay_join(const std::string&, std::uint16_t, const std::string&, std::int32_t, double) {
  throw std::runtime_error("netplay is not built yet");
}

}  // namespace orvek
