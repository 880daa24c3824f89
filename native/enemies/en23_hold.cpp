// Family 23 and the others it drives: the brood it sets loose when its back
// bursts, and the player it holds in its jaws, whose motions it plays from
// its own library.
#include "enemies/en23_support.h"
#include "enemies/zonzon_motion.h"
#include "enemies/zonzon_sound.h"

namespace en23 {
namespace {

// The held player's motions by ply_id (M0 to M5; M4 is not used here).
constexpr std::int32_t kEn23PlayerMotions[3][6] = {
    {60, 61, 62, 63, 65, 64}, {66, 67, 68, 69, 71, 70}, {66, 67, 68, 69, 71, 70}};

// The held player's root translation, by ply_id x 3 + k, one entry per frame
// of its motion. The offsets belong with the player's motions 60 to 71 of
// the family's library; these tables are the place they go, and until a
// library supplies them the held player keeps its place (every entry zero).
constexpr std::int32_t kEn23PlayerTranslationFrames = 128;
struct En23PlayerTranslation {
  orvek::NJS_VECTOR rows[kEn23PlayerTranslationFrames];
};
constexpr En23PlayerTranslation kEn23PlayerTranslations[6] = {};

const En23PlayerTranslation& en23_player_translation(std::int32_t ply_id, std::int32_t k) {
  // ply_id 1 and 2 share their three tables.
  return kEn23PlayerTranslations[(ply_id == 0 ? 0 : 3) + k];
}

bool en23_grab_work(ORVEK_ENEMY_WORK* w, std::int32_t on) {
  const auto grab = module_slot<En23GrabWork>(3);
  if (!grab) {
    report(w, "gkEne23_PlayerControl: plp->mnwP");
    return false;
  }
  grab(w, on);
  return true;
}

// Counts the player's counter word down; true on the tick it was already 0.
bool en23_player_count_down(Player& p) {
  if (p.wk0 == 0) return true;
  --p.wk0;
  return false;
}

void en23_release(ORVEK_ENEMY_WORK* w, Player& p) {
  family_work::flg2(p) &= ~0x1u;
  p.stflg &= ~0x10000u;
  p.flg = (p.flg & ~0x10004u) | 0x8u;
  p.link_flag = 0;
  p.link_work = nullptr;
  p.hold_word = 0;
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
  write_player(w, p);
  en23_grab_work(w, 0);
  read_player(w, p);
}

}  // namespace
}  // namespace en23

void gkEne23_ReleaseBrood(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  ORVEK_EN23_EXP* e = ext(w);
  const std::int32_t count = std::clamp(e->brood_count, 0, static_cast<std::int32_t>(kEn23Brood));
  for (std::int32_t i = 0; i < count; ++i) {
    ORVEK_ENEMY_WORK* q = e->brood[i];
    if (!q || !(q->flg & 0x1) || q->id != 24) continue;
    q->mdflg &= ~0x1u;
    set_modes(q, 1, 1, 5, 0);
    float u[5] = {};
    for (float& v : u)
      if (!draw(w, v)) return;
    const std::int32_t a = static_cast<std::int32_t>(65536.0f * u[0]);
    q->ay = a;
    const float d = 1.2f * u[1] + 0.5f;
    family_work::set_tgt(*q, 0, -sin_a(a) * d);
    family_work::set_tgt(*q, 1, 1.5f * u[2] + 0.5f);
    family_work::set_tgt(*q, 2, -cos_a(a) * d);
    NJS_VECTOR p{};
    orvek::transform_vector(e->matrix, NJS_VECTOR{0.0f, 10.0f * u[3] + 5.0f, 10.0f}, p);
    const float out = 3.0f * u[4] + 3.0f;
    q->px = q->opx = w->px + p.x - sin_a(a) * out;
    q->py = q->opy = w->py + p.y;
    q->pz = q->opz = w->pz + p.z - cos_a(a) * out;
  }
}

void gkEne23_PlayerMotion(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER* p, std::int32_t k) {
  using namespace en23;
  if (!w || !p) return;
  write_player(w, *p);
  const std::int32_t id = std::clamp(p->ply_id, 0, 2);
  gkEne_AddNullTrans(ORVEK_ENEMY_REF{w, 1, 0}, en23_player_translation(id, k).rows, kEn23PlayerTranslationFrames);
  read_player(w, *p);
}

void gkEne23_PlayerControl(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w) return;
  Player p{};
  if (!read_player(w, p)) return;
  if (p.mode0 != 4 && p.mode0 != 6) return;
  if (static_cast<std::uint32_t>(p.ply_id) >= 3u) {
    report(w, "gkEne23_PlayerControl: mtn[sys->ply_id] ausserhalb");
    return;
  }
  const std::int32_t* m = kEn23PlayerMotions[p.ply_id];
  const bool g = p.mode0 == 6;
  const std::int32_t s = p.mode2;
  if (s <= 1) {
    if (p.mode3 == 0) {
      p.flg &= ~0x40000u;
      family_work::flg2(p) |= 0x1u;
      p.link_flag = 1;
      p.link_no = w->id;
      p.link_work = w;
      p.mtn_no = (g || s != 0) ? m[1] : m[0];
      p.hokan_rate = 0x8000;
      p.frm_no = 0;
      p.hokan_count = 3;
      p.mtn_add = 0x10000;
      p.mode3 = 1;
      write_player(w, p);
      en23_grab_work(w, 1);
      gkEne_CallPlayerVoice(g ? 1 : 2);
      const auto vibration = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
      if (!vibration) {
        report(w, "StartVibrationEx (en23)");
        return;
      }
      vibration(1, 11);
      if (!read_player(w, p)) return;
    } else if (p.mode3 == 1) {
      gkEne23_PlayerMotion(w, &p, (g || s != 0) ? 1 : 0);
      if (p.frm_no == 0) {
        if (g) {
          p.mtn_no = m[5];
          const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count);
          if (!frames) {
            report(w, "gkEne23_PlayerControl: plp->mnwP[mtn_no].frm_num");
            return;
          }
          const std::int32_t n = frames(p.mtn_no, 1);
          if (n == 0) {
            report(w, "gkEne23_PlayerControl: mnwP[mtn_no] fehlt");
            return;
          }
          p.mode3 = 2;
          p.wk0 = n - 2;
        } else if (s == 1) {
          p.mtn_no = m[3];
          p.mode3 = 2;
        } else {
          p.mtn_no = m[2];
          p.mode3 = 2;
          p.flg |= 0xC0000u;
        }
      }
    } else if (g) {
      // The hold of mode0 6: the last motion, then a pause of 45 ticks.
      if (p.mode3 == 2 && en23_player_count_down(p)) {
        p.wk0 = 45;
        p.mtn_add = 0;
        p.mode3 = 3;
      } else if (p.mode3 == 3 && en23_player_count_down(p)) {
        p.flg |= 0x2u;
      }
    } else if (p.mode3 == 2) {
      if (s == 1) {
        if (p.mtn_no == m[3]) gkEne23_PlayerMotion(w, &p, 2);
      } else {
        const std::int32_t frame = p.frm_no / 65536;
        if (frame == 19) p.flg &= ~0x80000u;
        if (p.ply_id == 0 && frame == 41) p.flg |= 0x80000u;
      }
      if (p.frm_no == 0) en23_release(w, p);
    }
  }
  if (p.mode0 == 4 || p.mode0 == 6) {
    p.flg |= 0x200000u;
    write_player(w, p);
  }
}
