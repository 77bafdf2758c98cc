// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Claims under threaded peers: threaded programs on several event files at
// once, forks while other threads claim, threads that wait on files another
// program holds. Every number is handed out once, and no claim waits for a
// file it does not claim from.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "context/locked_file.h"
#include "context_processes.h"
#include "readiness.h"
#include "file_faults.h"
#include "formatname.h"
#include "test_support.h"

namespace {

using fnt::faults;

class Peers : public ::testing::Test {
protected:
    void SetUp() override {
        faults = {};
        unsetenv("FORMATNAME_MAXSEQ");
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
        fnt::clear_logs();
    }
    void TearDown() override { faults = {}; }

    std::string seq_path(const std::string &id) const { return root.at("/var/run/event/" + id + ".seq"); }

    fnt::test_root root;
};

std::string event_id(int file) { return "f" + std::to_string(file); }

// Claims `claims` numbers on one context of the event; empty when a claim
// failed.
std::vector<uint32_t> claim_numbers(const std::string &id, int claims) {
    formatname_context *ctx =
        formatname_init_event_name("motion", id.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (ctx == nullptr) return {};
    std::vector<uint32_t> numbers;
    for (int i = 0; i < claims; ++i) {
        uint32_t n = 0;
        if (!formatname_claim_sequence_number(ctx, &n)) {
            formatname_free(ctx);
            return {};
        }
        numbers.push_back(n);
    }
    if (!formatname_exit_checked(ctx)) return {};
    return numbers;
}

// One number a child claimed, sent whole through a pipe (8 bytes: atomic).
struct claimed_number {
    uint32_t file;
    uint32_t number;
};

// ---------------------------------------------------------------------------
// Threaded programs on several files

struct peers_case {
    const char *what;
    int processes;
    int threads;
    int claims;
    int files;
    bool process_wide_locks;  // a kernel without open file description locks
};

// The kernel's deadlock check for process-wide record locks counts a whole
// program as one owner: two threaded programs, each waiting in one thread
// for a file the other holds in another thread, look deadlocked although
// each will let go. Such a report is waited out, never taken for a lock.
TEST_F(Peers, ThreadedProgramsOnSeveralFilesNeverShareANumber) {
    // A quarter of the claims in the default run.
    const int scale = fnt::stress_count(1, 4);
    const peers_case cases[] = {
        {"2 files", 4, 4, 75 * scale, 2, false},
        {"16 files", 4, 8, 25 * scale, 16, false},
        {"2 files, process-wide locks", 4, 4, 75 * scale, 2, true},
        {"16 files, process-wide locks", 4, 8, 25 * scale, 16, true},
    };
    for (const peers_case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root.at("/var/run/event"));
        root.mkdir("/var/run/event");
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        // Thread t of program p claims from file (p * threads + t) % files.
        auto file_of = [&](int p, int t) { return (p * c.threads + t) % c.files; };
        std::vector<pid_t> pids;
        for (int p = 0; p < c.processes; ++p) {
            pids.push_back(fnt::spawn([&] {
                close(pipe_fds[0]);
                faults.no_ofd_locks = c.process_wide_locks;
                std::vector<std::vector<uint32_t>> got(static_cast<size_t>(c.threads));
                std::vector<std::thread> pool;
                for (int t = 0; t < c.threads; ++t)
                    pool.emplace_back(
                        [&, t] { got[static_cast<size_t>(t)] = claim_numbers(event_id(file_of(p, t)), c.claims); });
                for (std::thread &th : pool) th.join();
                for (int t = 0; t < c.threads; ++t) {
                    if (got[static_cast<size_t>(t)].size() != static_cast<size_t>(c.claims)) return 1;
                    for (uint32_t n : got[static_cast<size_t>(t)]) {
                        claimed_number sent{static_cast<uint32_t>(file_of(p, t)), n};
                        if (write(pipe_fds[1], &sent, sizeof sent) != sizeof sent) return 2;
                    }
                }
                return 0;
            }));
        }
        close(pipe_fds[1]);
        std::map<uint32_t, std::vector<uint32_t>> by_file;
        claimed_number got;
        while (read(pipe_fds[0], &got, sizeof got) == sizeof got) by_file[got.file].push_back(got.number);
        close(pipe_fds[0]);
        for (pid_t pid : pids) EXPECT_EQ(fnt::wait_status_within(pid, 600 * 1000), 0) << "1: a claim failed";

        std::map<uint32_t, uint32_t> expected;
        for (int p = 0; p < c.processes; ++p)
            for (int t = 0; t < c.threads; ++t) expected[static_cast<uint32_t>(file_of(p, t))] += c.claims;
        ASSERT_EQ(by_file.size(), expected.size());
        size_t all = 0, all_distinct = 0;
        for (const auto &[file, numbers] : by_file) {
            SCOPED_TRACE("file " + event_id(static_cast<int>(file)));
            std::set<uint32_t> distinct(numbers.begin(), numbers.end());
            all += numbers.size();
            all_distinct += distinct.size();
            EXPECT_EQ(numbers.size(), expected[file]);
            EXPECT_EQ(distinct.size(), numbers.size()) << "numbers handed out twice";
            EXPECT_EQ(*distinct.begin(), 1u);
            EXPECT_EQ(*distinct.rbegin(), expected[file]);
            EXPECT_EQ(root.read("/var/run/event/" + event_id(static_cast<int>(file)) + ".seq"),
                      "NUMBER=" + std::to_string(expected[file] + 1));
        }
        EXPECT_EQ(all_distinct, all) << "distinct numbers of all claims";
    }
}

// ---------------------------------------------------------------------------
// Forks

#if defined(__SANITIZE_ADDRESS__)
constexpr bool fork_safe_allocator = false;
#elif defined(__has_feature)
constexpr bool fork_safe_allocator = !__has_feature(address_sanitizer);
#else
constexpr bool fork_safe_allocator = true;
#endif

// A child of a threaded host has only the thread that forked: what the
// other threads held at that moment must not stop it.
TEST_F(Peers, ChildForkedWhileThreadsClaimClaimsAtOnce) {
#if defined(FORMATNAME_TESTS_UNDER_EMULATION)
    GTEST_SKIP() << "qemu-user does not make fork() safe while other threads run: tested on the build machine";
#endif
    struct fork_case {
        const char *what;
        bool from_files;  // the threads claim from sequence files, else from memory
    };
    const fork_case cases[] = {{"claims from memory", false}, {"claims from files", true}};
    for (const fork_case &c : cases) {
        SCOPED_TRACE(c.what);
        // A claim from a file allocates its stream. The C library's malloc
        // is safe across fork(); AddressSanitizer's is not, and a child can
        // hang in it on a lock another thread held.
        if (c.from_files && !fork_safe_allocator) {
            std::printf("claims from files: skipped, the sanitizer's allocator is not safe across fork()\n");
            continue;
        }
        constexpr int threads = 4;
        constexpr int children = 200;
        std::atomic<bool> stop{false};
        std::atomic<int> failed{0};
        std::atomic<int> claiming{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                const std::string id = event_id(t % 2);
                formatname_context *ctx =
                    c.from_files ? formatname_init_event_name("motion", id.c_str(), nullptr, nullptr, nullptr,
                                                              nullptr, nullptr)
                                 : formatname_new("motion", nullptr, nullptr, nullptr);
                if (ctx == nullptr) {
                    ++failed;
                    return;
                }
                if (!formatname_claim_sequence_number(ctx, nullptr)) ++failed;
                ++claiming;
                while (!stop.load())
                    if (!formatname_claim_sequence_number(ctx, nullptr)) ++failed;
                formatname_exit(ctx);
            });
        }
        // Forks begin once every thread claims, and allocates no more.
        while (claiming.load() < threads) std::this_thread::yield();
        std::vector<int> statuses;
        for (int i = 0; i < children; ++i) {
            pid_t pid = fnt::spawn([&] {
                formatname_context *ctx =
                    c.from_files ? formatname_init_event_name("motion", event_id(i % 2).c_str(), nullptr, nullptr,
                                                              nullptr, nullptr, nullptr)
                                 : formatname_new("motion", nullptr, nullptr, nullptr);
                if (ctx == nullptr) return 1;
                bool claimed = formatname_claim_sequence_number(ctx, nullptr);
                formatname_free(ctx);
                return claimed ? 0 : 2;
            });
            statuses.push_back(fnt::wait_status_within(pid, 20 * 1000));
        }
        stop = true;
        for (std::thread &th : pool) th.join();
        EXPECT_EQ(statuses, std::vector<int>(children, 0)) << "-1: a child hung";
        EXPECT_EQ(failed.load(), 0);
    }
}

// ---------------------------------------------------------------------------
// Waiting threads

// Another program holds the files `first` to `last`, each holding 1, until
// it is killed.
struct holding_program {
    pid_t pid = -1;

    holding_program(const fnt::test_root &root, int first, int last) {
        for (int f = first; f <= last; ++f) root.write("/var/run/event/" + event_id(f) + ".seq", "NUMBER=1");
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid = fnt::spawn([&] {
            close(ready[0]);
            for (int f = first; f <= last; ++f) {
                int fd = open(root.at("/var/run/event/" + event_id(f) + ".seq").c_str(), O_RDWR);
                if (fd < 0 || lockf(fd, F_LOCK, 0) != 0) return 1;
            }
            if (write(ready[1], "x", 1) != 1) return 2;
            for (;;) pause();
        });
        close(ready[1]);
        char byte;
        EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the holder could not lock its files";
        close(ready[0]);
    }
    // The kernel drops the locks of a killed program.
    bool let_go() {
        kill(pid, SIGKILL);
        return fnt::wait_status(pid) == 128 + SIGKILL;
    }
};

// Whether the descriptor becomes readable within the time; a claim that
// waits for an unrelated file never makes it so.
bool readable_within(int fd, int timeout_ms) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1;
}

// However many threads wait for files that another program holds, a claim
// on a free file goes on.
TEST_F(Peers, ThreadsWaitingOnHeldFilesNeverDelayAFreeFile) {
    for (int waiting : {31, 32, 33, 64}) {
        SCOPED_TRACE(std::to_string(waiting) + " waiting threads");
        std::filesystem::remove_all(root.at("/var/run/event"));
        root.mkdir("/var/run/event");
        holding_program holder(root, 0, waiting - 1);
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        // In a program of its own, so that a claim stuck for good fails the
        // test instead of hanging it.
        std::vector<std::string> held;
        for (int f = 0; f < waiting; ++f) held.push_back(seq_path(event_id(f)));
        pid_t claimer = fnt::spawn([&] {
            close(done[0]);
            std::vector<std::thread> pool;
            std::atomic<int> failed{0};
            fnt::ready_pipe ready;
            for (int f = 0; f < waiting; ++f)
                pool.emplace_back([&, f] {
                    ready.signal();
                    if (claim_numbers(event_id(f), 1) != std::vector<uint32_t>{1}) ++failed;
                });
            // Every thread now waits for the holder.
            if (!ready.await(waiting) || !fnt::await_lock_waiters(held, waiting)) _exit(4);
            bool free_claimed = claim_numbers("free", 1) == std::vector<uint32_t>{1};
            if (write(done[1], free_claimed ? "y" : "n", 1) != 1) return 2;
            for (std::thread &th : pool) th.join();
            return failed.load() == 0 ? 0 : 1;
        });
        close(done[1]);
        const bool went_on = readable_within(done[0], 30 * 1000);
        char byte = 0;
        if (went_on) {
            EXPECT_EQ(read(done[0], &byte, 1), 1);
        }
        EXPECT_TRUE(went_on) << "the claim on the free file waited for the held ones";
        EXPECT_EQ(byte, went_on ? 'y' : 0);
        EXPECT_TRUE(holder.let_go());
        EXPECT_EQ(fnt::wait_status_within(claimer, 60 * 1000), 0) << "1: a waiting claim failed, 4: a thread did not wait";
        close(done[0]);
    }
}

// Threads of one program waiting on two files: letting one go wakes every
// thread that waits for it, whichever thread waited first.
TEST_F(Peers, LettingAFileGoWakesEveryThreadWaitingForIt) {
    root.write("/var/run/event/f0.seq", "NUMBER=1");
    root.write("/var/run/event/f1.seq", "NUMBER=1");
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t program = fnt::spawn([&] {
        FILE *first = fn::open_locked(seq_path("f0").c_str(), fn::lock_purpose::writing, false);
        FILE *second = fn::open_locked(seq_path("f1").c_str(), fn::lock_purpose::writing, false);
        if (first == nullptr || second == nullptr) return 1;
        std::vector<std::thread> pool;
        std::atomic<int> finished_on_first{0};
        // Each waiter says who it is just before its claim, and is seen
        // asleep in it before the next ones start.
        fnt::ready_pipe ready;
        std::vector<std::atomic<pid_t>> tids(6);
        auto start_waiters = [&](int from) {
            if (!ready.await(3)) _exit(4);
            std::vector<pid_t> waiters;
            for (int t = from; t < from + 3; ++t) waiters.push_back(tids[static_cast<size_t>(t)].load());
            if (!fnt::await_asleep(waiters)) _exit(4);
        };
        // Those waiting for the second file wait longest.
        for (int t = 0; t < 3; ++t)
            pool.emplace_back([&, t] {
                tids[static_cast<size_t>(t)] = gettid();
                ready.signal();
                claim_numbers("f1", 1);
            });
        start_waiters(0);
        for (int t = 3; t < 6; ++t)
            pool.emplace_back([&, t] {
                tids[static_cast<size_t>(t)] = gettid();
                ready.signal();
                if (claim_numbers("f0", 1).size() == 1) ++finished_on_first;
                if (finished_on_first.load() == 3 && write(done[1], "x", 1) != 1) _exit(3);
            });
        start_waiters(3);
        fn::close_locked(first);
        char byte;
        bool woken = readable_within(done[0], 30 * 1000) && read(done[0], &byte, 1) == 1;
        fn::close_locked(second);
        for (std::thread &th : pool) th.join();
        return woken ? 0 : 2;
    });
    // The program reads its own pipe end: the test only waits for it.
    close(done[1]);
    close(done[0]);
    EXPECT_EQ(fnt::wait_status_within(program, 90 * 1000), 0) << "2 or -1: a waiter was never woken, 4: one never waited";
}

// Whether this process has a descriptor of the file. Allocates nothing: it
// runs in a child forked while other threads run.
bool has_descriptor_of(const struct stat &file) {
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
    }
    return false;
}

// A child forked while another thread holds a sequence file, or waits for
// it, has no descriptor of it: one would share the open file description
// of the parent's lock and keep it locked for as long as the child lives.
TEST_F(Peers, ChildForkedWhileAThreadHoldsOrWaitsHasNoDescriptorOfTheFile) {
#if defined(FORMATNAME_TESTS_UNDER_EMULATION)
    GTEST_SKIP() << "qemu-user does not make fork() safe while other threads run: tested on the build machine";
#endif
    enum class held_by { thread, program };
    const struct {
        const char *what;
        held_by holder;
        bool waiter;  // a second thread waits for the file
    } cases[] = {
        {"a thread holds it", held_by::thread, false},
        {"a thread waits for the thread that holds it", held_by::thread, true},
        {"a thread waits for the program that holds it", held_by::program, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root.at("/var/run/event"));
        root.mkdir("/var/run/event");
        root.write("/var/run/event/f0.seq", "NUMBER=1");
        const std::string path = seq_path("f0");
        struct stat file;
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        fnt::ready_pipe ready, release;
        std::vector<std::thread> threads;
        std::optional<holding_program> program;
        if (c.holder == held_by::program) {
            program.emplace(root, 0, 0);
        } else {
            threads.emplace_back([&] {
                FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::writing, false);
                ready.signal();
                release.await(1, 60 * 1000);
                fn::close_locked(stream);
            });
            EXPECT_TRUE(ready.await(1));
        }
        std::atomic<pid_t> waiter{0};
        if (c.waiter) {
            threads.emplace_back([&] {
                waiter = gettid();
                ready.signal();
                fn::close_locked(fn::open_locked(path.c_str(), fn::lock_purpose::writing, false));
            });
            EXPECT_TRUE(ready.await(1));
            if (c.holder == held_by::program)
                EXPECT_TRUE(fnt::await_lock_waiters({path}, 1)) << "the thread does not wait";
            else
                EXPECT_TRUE(fnt::await_asleep({waiter.load()})) << "the thread does not wait";
        }
        pid_t child = fnt::spawn([&] { return has_descriptor_of(file) ? 1 : 0; });
        EXPECT_EQ(fnt::wait_status_within(child, 10 * 1000), 0) << "1: the child has a descriptor of the file";
        if (program) {
            EXPECT_TRUE(program->let_go());
        }
        if (c.holder == held_by::thread) release.signal();
        for (std::thread &t : threads) t.join();
    }
}

}  // namespace
