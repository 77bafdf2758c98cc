// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Sequence files under load and under SIGKILL: many programs of one event
// at once, and programs killed at any moment, also while they hold the lock.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context/locked_file.h"
#include "context_processes.h"
#include "readiness.h"
#include "formatname.h"
#include "test_support.h"

namespace {

using fnt::log_line;

class SequenceStress : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("FORMATNAME_MAXSEQ");
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
        root.write("/var/run/event/door.seq", "NUMBER=1");
        fnt::clear_logs();
    }

    std::string path() const { return root.at("/var/run/event/door.seq"); }
    std::string content() const { return root.read("/var/run/event/door.seq"); }

    fnt::test_root root;
};

// A child that takes the lock of the sequence file, says so through the
// pipe and waits there to be killed.
pid_t spawn_lock_holder(const std::string &path, fn::lock_purpose purpose) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t holder = fnt::spawn([&] {
        close(ready[0]);
        FILE *stream = fn::open_locked(path.c_str(), purpose, false);
        if (stream == nullptr) return 1;
        if (write(ready[1], "x", 1) != 1) return 2;
        for (;;) pause();
    });
    close(ready[1]);
    char byte;
    bool locked = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!locked) {
        kill(holder, SIGKILL);
        fnt::wait_status(holder);
        return -1;
    }
    return holder;
}

TEST_F(SequenceStress, ProgramsGoOnPastOneKilledWhileHoldingTheLock) {
    constexpr int processes = 16;
    const int cycles = fnt::stress_count(50, 1000);

    pid_t holder = spawn_lock_holder(path(), fn::lock_purpose::reading);
    ASSERT_GT(holder, 0);
    fnt::ready_pipe ready;
    std::vector<pid_t> workers;
    for (int p = 0; p < processes; ++p) {
        workers.push_back(fnt::spawn([&] {
            int failures = 0;
            ready.signal();
            for (int i = 0; i < cycles; ++i)
                if (!fnt::sequence_cycle("door")) ++failures;
            return failures > 100 ? 100 : failures;
        }));
    }
    ASSERT_TRUE(ready.await(processes)) << "a worker never started";
    EXPECT_TRUE(fnt::await_lock_waiters({path()}, processes)) << "the workers do not all wait for the holder";
    EXPECT_EQ(content(), "NUMBER=1");
    kill(holder, SIGKILL);
    EXPECT_EQ(fnt::wait_status(holder), 128 + SIGKILL);

    for (pid_t worker : workers)
        EXPECT_EQ(fnt::wait_status_within(worker, 300 * 1000), 0) << "failed creations, or stuck (-1)";
    std::string final_content = content();
    EXPECT_TRUE(fnt::keyed_form(final_content)) << "\"" << final_content << "\"";
    std::printf("[ measured ] %d programs x %d cycles ended at %s\n", processes, cycles, final_content.c_str());
}

// A writer killed while it holds the lock, before it has written anything,
// leaves the old number; the kernel drops its lock.
TEST_F(SequenceStress, WriterKilledHoldingTheLockLeavesTheOldNumber) {
    root.write("/var/run/event/door.seq", "NUMBER=17");
    pid_t holder = spawn_lock_holder(path(), fn::lock_purpose::writing);
    ASSERT_GT(holder, 0);
    kill(holder, SIGKILL);
    EXPECT_EQ(fnt::wait_status(holder), 128 + SIGKILL);
    EXPECT_EQ(content(), "NUMBER=17");

    pid_t reader = fnt::spawn([] {
        formatname_context *ctx =
            formatname_init_event_name("motion", "door", nullptr, nullptr, nullptr, nullptr, nullptr);
        if (ctx == nullptr) return 1;
        int status = ctx->sequence_number == 17 ? 0 : 2;
        formatname_free(ctx);
        return status;
    });
    EXPECT_EQ(fnt::wait_status_within(reader, 10 * 1000), 0) << "1: creation failed, 2: wrong number, -1: lock kept";
}

// What a survivor reports through its exit status.
enum survivor_status {
    survivor_clean = 0,       // 1 to 99: creations that failed on an empty file it then mended
    survivor_bad_file = 100,  // a creation failed on a file that was not empty
    survivor_mend_failed = 101,
};

// Cycles until the stop pipe closes, writing a byte to progress after each
// cycle. A creation that fails is looked into under the lock: an empty file
// (left by a killed writer) is mended so that the work can go on.
int survive(const std::string &path, int stop, int progress) {
    int emptied = 0;
    struct pollfd poll_stop = {stop, POLLIN, 0};
    while (poll(&poll_stop, 1, 0) == 0) {
        if (!fnt::sequence_cycle("door")) {
            FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::reading, false);
            if (stream == nullptr) return survivor_mend_failed;
            int first = std::fgetc(stream);
            if (first != EOF) {
                fn::close_locked(stream);
                return survivor_bad_file;
            }
            std::fprintf(stream, "NUMBER=1");
            fn::close_locked(stream);
            if (emptied < 99) ++emptied;
        }
        if (write(progress, "x", 1) != 1) return survivor_mend_failed;
    }
    return emptied;
}

// Reads n bytes from fd, waiting at most timeout_ms for each.
bool await_progress(int fd, int n, int timeout_ms) {
    char byte;
    for (int i = 0; i < n; ++i) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) != 1 || read(fd, &byte, 1) != 1) return false;
    }
    return true;
}

void drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

// The number in a file that a kill may have left between the write and the
// cut: "NUMBER=", digits, and perhaps a line end with anything behind it.
bool readable_keyed_file(const std::string &content, bool &cut) {
    size_t end = content.find('\n');
    cut = end == std::string::npos;
    return fnt::keyed_form(content.substr(0, end));
}

// A victim cycles on the event beside a survivor and is killed at a random
// moment: while it waits for the lock, reads, writes, cuts or syncs. The
// survivor must go on and no creation may fail: no kill leaves the file
// empty or unreadable.
TEST_F(SequenceStress, KillsAtRandomMomentsLeaveAReadableFile) {
    const int kills = fnt::stress_count(100, 400);
    constexpr unsigned seed = 20240611;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 3000);

    int left_empty = 0;
    int left_uncut = 0;
    int survivor_failures = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int stop[2];
        int progress[2];
        ASSERT_EQ(pipe(stop), 0);
        ASSERT_EQ(pipe2(progress, O_NONBLOCK), 0);
        const std::string seq_path = path();
        pid_t survivor = fnt::spawn([&] {
            close(stop[1]);
            close(progress[0]);
            return survive(seq_path, stop[0], progress[1]);
        });
        close(stop[0]);
        close(progress[1]);
        pid_t victim = fnt::spawn([] {
            for (;;) fnt::sequence_cycle("door");
            return 0;
        });

        usleep(delay_us(random));
        kill(victim, SIGKILL);
        EXPECT_EQ(fnt::wait_status(victim), 128 + SIGKILL);

        // What the kill left, read under the lock before the survivor's next
        // exit replaces it.
        FILE *stream = fn::open_locked(seq_path.c_str(), fn::lock_purpose::reading, false);
        ASSERT_NE(stream, nullptr);
        std::string left;
        for (int c; (c = std::fgetc(stream)) != EOF;) left.push_back(static_cast<char>(c));
        fn::close_locked(stream);

        drain(progress[0]);
        bool went_on = await_progress(progress[0], 5, 10 * 1000);
        close(stop[1]);
        int status = fnt::wait_status_within(survivor, 10 * 1000);
        close(progress[0]);
        ASSERT_TRUE(went_on) << "the survivor did not get past the killed program";
        ASSERT_GE(status, 0) << "the survivor got stuck";
        ASSERT_LT(status, int{survivor_bad_file}) << "a creation failed on a file that was not empty";
        survivor_failures += status;

        bool cut = true;
        if (left.empty()) {
            ++left_empty;
        } else {
            EXPECT_TRUE(readable_keyed_file(left, cut)) << "\"" << left << "\"";
            if (!cut) ++left_uncut;
        }
        std::string now = content();
        if (now.empty()) root.write("/var/run/event/door.seq", "NUMBER=1");
        else EXPECT_TRUE(readable_keyed_file(now, cut)) << "\"" << now << "\"";
    }
    std::printf("[ measured ] %d of %d kills left the sequence file empty, %d left it written but not yet cut "
                "(%d creations failed; seed %u)\n",
                left_empty, kills, left_uncut, survivor_failures, seed);
    RecordProperty("kills", kills);
    RecordProperty("kills_leaving_empty_file", left_empty);
    RecordProperty("kills_leaving_uncut_file", left_uncut);
    EXPECT_EQ(left_empty, 0);
    EXPECT_EQ(survivor_failures, 0);
}

}  // namespace
