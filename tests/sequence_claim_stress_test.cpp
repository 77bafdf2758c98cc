// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Claimed sequence numbers under load: many programs, many threads, and a
// claimer killed while it holds the lock. Every number is handed out once,
// and the file ends at the number after the last.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "context/locked_file.h"
#include "context_processes.h"
#include "readiness.h"
#include "formatname.h"
#include "test_support.h"

namespace {

class ClaimStress : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("FORMATNAME_MAXSEQ");
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
        fnt::clear_logs();
    }

    std::string content() const { return root.read("/var/run/event/door.seq"); }

    fnt::test_root root;
};

// Claims `claims` numbers on one context of the event, each the number of a
// file named "door_#S"; the numbers read back from the names. Empty when a
// claim or an expansion failed.
std::vector<uint32_t> claim_names(int claims) {
    std::vector<uint32_t> numbers;
    formatname_context *ctx =
        formatname_init_event_name("motion", "door", nullptr, nullptr, nullptr, nullptr, nullptr);
    if (ctx == nullptr) return {};
    for (int i = 0; i < claims; ++i) {
        char name[64];
        if (!formatname_claim_sequence_number(ctx, nullptr) ||
            formatstring(name, sizeof name, "door_#S", ctx, nullptr) <= 0) {
            formatname_free(ctx);
            return {};
        }
        numbers.push_back(static_cast<uint32_t>(std::strtoul(name + 5, nullptr, 10)));
    }
    if (!formatname_exit_checked(ctx)) return {};
    return numbers;
}

// Children that claim and send their numbers through one pipe (4-byte
// writes, each atomic).
struct claiming_children {
    int pipe_fds[2] = {-1, -1};
    std::vector<pid_t> pids;

    claiming_children() { EXPECT_EQ(pipe(pipe_fds), 0); }

    // Each child signals ready, when given, just before its first claim.
    void start(int count, int claims, int threads = 1, const fnt::ready_pipe *ready = nullptr) {
        for (int c = 0; c < count; ++c) {
            pids.push_back(fnt::spawn([&] {
                close(pipe_fds[0]);
                if (ready != nullptr) ready->signal();
                std::vector<std::vector<uint32_t>> got(static_cast<size_t>(threads));
                std::vector<std::thread> pool;
                for (int t = 0; t < threads; ++t)
                    pool.emplace_back([&, t] { got[static_cast<size_t>(t)] = claim_names(claims); });
                for (std::thread &th : pool) th.join();
                for (const auto &numbers : got) {
                    if (numbers.size() != static_cast<size_t>(claims)) return 1;
                    for (uint32_t n : numbers)
                        if (write(pipe_fds[1], &n, sizeof n) != sizeof n) return 2;
                }
                return 0;
            }));
        }
    }

    // Every child's status, then every number sent.
    std::vector<uint32_t> collect(std::vector<int> &statuses) {
        close(pipe_fds[1]);
        std::vector<uint32_t> numbers;
        uint32_t n;
        // Read while the children run: the pipe must not fill up.
        while (read(pipe_fds[0], &n, sizeof n) == sizeof n) numbers.push_back(n);
        for (pid_t pid : pids) statuses.push_back(fnt::wait_status_within(pid, 300 * 1000));
        close(pipe_fds[0]);
        return numbers;
    }
};

void expect_one_to(const std::vector<uint32_t> &numbers, uint32_t last) {
    std::set<uint32_t> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.size(), last) << "numbers handed out";
    EXPECT_EQ(distinct.size(), numbers.size()) << "names given twice";
    if (!distinct.empty()) {
        EXPECT_EQ(*distinct.begin(), 1u);
        EXPECT_EQ(*distinct.rbegin(), last);
    }
}

TEST_F(ClaimStress, ProgramsOfOneEventNeverShareANumber) {
    constexpr int processes = 16;
    const int claims = fnt::stress_count(25, 100);
    claiming_children children;
    children.start(processes, claims);
    std::vector<int> statuses;
    std::vector<uint32_t> numbers = children.collect(statuses);
    EXPECT_EQ(statuses, std::vector<int>(processes, 0));
    expect_one_to(numbers, processes * claims);
    EXPECT_EQ(content(), "NUMBER=" + std::to_string(processes * claims + 1));
    EXPECT_TRUE(fnt::logs().empty());
}

// lockf() locks belong to the process: without more, a second thread's
// lock would not wait for the first's.
TEST_F(ClaimStress, ThreadsOfOneProgramNeverShareANumber) {
    constexpr int threads = 8;
    constexpr int claims = 100;
    std::vector<std::vector<uint32_t>> got(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { got[t] = claim_names(claims); });
    for (std::thread &th : pool) th.join();
    std::vector<uint32_t> numbers;
    for (const auto &g : got) {
        EXPECT_EQ(g.size(), static_cast<size_t>(claims));
        numbers.insert(numbers.end(), g.begin(), g.end());
    }
    expect_one_to(numbers, threads * claims);
    EXPECT_EQ(content(), "NUMBER=" + std::to_string(threads * claims + 1));
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(ClaimStress, ThreadsOfSeveralProgramsNeverShareANumber) {
    constexpr int processes = 4;
    constexpr int threads = 4;
    constexpr int claims = 50;
    claiming_children children;
    children.start(processes, claims, threads);
    std::vector<int> statuses;
    std::vector<uint32_t> numbers = children.collect(statuses);
    EXPECT_EQ(statuses, std::vector<int>(processes, 0));
    expect_one_to(numbers, processes * threads * claims);
    EXPECT_EQ(content(), "NUMBER=" + std::to_string(processes * threads * claims + 1));
}

// A claimer killed while it holds the lock stops nobody: the kernel drops
// its lock, and the others go on from the number it left.
TEST_F(ClaimStress, ClaimerKilledHoldingTheLockStopsNoOther) {
    root.write("/var/run/event/door.seq", "NUMBER=1");
    const std::string path = root.at("/var/run/event/door.seq");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fnt::spawn([&] {
        close(ready[0]);
        FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::writing, false);
        if (stream == nullptr) return 1;
        if (write(ready[1], "x", 1) != 1) return 2;
        for (;;) pause();
    });
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    constexpr int processes = 4;
    constexpr int claims = 50;
    claiming_children children;
    fnt::ready_pipe claiming;
    children.start(processes, claims, 1, &claiming);
    EXPECT_TRUE(claiming.await(processes)) << "a claimer never started";
    EXPECT_TRUE(fnt::await_lock_waiters({path}, processes)) << "the claimers do not all wait for the holder";
    EXPECT_EQ(content(), "NUMBER=1");
    kill(holder, SIGKILL);
    EXPECT_EQ(fnt::wait_status(holder), 128 + SIGKILL);

    std::vector<int> statuses;
    std::vector<uint32_t> numbers = children.collect(statuses);
    EXPECT_EQ(statuses, std::vector<int>(processes, 0)) << "-1: stuck behind the dead holder";
    expect_one_to(numbers, processes * claims);
    EXPECT_EQ(content(), "NUMBER=" + std::to_string(processes * claims + 1));
}

// While one thread holds the file, another thread's work on it waits, and
// closing its own descriptor does not drop the first thread's lock.
TEST_F(ClaimStress, SecondThreadWaitsAndKeepsTheFirstThreadsLock) {
    root.write("/var/run/event/door.seq", "NUMBER=5");
    const std::string path = root.at("/var/run/event/door.seq");
    FILE *held = fn::open_locked(path.c_str(), fn::lock_purpose::writing, false);
    ASSERT_NE(held, nullptr);

    std::atomic<bool> done{false};
    std::atomic<pid_t> second_tid{0};
    uint32_t claimed = 0;
    fnt::ready_pipe ready;
    std::thread second([&] {
        second_tid = gettid();
        ready.signal();
        formatname_context *ctx =
            formatname_init_event_name("motion", "door", nullptr, nullptr, nullptr, nullptr, nullptr);
        if (ctx != nullptr) {
            formatname_claim_sequence_number(ctx, &claimed);
            formatname_exit(ctx);
        }
        done = true;
    });
    EXPECT_TRUE(ready.await(1)) << "the second thread never started";
    EXPECT_TRUE(fnt::await_asleep({second_tid.load()})) << "the second thread never went to sleep";
    EXPECT_FALSE(done.load()) << "the second thread did not wait";

    // Another process sees the lock still held.
    pid_t probe = fnt::spawn([&] {
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return 2;
        return lockf(fd, F_TEST, 0) == 0 ? 1 : 0;
    });
    EXPECT_EQ(fnt::wait_status(probe), 0) << "1: the lock was dropped";

    fn::close_locked(held);
    second.join();
    EXPECT_EQ(claimed, 5u);
    EXPECT_EQ(content(), "NUMBER=6");
}

}  // namespace
