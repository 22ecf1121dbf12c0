/*
 * Checks that one lock path admits a single running instance, and that a refused second start can
 * ask the first to come forward. Constructing a TSingleInstance tries for the lock and
 * AnotherIsRunning tells the outcome; the lock goes when the object or its process ends. For
 * requests the first must call ListenForRequests, wait on the descriptor it returns and then call
 * ServeRequest.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SingleInstance.h"

namespace lorvane {
namespace {

// The process id keeps test programs running at the same time off each other's locks.
std::string TempLockPath(const char *tag) {
  return (std::filesystem::temp_directory_path() /
          ("lorvane-lock-" + std::string(tag) + "-" + std::to_string(getpid())))
      .string();
}

TEST(SingleInstance, SecondStartRefusedWhileFirstHoldsTheLock) {
  const std::string path = TempLockPath("held");
  {
    TSingleInstance first(path);
    EXPECT_FALSE(first.AnotherIsRunning());
    TSingleInstance second(path);
    EXPECT_TRUE(second.AnotherIsRunning());
  }
  TSingleInstance afterwards(path); // the first ended: a new start runs
  EXPECT_FALSE(afterwards.AnotherIsRunning());
  std::filesystem::remove(path);
}

TEST(SingleInstance, KilledHolderNeverBlocksTheNextStart) {
  const std::string path = TempLockPath("killed");
  // The child reports through the pipe once it has tried for the lock; without that the parent
  // could check too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSingleInstance holder(path);
    char ok = holder.AnotherIsRunning() ? 'n' : 'y';
    (void)!write(ready[1], &ok, 1);
    for (;;)
      pause();
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  EXPECT_TRUE(TSingleInstance(path).AnotherIsRunning());
  kill(child, SIGKILL);
  int status = 0;
  // SIGKILL lets no destructor run, and waiting for the child makes sure its lock is gone before
  // the next check.
  waitpid(child, &status, 0);
  EXPECT_FALSE(TSingleInstance(path).AnotherIsRunning());
  close(ready[0]);
  close(ready[1]);
  std::filesystem::remove(path);
}

TEST(SingleInstance, UnusableLockPathRunsWithoutTheGuard) {
  TSingleInstance guard("/nonexistent-folder/EX_Mutex2");
  EXPECT_FALSE(guard.AnotherIsRunning());
}

TEST(SingleInstance, SecondStartBringsTheFirstForward) {
  const std::string path = TempLockPath("forward");
  TSingleInstance first(path);
  const int fd = first.ListenForRequests();
  ASSERT_GE(fd, 0);
  TSingleInstance second(path);
  ASSERT_TRUE(second.AnotherIsRunning());
  bool answered = false;
  // The request waits for its answer, so it needs its own thread while this one serves it. The
  // result may be read only after the join.
  std::thread asking([&] { answered = second.AskToComeForward(); });
  // The first instance's side: wait for the request as its event loop would, then serve it.
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  int cameForward = 0;
  EXPECT_TRUE(first.ServeRequest([&] { ++cameForward; }));
  asking.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(cameForward, 1);
}

TEST(SingleInstance, FirstThatDoesNotListenCannotBeReached) {
  const std::string path = TempLockPath("silent");
  TSingleInstance first(path); // holds the lock, never listens
  TSingleInstance second(path);
  ASSERT_TRUE(second.AnotherIsRunning());
  EXPECT_FALSE(second.AskToComeForward(100));
  // Nor does a second start listen in the first one's place.
  EXPECT_EQ(second.ListenForRequests(), -1);
  std::filesystem::remove(path);
}

} // namespace
} // namespace lorvane
