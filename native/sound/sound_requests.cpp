/*
 * Writes one line to a stream for each request noted.
 */
#include "sound/sound_requests.h"

namespace orvek {

void UnbuiltSound::report_not_built(std::ostream& out) const {
  for (const std::string& request : asked_) out << request << ": not built yet\n";
}

}  // namespace orvek
