// A snapshot file survives its writer being killed at any moment: a process
// that saves in a loop is killed with SIGKILL again and again, and after each
// kill the target still parses as one of the images written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "fixtures/bytes.h"
#include "session/snapshot.h"

namespace {

TEST(SnapshotDurability, AWriterKilledInALoopOfSavesLeavesATargetThatParses) {
  fixtures::TempDir dir;
  const std::filesystem::path target = dir / "snapshot-1.orvksnap";
  orvek::Snapshot s;
  s.room_name = "RM_5000.RDX";
  orvek::write_snapshot_file(target, s);
  for (int round = 0; round < 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (std::uint32_t n = 1;; ++n) {
        s.savefile.save_count = n;
        s.savefile.play_time = n * 7;
        orvek::write_snapshot_file(target, s);
      }
    }
    usleep(static_cast<useconds_t>(500 + (round * 7919) % 9000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const orvek::Snapshot back = orvek::load_snapshot_file(target);
    EXPECT_EQ(back.room_name, "RM_5000.RDX") << round;
    EXPECT_EQ(back.savefile.play_time, back.savefile.save_count * 7) << round;
  }
}

}  // namespace
