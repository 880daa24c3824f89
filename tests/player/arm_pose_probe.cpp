// Reads arm pose cases from standard input, one per line, and prints the
// angles the weapon pose code gives for each:
//   A x y z            the first rotation-order conversion of the arm blend
//   B x y z            the second
//   blend count rate sx sy sz px py pz
//                      an arm's stored angles (s) blended toward a motion pose
//                      (p) with the motion's hokan_count and hokan_rate
//   aim nodes a1 a2 a3 b1 b2 b3 c1 c2 c3 tx ty tz yaw
//                      the right arm route (1, 2, 6, then 7) with the angles of
//                      nodes 1, 2 and 6 and a model of `nodes` nodes: node 7's
//                      angles after the chain aim, and its override bit
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "player/combat_work.h"
#include "player/weapon_pose.h"

int main() {
  auto work = std::make_unique<ORVEK_COMBAT_WORK>();
  ORVEK_COMBAT_PLAYER& p = work->plp;
  const std::uint8_t route[] = {1, 2, 6, 7, 0xff};
  std::string kind;
  while (std::cin >> kind) {
    std::int32_t in[3], out[3];
    if (kind == "A" || kind == "B") {
      std::cin >> in[0] >> in[1] >> in[2];
      (kind == "A" ? orvek::arm_form_a : orvek::arm_form_b)(in, out);
      std::printf("%d %d %d\n", out[0], out[1], out[2]);
    } else if (kind == "blend") {
      std::int32_t pose[3];
      std::cin >> p.hokan_count >> p.hokan_rate >> in[0] >> in[1] >> in[2] >> pose[0] >> pose[1] >> pose[2];
      orvek::gkBlendArm(work.get(), in, pose);
      std::printf("%d %d %d\n", in[0], in[1], in[2]);
    } else if (kind == "aim") {
      std::int32_t target[3], yaw;
      std::cin >> p.obj_num;
      for (const int n : {1, 2, 6})
        for (std::int32_t& a : p.node[n].ang) std::cin >> a;
      std::cin >> target[0] >> target[1] >> target[2] >> yaw;
      for (std::int32_t& a : p.node[7].ang) a = 1234;
      p.override_mask[0] = 0;
      orvek::gkAimChain(work.get(), route, target, yaw);
      std::printf("%d %d %d %u\n", p.node[7].ang[0], p.node[7].ang[1], p.node[7].ang[2], (p.override_mask[0] >> 7) & 1u);
    } else {
      return 2;
    }
  }
  return 0;
}
