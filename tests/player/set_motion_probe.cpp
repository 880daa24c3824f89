// Runs the motion routine on cases read from standard input, one per line of
// hex words, and prints one line of hex words per case: the result, the five
// state words, the report (0 none, else 1 + its place in kReports) and every
// node's position bits and angles. set_motion_ref.py writes the cases and
// recomputes the answers on its own.
//
// Case words: format, frames, tail keys, channel count, then per channel: the
// position key count and keys (x, y, z float bits), the angle key count and
// keys (x, y, z); the attribute count and attributes (low 16 bits); the five
// state words; increment; mode; the table count and entries (low 8 bits,
// signed); the node count and nodes (x, y, z bits, three angles); the flag
// count and flags. The number of rotation channels kept (at most the channel
// count) follows the attributes, so that a clip can lose its last ones.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "fixtures/probe_words.h"
#include "player/gk_set_motion.h"

namespace {

const char* const kReports[] = {
    "gkSetMotion:frm_num 0",
    "gkSetMotion:mtn_tp fehlt bei mtn_md 0x2",
    "gkSetMotion:atrP ausserhalb von frm_num",
    "gkSetMotion:md2P ausserhalb der Motion",
    "gkSetMotion:objP/owP-Index ausserhalb des Modells",
    "gkSetMotion:NormalTbl[64] ueberschritten",
    "gkSetMotion:SetMtnFast ohne Wurzelschluessel",
    "gkSetMotion:SetMtnFastHokan ohne Wurzelschluessel",
};

// Counts are bounded so that a broken line cannot ask for gigabytes.
std::uint32_t count(fixtures::ProbeWords& w, std::uint32_t limit) {
  const std::uint32_t n = w.word();
  return n < limit ? n : limit;
}

void run_case(fixtures::ProbeWords& w) {
  orvek::DecodedMotion clip;
  clip.format = w.word();
  clip.interpolate = (clip.format & 0x20) != 0;
  clip.frames = w.word();
  clip.overrun_keys = w.word();
  const std::uint32_t channels = count(w, 256);
  clip.positions.resize(channels);
  clip.angles.resize(channels);
  for (std::uint32_t c = 0; c < channels; ++c) {
    for (std::uint32_t k = 0, n = count(w, 4096); k < n; ++k) clip.positions[c].push_back(w.vec());
    for (std::uint32_t k = 0, n = count(w, 4096); k < n; ++k) {
      const std::int32_t x = w.i(), y = w.i();
      clip.angles[c].push_back({x, y, w.i()});
    }
  }
  for (std::uint32_t k = 0, n = count(w, 4096); k < n; ++k)
    clip.frame_track.push_back(static_cast<std::int16_t>(w.word()));
  // A clip whose rotation channels stop early.
  const std::uint32_t rotation_channels = count(w, channels);
  clip.angles.resize(rotation_channels);

  orvek::ORVEK_MOTION_STATE state;
  state.frm_no = w.i();
  state.mtn_rev = w.i();
  state.hokan_count = w.i();
  state.mtn_atr = w.i();
  state.hokan_rate = w.i();
  const std::int32_t increment = w.i();
  const std::uint32_t mode = w.word();
  std::vector<std::int8_t> table;
  for (std::uint32_t k = 0, n = count(w, 256); k < n; ++k) table.push_back(static_cast<std::int8_t>(w.word()));
  std::vector<orvek::ModelPose> nodes(count(w, 256));
  for (orvek::ModelPose& node : nodes) {
    for (float& p : node.position) p = w.f();
    for (std::int32_t& a : node.angle) a = w.i();
  }
  std::vector<std::uint32_t> flags(count(w, 256));
  for (std::uint32_t& f : flags) f = w.word();

  std::string report;
  const int result = orvek::gkSetMotion(state, increment, mode, &clip, table, nodes, flags, &report);
  std::uint32_t report_code = 0;
  for (std::uint32_t i = 0; i < std::size(kReports); ++i)
    if (report == kReports[i]) report_code = i + 1;
  if (!report.empty() && report_code == 0) report_code = 0xFFFFFFFFu;

  w.put(static_cast<std::int32_t>(result));
  for (std::int32_t v : {state.frm_no, state.mtn_rev, state.hokan_count, state.mtn_atr, state.hokan_rate}) w.put(v);
  w.put(report_code);
  for (const orvek::ModelPose& node : nodes) {
    for (float p : node.position) w.put(p);
    for (std::int32_t a : node.angle) w.put(a);
  }
}

}  // namespace

int main() {
  orvek::init_sine_table();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    fixtures::ProbeWords w;
    std::string word;
    while (in >> word) w.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    run_case(w);
    for (std::size_t i = 0; i < w.out.size(); ++i) std::printf(i ? " %x" : "%x", w.out[i]);
    std::printf("\n");
  }
  return 0;
}
