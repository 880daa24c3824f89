// Prints, for every frame of motion 45 of the sample body, the keys of
// channels 0 to 5 (the chain from the root to the head: position x y z and
// angles x y z), and last the frame the partner's collapse ends on, for
// crouch_ref.py to recompute with numpy.
#include <cstdio>

#include "assets/player_loader.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_body22.h"
#include "world/world.h"

int main() {
  using namespace orvek;
  const auto body = make_shared_player_asset(fixtures::body22_player_record());
  const DecodedMotion& clip = *body->motions[45];
  for (std::uint32_t f = 0; f < clip.frames; ++f) {
    std::printf("frame %u", f);
    for (std::uint32_t c = 0; c <= 5; ++c) {
      const ModelPose& rest = body->rest_poses[c];
      const NJS_VECTOR p = clip.positions[c].empty() ? NJS_VECTOR{rest.position[0], rest.position[1], rest.position[2]}
                                                     : clip.positions[c][f];
      const MotionAngleKey a = clip.angles[c].empty() ? MotionAngleKey{} : clip.angles[c][f];
      std::printf(" %.9g %.9g %.9g %d %d %d", p.x, p.y, p.z, a[0], a[1], a[2]);
    }
    std::printf("\n");
  }
  fixtures::BareWorld bare;
  bare.world.create_partner(2, body, SceneSpawn{}, 0, nullptr, kEntryPlain);
  std::printf("crouch %d\n", bare.world.partner_crouch_frame());
  return 0;
}
