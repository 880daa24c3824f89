#pragma once
// Replay files: the lines of a deterministic input run, by tick. Each line
// that is not empty and does not start with "#" starts with its tick (an
// unsigned decimal number, never below the previous line's); the rest of the
// line is handed to the control-line interpreter on that tick.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

using ReplayLines = std::map<std::uint64_t, std::vector<std::string>>;

// A replay file is read whole up to 64 MiB, each line up to 64 KiB.
inline constexpr std::uint64_t kMaxReplayBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxReplayLineBytes = 64ull << 10;

// The lines of a replay text. Throws "invalid replay frame order" for a line
// without a leading tick or with a tick below the previous one, "replay input
// too large" for a line above 64 KiB.
ReplayLines parse_replay_text(std::string_view text);

// Reads and parses a replay file: "replay input missing" when it cannot be
// opened, "replay input too large" above 64 MiB, then what parse_replay_text
// throws.
ReplayLines read_replay_file(const std::filesystem::path& path);

}  // namespace orvek
