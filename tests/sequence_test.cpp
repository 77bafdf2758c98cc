// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The sequence number, its persistence at exit, and the locked access to
// the sequence files, with real files and real processes.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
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
using fnt::log_line;

// Deleter for tests that keep a context to the end of a scope, so an ASSERT that returns early
// still releases it. formatname_exit releases its context as well, so a context that goes to
// formatname_exit has to stay a raw pointer: held in a context_ptr it would be released twice.
struct context_free {
    void operator()(formatname_context *ctx) const { formatname_free(ctx); }
};
using context_ptr = std::unique_ptr<formatname_context, context_free>;

// Creates a context from nothing but the event id, so the number comes from <id>.seq in the event
// directory and the maximum from <id>.maxseq. An absent sequence file gives number 1; one that
// cannot be used gives null. The pointer is raw because most callers hand it on to
// formatname_exit.
formatname_context *init_with_id(const char *event_id) {
    return formatname_init_event_name("motion", event_id, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Fixture for tests that need files: each test gets its own root directory, and the settings that
// are global to the process (injected faults, environment, captured logs) are put back. A spawned
// child works on its own copy of those globals, so what it logs or sets in faults has to be judged
// inside the child and passed back as an exit status.
class Sequence : public ::testing::Test {
protected:
    void SetUp() override {
        faults = {};
        // The environment outlives a test. Several tests set SEQNUM_FILE and run an ASSERT before
        // they unset it, so a failure there would otherwise steer the next test to a file in a
        // root that is gone.
        unsetenv("FORMATNAME_MAXSEQ");
        unsetenv("FORMATNAME_EVENTNAME");
        unsetenv("SEQNUM_FILE");
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
        fnt::clear_logs();
    }
    // Needed besides the reset in SetUp: the SequenceNumber and SequenceClaim tests do not use
    // this fixture, and would run with whatever fault the last test left switched on.
    void TearDown() override { faults = {}; }

    // Gives the full path below the root, which is also the form the library puts in its log
    // lines. root.read and root.write take the path inside the root instead, so the two must not
    // be mixed.
    std::string seq_path(const std::string &id) const { return root.at("/var/run/event/" + id + ".seq"); }
    std::string seq_content(const std::string &id) const { return root.read("/var/run/event/" + id + ".seq"); }

    fnt::test_root root;
};

// ---------------------------------------------------------------------------
// The number

TEST(SequenceNumber, AdvancesAndWrapsAtTheMaximum) {
    // A context from formatname_new has no sequence file, so this test runs on memory alone. The
    // number starts at 1 and formatname_nextstring advances it before it can be read, which is why
    // the first value seen is 2.
    context_ptr ctx(formatname_new("motion", nullptr, nullptr, nullptr));
    formatname_set_max_sequence_number(ctx.get(), 5);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 6; ++i) {
        formatname_nextstring(ctx.get());
        seen.push_back(formatname_get_sequence_number(ctx.get()));
    }
    // With the maximum 5 the number goes 1 (never recorded), 2, 3, 4, 5; the next advance would
    // give 6, which is above the maximum, so it goes to 1 and then 2. The maximum itself is still
    // handed out.
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 3, 4, 5, 1, 2}));

    // A maximum of 0 means there is none. 4294967295 + 1 does not fit in a uint32_t and becomes 0,
    // and without a maximum that 0 is kept.
    formatname_set_max_sequence_number(ctx.get(), 0);
    formatname_set_sequence_number(ctx.get(), 4294967295u);
    formatname_nextstring(ctx.get());
    EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 0u) << "no maximum: 32-bit wrap";
    formatname_nextstring(ctx.get());
    EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 1u);

    // A number above a lowered maximum stays until the next advance.
    formatname_set_sequence_number(ctx.get(), 10);
    // The maximum is lowered after the number is set. In the other order the setter would compare
    // 10 with 3 and store 1 at once, and nothing would be left to show that lowering the maximum
    // does not touch the number.
    formatname_set_max_sequence_number(ctx.get(), 3);
    EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 10u);
    EXPECT_EQ(ctx->max_sequence_number, 3u);
    formatname_nextstring(ctx.get());
    EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 1u);

    // The largest maximum never wraps to 1 before the 32-bit wrap.
    formatname_set_max_sequence_number(ctx.get(), 4294967295u);
    formatname_set_sequence_number(ctx.get(), 4294967294u);
    formatname_nextstring(ctx.get());
    EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 4294967295u);
}

// The setter compares with "greater than": with the maximum 5, setting 5 keeps 5 and setting 6
// stores 1. Zero is stored as it is, even under a maximum, and a maximum of 0 switches the
// comparison off, so 4294967295 stays.
TEST(SequenceNumber, SetGoesBackToOneAboveTheMaximum) {
    struct set_case {
        uint32_t max;
        uint32_t number;
        uint32_t stored;
    };
    const set_case cases[] = {
        {5, 7, 1}, {5, 5, 5}, {5, 6, 1}, {5, 0, 0}, {5, 1, 1}, {0, 4294967295u, 4294967295u}, {0, 0, 0},
    };
    context_ptr ctx(formatname_new("motion", nullptr, nullptr, nullptr));
    for (const set_case &c : cases) {
        // One context serves all cases, so the maximum has to be set before the number. Otherwise
        // the number would be judged by the maximum of the case before: 4294967295 would meet the
        // old 5 and be stored as 1.
        formatname_set_max_sequence_number(ctx.get(), c.max);
        formatname_set_sequence_number(ctx.get(), c.number);
        EXPECT_EQ(formatname_get_sequence_number(ctx.get()), c.stored) << "max " << c.max << ", set " << c.number;
    }
}

TEST(SequenceNumber, NullContextIsIgnored) {
    // This test has no fixture to clear the log, and the check below wants it empty. The getter,
    // the setters and the advance ignore null silently; formatname_exit is the one that warns,
    // because there a number may be lost.
    fnt::clear_logs();
    EXPECT_EQ(formatname_get_sequence_number(nullptr), 0u);
    formatname_set_sequence_number(nullptr, 3);
    formatname_set_max_sequence_number(nullptr, 3);
    formatname_nextstring(nullptr);
    EXPECT_TRUE(fnt::logs().empty());
    formatname_exit(nullptr);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, "formatname_exit used with NULL argument"}}));
}

// ---------------------------------------------------------------------------
// formatname_exit

TEST_F(Sequence, ExitWritesTheKeyedFormOverWhatWasThere) {
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    formatname_set_sequence_number(ctx, 12);
    formatname_exit(ctx);
    EXPECT_EQ(seq_content("door"), "NUMBER=12");

    // A shorter number leaves nothing of the longer one behind.
    root.write("/var/run/event/door.seq", "NUMBER=123456789");
    ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    formatname_set_sequence_number(ctx, 7);
    formatname_exit(ctx);
    // "NUMBER=7" is 8 bytes and the old content 16, so writing over the start is not enough: the
    // file also has to be cut to the new length.
    EXPECT_EQ(seq_content("door"), "NUMBER=7");
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, ExitWritesTheOlderFormForTheOlderSet) {
    root.write("/older.seq", "123456789\n");
    setenv("SEQNUM_FILE", root.at("/older.seq").c_str(), 1);
    formatname_context *ctx = formatname_init();
    // The variable is gone before the exit below, yet the exit still writes older.seq: the path is
    // taken from the environment at creation and kept in the context.
    unsetenv("SEQNUM_FILE");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 123456789u);
    formatname_set_sequence_number(ctx, 12);
    formatname_exit(ctx);
    EXPECT_EQ(root.read("/older.seq"), "12\n");

    // An absent older file is created at exit and read back next time.
    std::filesystem::remove(root.at("/older.seq"));
    setenv("SEQNUM_FILE", root.at("/older.seq").c_str(), 1);
    ctx = formatname_init();
    ASSERT_NE(ctx, nullptr);
    formatname_nextstring(ctx);
    formatname_exit(ctx);
    // With no file the number starts at 1; one advance makes it 2, and the older form is the bare
    // number with a line end.
    EXPECT_EQ(root.read("/older.seq"), "2\n");
    ctx = formatname_init();
    unsetenv("SEQNUM_FILE");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 2u);
    // This flag decides between "NUMBER=2" and "2\n". A context made from SEQNUM_FILE must have it
    // false, or its exit would put a key into a file whose readers expect a bare number.
    EXPECT_FALSE(ctx->keyed_seq_file);
    formatname_free(ctx);
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, NumberSurvivesFromOneRunToTheNext) {
    for (uint32_t run = 1; run <= 4; ++run) {
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        // Each run advances three times and stores where it stopped: run 1 goes from 1 to 4, run 2
        // from 4 to 7, run 3 from 7 to 10, run 4 from 10 to 13. The formula gives the start, for
        // example 1 + 3 * 2 = 7 for run 3.
        EXPECT_EQ(ctx->sequence_number, 1 + 3 * (run - 1));
        for (int file = 0; file < 3; ++file) formatname_nextstring(ctx);
        formatname_exit(ctx);
    }
    EXPECT_EQ(seq_content("door"), "NUMBER=13");

    // Numbers at the edges of 32 bits read back as written.
    for (uint32_t number : {0u, 4294967295u}) {
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        formatname_set_sequence_number(ctx, number);
        formatname_exit(ctx);
        context_ptr again(init_with_id("door"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->sequence_number, number);
    }
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, ExitCreatesTheFileWithTheUmaskAndKeepsAnExistingMode) {
    // The umask belongs to the whole process and is set here so that the result does not depend on
    // who runs the test. A file asked for with 0666 comes out as 0666 & ~022 = 0644.
    mode_t saved = umask(022);
    formatname_exit(init_with_id("door"));
    struct stat st;
    ASSERT_EQ(stat(seq_path("door").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A mode that creation with this umask would not give. If exit replaced the file by a new one
    // instead of writing into it, the mode would be back at 0644.
    chmod(seq_path("door").c_str(), 0600);
    formatname_exit(init_with_id("door"));
    ASSERT_EQ(stat(seq_path("door").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    umask(saved);
    EXPECT_EQ(seq_content("door"), "NUMBER=1");
}

TEST_F(Sequence, ExitWithoutASequenceFileWritesNothing) {
    // With both directories gone the root is empty, so a file created anywhere below it by one of
    // the three exits shows up in the is_empty check.
    std::filesystem::remove_all(root.at("/var"));
    std::filesystem::remove_all(root.at("/etc"));
    // Three ways to have a context without a sequence file: formatname_new, an event name without
    // an event id, and the older set without SEQNUM_FILE. In each the exit has nowhere to store
    // the number, and that is no reason for a warning.
    formatname_exit(formatname_new("motion", "1", "t", "w"));
    formatname_exit(formatname_init_event_name("motion", nullptr, "1", "t", "w", "u", "a"));
    formatname_exit(formatname_init());
    EXPECT_TRUE(std::filesystem::is_empty(root.path()));
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, ExitIntoAMissingDirectoryWarnsAndStillReleases) {
    std::filesystem::remove_all(root.at("/var/run/event"));
    formatname_context *ctx = init_with_id("door");
    // A missing directory does not stop creation: it looks the same as a file that is not there
    // yet, and the number starts at 1. The trouble only shows when exit has to create the file.
    ASSERT_NE(ctx, nullptr);
    formatname_exit(ctx);  // the leak checker sees that it was released
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{
                               {LOG_WARNING, "failed to open " + seq_path("door") +
                                                 " for writing: No such file or directory\n"}}));
    EXPECT_FALSE(root.exists("/var/run/event"));
}

// A number that does not reach the file must not vanish without a word:
// here the process may not make the file grow to hold it.
TEST_F(Sequence, ExitReportsANumberThatCouldNotBeWritten) {
    root.write("/var/run/event/door.seq", "");
    const std::string path = seq_path("door");
    // The limit and the ignored signal hold for a whole process and would also hit the output of
    // the test program, so they are set in a child. Its exit status tells the parent what went
    // wrong, with 77 kept for "could not be set up".
    pid_t child = fnt::spawn([&] {
        // Going past the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with EFBIG instead, and that is the error the library
        // has to report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = {0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 77;
        fnt::clear_logs();
        // The context is put together by hand because the sequence file is empty, and creation
        // from an event id fails on an empty file. Only the exit is under test here.
        formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
        ctx->seq_file_path = strdup(path.c_str());
        if (formatname_exit_checked(ctx)) return 1;
        if (fnt::logs() != std::vector<log_line>{{LOG_WARNING, "failed to write " + path + ": File too large\n"}})
            return 2;
        return 0;
    });
    int status = fnt::wait_status(child);
    if (status == 77) GTEST_SKIP() << "no file size limit";
    EXPECT_EQ(status, 0) << "1: reported as stored, 2: wrong messages";
}

TEST_F(Sequence, ExitReportsANumberThatCouldNotBeSynced) {
    // The fault stays on for the whole test, so both exits meet it: the first has to create the
    // file, the second finds one. Both must warn with the same line; only the first has a new file
    // to take away again.
    faults.fsync_error = EIO;
    const log_line lost{LOG_WARNING, "failed to write " + seq_path("door") + ": Input/output error\n"};

    // The first exit of the event: no file is left behind, not even an
    // empty one that would fail every later creation.
    formatname_exit(init_with_id("door"));
    EXPECT_EQ(fnt::logs(), std::vector<log_line>{lost});
    EXPECT_FALSE(root.exists("/var/run/event/door.seq"));

    root.write("/var/run/event/door.seq", "NUMBER=3");
    fnt::clear_logs();
    formatname_exit(init_with_id("door"));
    EXPECT_EQ(fnt::logs(), std::vector<log_line>{lost});
}

// However the file system lets the first exit create the file, it ends up
// holding the number and nothing is left beside it.
TEST_F(Sequence, FirstExitCreatesTheFileOnAnyFileSystem) {
    // A way the file system can limit the creation of a file that must appear with its content
    // already in it. The flags switch off unnamed temporary files and hard links, which forces the
    // library onto its next method.
    struct file_system {
        const char *name;
        bool no_tmpfile;
        bool no_links;
    };
    const file_system systems[] = {
        {"unnamed files", false, false}, {"hard links only", true, false}, {"neither", true, true}};
    for (const file_system &fs : systems) {
        SCOPED_TRACE(fs.name);
        // Without this, the second and third case would find the file of the case before and write
        // into it, and the code that creates a file would not run.
        std::filesystem::remove(seq_path("door"));
        faults.no_tmpfile = fs.no_tmpfile;
        faults.no_links = fs.no_links;
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        formatname_set_sequence_number(ctx, 12);
        formatname_exit(ctx);
        EXPECT_EQ(seq_content("door"), "NUMBER=12");
        // Listing the directory catches a temporary name that a creation method left behind, which
        // the check of the content cannot see.
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(root.at("/var/run/event")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"door.seq"});
    }
    EXPECT_TRUE(fnt::logs().empty());
}

// A writer stopped between writing the number and cutting the file, as a
// program killed there is, leaves a file that reads as the new number.
TEST_F(Sequence, FileNotYetCutReadsAsTheNewNumber) {
    // Failing the cut freezes the file in the state that a kill between the write and the cut
    // would leave, without having to hit that moment.
    faults.ftruncate_error = EIO;
    root.write("/var/run/event/door.seq", "NUMBER=123456789");
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    formatname_set_sequence_number(ctx, 7);
    formatname_exit(ctx);
    // The writer puts down "NUMBER=7\n", 9 bytes, over "NUMBER=123456789". The tail "3456789" is
    // left, and the line end keeps it apart from the number; without it the file would read as
    // 73456789. The cut normally takes this line end away too, which is why it is not seen in the
    // other tests.
    EXPECT_EQ(seq_content("door"), "NUMBER=7\n3456789");
    context_ptr keyed(init_with_id("door"));
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->sequence_number, 7u);

    root.write("/older.seq", "123456789\n");
    setenv("SEQNUM_FILE", root.at("/older.seq").c_str(), 1);
    ctx = formatname_init();
    ASSERT_NE(ctx, nullptr);
    formatname_set_sequence_number(ctx, 12);
    formatname_exit(ctx);
    // Here the 3 bytes "12\n" cover "123" of the old number, and "456789\n" stays behind. Reading
    // stops at the first line end and gives 12.
    EXPECT_EQ(root.read("/older.seq"), "12\n456789\n");
    context_ptr older(formatname_init());
    unsetenv("SEQNUM_FILE");
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->sequence_number, 12u);
    EXPECT_TRUE(fnt::logs().empty()) << "the number is safe: nothing to warn about";
}

// ---------------------------------------------------------------------------
// Lock and permission trouble: logged, and the work goes on

// A reader whose lock cannot be taken reads on: it changes nothing a peer
// relies on. A writer stops: without the lock its number could interleave
// with a peer's and leave a wrong one behind.
TEST_F(Sequence, FailedLockLetsAReaderGoOnAndStopsAWriter) {
    root.write("/var/run/event/door.seq", "NUMBER=12");
    const log_line lock_failed{LOG_INFO,
                               "lockf failed for file " + seq_path("door") + ", error: " + std::to_string(ENOLCK)};
    const log_line not_written{LOG_WARNING, "failed to open " + seq_path("door") + " for writing: " +
                                                std::strerror(ENOLCK) + "\n"};
    faults.lock_error = ENOLCK;
    // Counts down: one lock attempt fails and later ones succeed. The loop below therefore has to
    // set it again for each writer.
    faults.lock_failures = 1;
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 12u);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{lock_failed}));

    struct writer_case {
        const char *what;
        std::function<bool(formatname_context *)> write;
    };
    // The order matters, as both writers use the same context. A failed claim leaves it usable,
    // while formatname_exit_checked releases it even when it fails, so the exit has to come last.
    const writer_case writers[] = {
        {"claim", [](formatname_context *c) { return formatname_claim_sequence_number(c, nullptr); }},
        {"exit", [](formatname_context *c) {
             // Moves the number from 12 to 13 first. If the exit wrote in spite of the failed
             // lock, the file would show 13; without the advance it would hold 12 either way.
             formatname_nextstring(c);
             return formatname_exit_checked(c);
         }},
    };
    for (const writer_case &w : writers) {
        SCOPED_TRACE(w.what);
        fnt::clear_logs();
        faults.lock_failures = 1;
        EXPECT_FALSE(w.write(ctx));
        EXPECT_EQ(seq_content("door"), "NUMBER=12");
        EXPECT_EQ(fnt::logs(), (std::vector<log_line>{lock_failed, not_written}));
    }
}

TEST_F(Sequence, LockWaitInterruptedByASignalIsTakenAgain) {
    root.write("/var/run/event/door.seq", "NUMBER=12");
    faults.lock_error = EINTR;
    faults.lock_failures = 1;
    context_ptr ctx(init_with_id("door"));
    ASSERT_NE(ctx, nullptr);
    // Only successful locks are counted: the first attempt ends with EINTR, the second succeeds.
    // The empty log shows that the interruption is not treated as a failed lock.
    EXPECT_EQ(faults.locks_taken, 1);
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, FailedUnlockIsLoggedAndTheStreamClosed) {
    root.write("/var/run/event/door.seq", "NUMBER=12");
    faults.unlock_error = ENOLCK;
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    formatname_exit(ctx);
    const log_line unlock_failed{LOG_INFO, "unlockf failed , error: " + std::to_string(ENOLCK)};
    // One line comes from the unlock at creation and one from the unlock at exit. Closing the file
    // drops the lock in any case, so a failed unlock is worth a note at LOG_INFO but does not make
    // the exit fail.
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{unlock_failed, unlock_failed}));
    EXPECT_EQ(seq_content("door"), "NUMBER=12");
}

// lockf() unlocks from the current offset: after reading or writing, an
// unlock from there would leave the head of the file locked.
TEST_F(Sequence, UnlockCoversTheWholeFile) {
    root.write("/var/run/event/door.seq", "NUMBER=12");
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(faults.unlock_offset, 0);
    // Set to a value no unlock would record, so that the check after the exit cannot pass on the 0
    // left from creation.
    faults.unlock_offset = -1;
    formatname_exit(ctx);
    EXPECT_EQ(faults.unlock_offset, 0);
}

TEST_F(Sequence, FailedChmodOfTheOlderFileIsLoggedAndTheFileRead) {
    root.write("/older.seq", "42\n");
    faults.fchmod_error = EPERM;
    setenv("SEQNUM_FILE", root.at("/older.seq").c_str(), 1);
    context_ptr ctx(formatname_init());
    unsetenv("SEQNUM_FILE");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 42u);
    EXPECT_EQ(fnt::logs(),
              (std::vector<log_line>{{LOG_INFO, "chmod for file:\"" + root.at("/older.seq") + "\" failed"}}));
}

// ---------------------------------------------------------------------------
// open_locked and close_locked

TEST_F(Sequence, LockedStreamsDoNotLeakIntoChildPrograms) {
    root.write("/var/run/event/door.seq", "NUMBER=1");
    for (fn::lock_purpose purpose : {fn::lock_purpose::reading, fn::lock_purpose::writing}) {
        FILE *stream = fn::open_locked(seq_path("door").c_str(), purpose, false);
        ASSERT_NE(stream, nullptr);
        // Without the close-on-exec flag, a program started by the host while the stream is open
        // would inherit the descriptor and could read or write the sequence file.
        EXPECT_TRUE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC);
        fn::close_locked(stream);
    }
}

TEST_F(Sequence, OpenForReadingNeedsTheFileAndWritingCreatesIt) {
    // Cleared so that the ENOENT below is known to come from open_locked. Callers depend on errno
    // after a null result, both for their messages and to tell an absent file from other trouble.
    errno = 0;
    EXPECT_EQ(fn::open_locked(seq_path("door").c_str(), fn::lock_purpose::reading, false), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(root.exists("/var/run/event/door.seq"));

    root.write("/var/run/event/door.seq", "NUMBER=12");
    FILE *reading = fn::open_locked(seq_path("door").c_str(), fn::lock_purpose::reading, false);
    ASSERT_NE(reading, nullptr);
    unsigned number = 0;
    EXPECT_EQ(std::fscanf(reading, "NUMBER=%u", &number), 1);
    EXPECT_EQ(number, 12u);
    fn::close_locked(reading);
    EXPECT_EQ(seq_content("door"), "NUMBER=12");

    FILE *writing = fn::open_locked(seq_path("door").c_str(), fn::lock_purpose::writing, false);
    ASSERT_NE(writing, nullptr);
    // Opening for writing must not empty the file as fopen with "w" would: that would happen
    // before the lock is taken and destroy what a peer is reading.
    EXPECT_EQ(seq_content("door"), "NUMBER=12") << "kept until the writer replaces it";
    fn::close_locked(writing);

    errno = 0;
    EXPECT_EQ(fn::open_locked(root.at("/var/run/missing/x.seq").c_str(), fn::lock_purpose::writing, false),
              nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(fnt::logs().empty());
}

// A reader at creation waits for a writer that holds the lock in the middle
// of its work, here with the file empty: it gets the number written, never
// what the file held meanwhile.
TEST_F(Sequence, CreationWaitsForAWriterHoldingTheLock) {
    root.write("/var/run/event/door.seq", "NUMBER=5");
    fnt::ready_pipe holding, creating;
    const std::string path = seq_path("door");
    pid_t writer = fnt::spawn([&] {
        FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::writing, false);
        if (stream == nullptr) return 1;
        if (ftruncate(fileno(stream), 0) != 0) return 2;
        holding.signal();
        // The creation now waits for this lock.
        if (!creating.await(1) || !fnt::await_lock_waiters({path}, 1)) return 3;
        std::fprintf(stream, "NUMBER=42");
        fn::close_locked(stream);
        return 0;
    });
    ASSERT_TRUE(holding.await(1));
    creating.signal();
    context_ptr ctx(init_with_id("door"));
    EXPECT_EQ(fnt::wait_status(writer), 0) << "3: the creation did not wait";
    ASSERT_NE(ctx, nullptr) << "creation read the file while the writer held it";
    EXPECT_EQ(ctx->sequence_number, 42u);
}

// A writer must not touch the file before it holds the lock: a reader that
// holds it now is still reading.
TEST_F(Sequence, WriterTouchesTheFileOnlyOnceItHoldsTheLock) {
    root.write("/var/run/event/door.seq", "NUMBER=5");
    const std::string path = seq_path("door");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t reader = fnt::spawn([&] {
        close(ready[0]);
        close(release[1]);
        FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::reading, false);
        if (stream == nullptr) return 1;
        if (write(ready[1], "x", 1) != 1) return 2;
        char byte;
        ignored = static_cast<int>(read(release[0], &byte, 1));  // until the parent lets go
        fn::close_locked(stream);
        return 0;
    });
    close(ready[1]);
    close(release[0]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    fnt::ready_pipe exiting;
    pid_t writer = fnt::spawn([&] {
        close(release[1]);
        formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
        ctx->seq_file_path = strdup(path.c_str());
        formatname_set_sequence_number(ctx, 6);
        exiting.signal();
        formatname_exit(ctx);
        return 0;
    });
    EXPECT_TRUE(exiting.await(1));
    EXPECT_TRUE(fnt::await_lock_waiters({path}, 1)) << "the writer does not wait for the lock";
    EXPECT_EQ(seq_content("door"), "NUMBER=5");
    close(release[1]);
    EXPECT_EQ(fnt::wait_status(reader), 0);
    EXPECT_EQ(fnt::wait_status(writer), 0);
    EXPECT_EQ(seq_content("door"), "NUMBER=6");
}

// The first exit of an event creates its file. A program starting at that
// moment must find the number in it, not a file created empty and not yet
// written.
TEST_F(Sequence, FileCreatedAtExitIsNeverSeenEmpty) {
    constexpr int rounds = 200;
    constexpr int readers = 3;
    const std::string path = seq_path("door");
    for (bool no_tmpfile : {false, true}) {
        SCOPED_TRACE(no_tmpfile ? "hard links only" : "unnamed files");
        faults.no_tmpfile = no_tmpfile;
        int seen_empty = 0;
        for (int round = 0; round < rounds; ++round) {
            std::filesystem::remove(path);
            std::vector<pid_t> children;
            for (int r = 0; r < readers; ++r) {
                // Each reader tries to open the file until it exists and then looks at the first
                // byte: status 0 for content, 1 for an empty file, 2 if it gave up. The readers
                // start before the parent's exit, so they are already trying when the file
                // appears.
                children.push_back(fnt::spawn([&] {
                    for (long spin = 0; spin < 100000000; ++spin) {
                        FILE *stream = fn::open_locked(path.c_str(), fn::lock_purpose::reading, false);
                        // Null is the normal result as long as the file has not been created, so
                        // it only means another try.
                        if (stream == nullptr) continue;
                        int first = std::fgetc(stream);
                        fn::close_locked(stream);
                        return first == EOF ? 1 : 0;
                    }
                    return 2;
                }));
            }
            formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
            ctx->seq_file_path = strdup(path.c_str());
            formatname_exit(ctx);
            for (pid_t child : children) {
                int status = fnt::wait_status_within(child, 30 * 1000);
                // Rules out 2, a reader that gave up, and -1, one that got stuck. Only 0 and 1 are
                // left, so adding the statuses up counts the readers that saw an empty file.
                ASSERT_TRUE(status == 0 || status == 1) << status;
                seen_empty += status;
            }
        }
        EXPECT_EQ(seen_empty, 0) << "of " << rounds * readers << " readers";
    }
    EXPECT_TRUE(fnt::logs().empty());
}

// Programs handling one event at once: every creation reads a well-formed
// file, so none fails.
TEST_F(Sequence, ConcurrentProgramsOfOneEventNeverSeeABadFile) {
    constexpr int processes = 8;
    constexpr int cycles = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(fnt::spawn([] {
            int failures = 0;
            for (int i = 0; i < cycles; ++i)
                if (!fnt::sequence_cycle("door")) ++failures;
            // The count travels as an exit status, where 128 and above stands for a process ended
            // by a signal (128 plus its number). Capped at 100, up to 200 failures cannot be
            // mistaken for one.
            return failures > 100 ? 100 : failures;
        }));
    }
    for (pid_t child : children) EXPECT_EQ(fnt::wait_status_within(child, 120 * 1000), 0) << "failed creations";

    // Each cycle reads N and writes N + 1 under separate locks, so updates
    // may be lost between programs; the file itself must stay whole.
    std::string content = seq_content("door");
    ASSERT_TRUE(fnt::keyed_form(content)) << "\"" << content << "\"";
    // Skips the 7 characters of "NUMBER=". keyed_form has accepted the content just before, so
    // digits follow.
    unsigned long number = std::stoul(content.substr(7));
    EXPECT_GE(number, 2u);
    // The number starts at 1, and 8 programs with 200 cycles each can raise it to 1601 at most,
    // when no update is lost. The lower bound is 2 because even a single cycle that creates the
    // file stores 2.
    EXPECT_LE(number, 1u + processes * cycles);
    context_ptr ctx(init_with_id("door"));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, number);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The wrap with a maximum

TEST(SequenceNumber, WithAMaximumThe32BitWrapIsFollowedByOne) {
    context_ptr ctx(formatname_new("motion", nullptr, nullptr, nullptr));
    for (uint32_t max : {5u, 4294967295u}) {
        formatname_set_max_sequence_number(ctx.get(), max);
        // Written straight into the field, because formatname_set_sequence_number would turn a
        // number above the maximum 5 into 1. The advance then gives 0 by the 32-bit wrap. That is
        // not above the maximum, so a plain comparison would let it through; with a maximum set,
        // the result must still be 1.
        ctx->sequence_number = 4294967295u;
        formatname_nextstring(ctx.get());
        EXPECT_EQ(formatname_get_sequence_number(ctx.get()), 1u) << "maximum " << max;
    }
}

// ---------------------------------------------------------------------------
// Paths that are not regular files

class HostilePaths : public Sequence {
protected:
    // A file of another owner that a link in the event directory points at.
    std::string victim() {
        // Creates the file and returns its path, ready to be used as the target of a link. Content
        // and mode are both set to known values, since expect_victim_untouched checks both.
        root.write("/victim", "precious\n");
        chmod(root.at("/victim").c_str(), 0600);
        return root.at("/victim");
    }
    // Looks at the mode as well as the content, because the library can harm a file in two ways:
    // by writing a number into it, or by opening it to everyone as it does with the older sequence
    // file.
    void expect_victim_untouched() {
        EXPECT_EQ(root.read("/victim"), "precious\n");
        struct stat st;
        ASSERT_EQ(stat(root.at("/victim").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
};

TEST_F(HostilePaths, LinkSwappedInBeforeExitIsNotFollowed) {
    // Created while there is no sequence file, so creation succeeds and the link can be put in
    // place before the exit. A link that is there earlier already fails creation, which another
    // test covers.
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(symlink(victim().c_str(), seq_path("door").c_str()), 0);
    EXPECT_FALSE(formatname_exit_checked(ctx));
    expect_victim_untouched();
    EXPECT_EQ(fnt::logs(),
              (std::vector<log_line>{
                  {LOG_WARNING, "failed to open " + seq_path("door") + " for writing: " + std::strerror(ELOOP) + "\n"},
                  {LOG_WARNING, seq_path("door") + " is a symbolic link, not a regular file: left alone"}}));
}

TEST_F(HostilePaths, DanglingLinkCreatesNothingWhereItPoints) {
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    // The target does not exist. An open that creates files and follows links would make it, so
    // its absence after the exit shows that the link was not followed.
    ASSERT_EQ(symlink(root.at("/created-by-link").c_str(), seq_path("door").c_str()), 0);
    EXPECT_FALSE(formatname_exit_checked(ctx));
    EXPECT_FALSE(root.exists("/created-by-link"));
    ASSERT_EQ(fnt::logs().size(), 2u);
    EXPECT_EQ(fnt::logs()[1].text, seq_path("door") + " is a symbolic link, not a regular file: left alone");
}

// Creation reads nothing through a link, a FIFO or a device either, and
// never waits on a FIFO.
TEST_F(HostilePaths, CreationRefusesWhatIsNotARegularFile) {
    // Something other than a regular file in the place of the sequence file: the words the log
    // uses for it, and how to make it. make returns nothing because an ASSERT inside it needs a
    // void function.
    struct refused_case {
        const char *kind;
        std::function<void(const std::string &)> make;
    };
    const refused_case cases[] = {
        {"a symbolic link", [&](const std::string &p) { ASSERT_EQ(symlink(victim().c_str(), p.c_str()), 0); }},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
    };
    for (const refused_case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The case before leaves its link or FIFO here. remove takes away a link itself and not
        // its target, so the victim stays for the final check.
        std::filesystem::remove(seq_path("door"));
        c.make(seq_path("door"));
        fnt::clear_logs();
        // For a keyed sequence file this is an error that fails creation, as starting at 1 without
        // a word would hand out old names again. There is no context to release.
        EXPECT_EQ(init_with_id("door"), nullptr);
        EXPECT_EQ(fnt::logs(), (std::vector<log_line>{
                                   {LOG_WARNING, "Failed to init sequence numbers"},
                                   {LOG_WARNING, seq_path("door") + " is " + c.kind +
                                                     ", not a regular file: remove it to start again at 1"}}));

        // Exit of a context made before the swap stores nothing there.
        std::filesystem::remove(seq_path("door"));
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        c.make(seq_path("door"));
        EXPECT_FALSE(formatname_exit_checked(ctx));
        // symlink_status looks at the name itself without following it. The comparison holds in
        // both cases: the FIFO must still be a FIFO after the exit, and the link must not have
        // become one.
        EXPECT_EQ(std::filesystem::symlink_status(seq_path("door")).type() == std::filesystem::file_type::fifo,
                  std::string(c.kind) == "a FIFO");
    }
    expect_victim_untouched();
}

// The older set changes the mode of its file to 0666: never through a link
// nor of a device.
TEST_F(HostilePaths, OlderFileModeIsChangedOnlyOnARegularFile) {
    ASSERT_EQ(symlink(victim().c_str(), root.at("/older.seq").c_str()), 0);
    const std::pair<std::string, std::string> paths[] = {{root.at("/older.seq"), "a symbolic link"},
                                                         {"/dev/null", "a character device"}};
    for (const auto &[path, kind] : paths) {
        SCOPED_TRACE(path);
        fnt::clear_logs();
        faults.fchmod_calls = 0;
        setenv("SEQNUM_FILE", path.c_str(), 1);
        formatname_context *ctx = formatname_init();
        unsetenv("SEQNUM_FILE");
        ASSERT_NE(ctx, nullptr);
        // Unlike the keyed form, the older set does not fail on a file it refuses: it logs the
        // reason and starts at 1 in memory. The loss is reported by the exit below, which returns
        // false.
        EXPECT_EQ(ctx->sequence_number, 1u);
        EXPECT_EQ(faults.fchmod_calls, 0);
        EXPECT_FALSE(formatname_exit_checked(ctx));
        EXPECT_EQ(faults.fchmod_calls, 0);
        // At creation the reason alone; at exit the warning and the reason.
        ASSERT_EQ(fnt::logs().size(), 3u);
        EXPECT_EQ(fnt::logs()[0], (log_line{LOG_WARNING, path + " is " + kind + ", not a regular file: left alone"}));
        EXPECT_EQ(fnt::logs()[2], fnt::logs()[0]);
    }
    expect_victim_untouched();
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

TEST_F(HostilePaths, MaximumFileThatIsALinkIsNotRead) {
    root.write("/limit", "MAX=3");
    ASSERT_EQ(symlink(root.at("/limit").c_str(), root.at("/etc/event/door.maxseq").c_str()), 0);
    context_ptr ctx(init_with_id("door"));
    ASSERT_NE(ctx, nullptr);
    // A maximum file that is refused does not fail creation. The context goes on with 0, which
    // means no maximum, and the log line tells why MAX=3 has no effect.
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, root.at("/etc/event/door.maxseq") +
                                                                     " is a symbolic link, not a regular file: "
                                                                     "left alone"}}));
}

// A maximum file this program may only read, as on a read-only /etc, is
// read under a shared lock. As root, in a child that has given up root.
TEST_F(Sequence, MaximumFileThatMayOnlyBeReadIsHonoured) {
    root.write("/etc/event/door.maxseq", "MAX=5");
    chmod(root.path().c_str(), 0755);
    chmod(root.at("/etc/event/door.maxseq").c_str(), 0444);
    chmod(root.at("/var/run/event").c_str(), 0777);
    // Returns the maximum as a number that also fits an exit status, so the same code can run here
    // or in the child. 100 stands for a failed creation and cannot be taken for the expected 5.
    auto maximum = [] {
        formatname_context *ctx = init_with_id("door");
        if (ctx == nullptr) return 100;
        int max = static_cast<int>(ctx->max_sequence_number);
        formatname_free(ctx);
        return max;
    };
    // Root may open a file for writing whatever its mode says, so 0444 would prove nothing. The
    // rights are given up in a child because the test program could not get them back.
    if (geteuid() == 0) {
        pid_t child = fnt::spawn([&] {
            // The order is fixed: once setuid has given up root, the process may no longer change
            // its groups. Doing it first would make setgroups and setgid fail.
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 77;
            return maximum();
        });
        int status = fnt::wait_status(child);
        if (status == 77) GTEST_SKIP() << "running as root and unable to give it up";
        EXPECT_EQ(status, 5);
    } else {
        EXPECT_EQ(maximum(), 5);
    }
    EXPECT_EQ(root.read("/etc/event/door.maxseq"), "MAX=5");
}

// A FIFO where the maximum or the sequence file would be, one this program
// may only read, never stops creation: the open does not wait for a writer
// that never comes. As an ordinary user, in a child that has given up root.
TEST_F(HostilePaths, FifoThatMayOnlyBeReadNeverStopsCreation) {
    const struct {
        const char *file;
        int status;  // the child's: 0 created without a maximum, 1 not created
    } cases[] = {
        {"/etc/event/door.maxseq", 0},
        {"/var/run/event/door.seq", 1},
    };
    chmod(root.path().c_str(), 0755);
    chmod(root.at("/etc/event").c_str(), 0755);
    chmod(root.at("/var/run/event").c_str(), 0777);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(root.at("/etc/event/door.maxseq"));
        std::filesystem::remove(seq_path("door"));
        // Another owner's FIFO as root; this program's own without its
        // write permission otherwise.
        ASSERT_EQ(mkfifo(root.at(c.file).c_str(), geteuid() == 0 ? 0644 : 0444), 0);
        pid_t child = fnt::spawn([&] {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                return 77;
            formatname_context *ctx = init_with_id("door");
            if (ctx == nullptr) return 1;
            const bool no_maximum = ctx->max_sequence_number == 0;
            formatname_free(ctx);
            return no_maximum ? 0 : 2;
        });
        const int status = fnt::wait_status_within(child, 10 * 1000);
        if (status == 77) GTEST_SKIP() << "running as root and unable to give it up";
        EXPECT_EQ(status, c.status) << "-1: creation waited on the FIFO";
    }
}

// The same on a read-only file system, as the firmware's /etc is: in a
// child with a mount namespace of its own (root only).
TEST_F(Sequence, MaximumFileOnAReadOnlyFileSystemIsHonoured) {
    const std::string dir = root.at("/etc/event");
    pid_t child = fnt::spawn([&] {
        // The new namespace alone is not enough: mounts may be shared with the one it was copied
        // from. Making them private first keeps the tmpfs below from appearing outside; it goes
        // away with the namespace when the child ends.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("formatname-test", dir.c_str(), "tmpfs", 0, nullptr) != 0)
            return 77;
        // The file has to be written before the remount, after which nothing can be created here.
        fnt::write_file(dir + "/door.maxseq", "MAX=5");
        if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 78;
        // Proves that the test tests something: opening for reading and writing must fail with
        // EROFS, even for root. Were it to succeed, the library would not need its read-only way
        // and a 5 at the end would say nothing.
        if (open((dir + "/door.maxseq").c_str(), O_RDWR | O_CLOEXEC) >= 0 || errno != EROFS) return 79;
        formatname_context *ctx = init_with_id("door");
        if (ctx == nullptr) return 100;
        int max = static_cast<int>(ctx->max_sequence_number);
        formatname_free(ctx);
        return max;
    });
    int status = fnt::wait_status(child);
    if (status == 77) GTEST_SKIP() << "no private mount namespace (needs root)";
    EXPECT_EQ(status, 5);
}

// ---------------------------------------------------------------------------
// Claims

TEST(SequenceClaim, FromMemoryWithoutASequenceFile) {
    context_ptr ctx(formatname_new("motion", nullptr, nullptr, nullptr));
    std::vector<uint32_t> claimed;
    for (int i = 0; i < 4; ++i) {
        uint32_t n = 0;
        ASSERT_TRUE(formatname_claim_sequence_number(ctx.get(), &n));
        // A claim leaves the context at the number it handed out, so the getter returns the
        // claimed number and not the next one. The first claim gives 1, while the first
        // formatname_nextstring moves on to 2.
        EXPECT_EQ(n, formatname_get_sequence_number(ctx.get()));
        claimed.push_back(n);
    }
    EXPECT_EQ(claimed, (std::vector<uint32_t>{1, 2, 3, 4}));

    // A number the host sets is the next one claimed; the maximum wraps.
    formatname_set_max_sequence_number(ctx.get(), 5);
    formatname_set_sequence_number(ctx.get(), 5);
    claimed.clear();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(formatname_claim_sequence_number(ctx.get(), nullptr));
        claimed.push_back(formatname_get_sequence_number(ctx.get()));
    }
    // The set number 5 is handed out itself, not the one after it. It is also the maximum, so the
    // next claims give 1 and 2.
    EXPECT_EQ(claimed, (std::vector<uint32_t>{5, 1, 2}));
    EXPECT_FALSE(formatname_claim_sequence_number(nullptr, nullptr));
}

TEST_F(Sequence, ClaimsStoreTheNextNumberAtOnce) {
    root.write("/var/run/event/door.seq", "NUMBER=7");
    root.write("/etc/event/door.maxseq", "MAX=8");
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    uint32_t n = 0;
    // The claim hands out the number in the file and stores the one after it before it returns: 7
    // is given out and 8 stored. The second claim gives out 8, which is the maximum, and so stores
    // 1.
    ASSERT_TRUE(formatname_claim_sequence_number(ctx, &n));
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(seq_content("door"), "NUMBER=8");
    ASSERT_TRUE(formatname_claim_sequence_number(ctx, &n));
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(seq_content("door"), "NUMBER=1");

    // Another program claims meanwhile: this one goes on from the file.
    root.write("/var/run/event/door.seq", "NUMBER=4");
    // The context last knew 8 and would go on with 1, but the file now says 4. The file decides: 4
    // is handed out and 5 stored, so two programs claiming in turn do not get the same number.
    ASSERT_TRUE(formatname_claim_sequence_number(ctx, &n));
    EXPECT_EQ(n, 4u);
    EXPECT_TRUE(formatname_exit_checked(ctx));
    EXPECT_EQ(seq_content("door"), "NUMBER=5") << "exit keeps what the claim stored";
    EXPECT_TRUE(fnt::logs().empty());
}

// Where no file tells, a claim hands out the context's own number: an
// absent file is created, and an empty one (another program is creating it
// right now) gets the next number.
TEST_F(Sequence, ClaimsCreateAnAbsentFileAndFillAnEmptyOne) {
    const struct {
        const char *what;
        bool keyed;
        const char *there;  // null: no file
        uint32_t start;     // the context's number
        const char *stored;
    } cases[] = {
        {"absent, keyed", true, nullptr, 1, "NUMBER=3"},
        {"absent, older", false, nullptr, 1, "3\n"},
        {"empty, keyed", true, "", 5, "NUMBER=7"},
        {"empty, older", false, "", 5, "7\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(seq_path("door"));
        if (c.there != nullptr) root.write("/var/run/event/door.seq", c.there);
        formatname_context *ctx = formatname_new("motion", nullptr, nullptr, nullptr);
        ctx->seq_file_path = strdup(seq_path("door").c_str());
        ctx->keyed_seq_file = c.keyed;
        formatname_set_sequence_number(ctx, c.start);
        uint32_t n = 0;
        ASSERT_TRUE(formatname_claim_sequence_number(ctx, &n));
        EXPECT_EQ(n, c.start);
        ASSERT_TRUE(formatname_claim_sequence_number(ctx, &n));
        EXPECT_EQ(n, c.start + 1);
        EXPECT_TRUE(formatname_exit_checked(ctx));
        EXPECT_EQ(seq_content("door"), c.stored);
    }
    EXPECT_TRUE(fnt::logs().empty());
}

// The exit of a context that claimed never puts back an older number.
TEST_F(Sequence, ExitAfterClaimsKeepsANewerNumber) {
    // What happens between a claim and the exit, and what the file must hold afterwards. In each
    // case the claim of 1 has already stored 2.
    struct exit_case {
        const char *name;
        std::function<void(formatname_context *)> host;  // after the claim of 1
        const char *file_meanwhile;                       // another claimer's, or null
        const char *stored;
    };
    // An advance after the claim takes the context from 1 to 2, which is already stored, so the
    // file does not go to 3. A number set by the host replaces the 2, but only while the file
    // still holds what the claim stored: once another program has brought it to 9, the 9 stays,
    // even against the host's 40.
    const exit_case cases[] = {
        {"nothing changed", [](formatname_context *) {}, nullptr, "NUMBER=2"},
        {"advanced as before claims", [](formatname_context *c) { formatname_nextstring(c); }, nullptr, "NUMBER=2"},
        {"set by the host", [](formatname_context *c) { formatname_set_sequence_number(c, 40); }, nullptr,
         "NUMBER=40"},
        {"another claimer went on", [](formatname_context *c) { formatname_nextstring(c); }, "NUMBER=9",
         "NUMBER=9"},
        {"set, but another claimer went on", [](formatname_context *c) { formatname_set_sequence_number(c, 40); },
         "NUMBER=9", "NUMBER=9"},
    };
    for (const exit_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start from an absent file, so that the claim gives 1 and stores 2,
        // whatever the case before left.
        std::filesystem::remove(seq_path("door"));
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        ASSERT_TRUE(formatname_claim_sequence_number(ctx, nullptr));
        c.host(ctx);
        // Comes after the claim and before the exit, so to the exit it looks like another
        // program's claim in between.
        if (c.file_meanwhile != nullptr) root.write("/var/run/event/door.seq", c.file_meanwhile);
        EXPECT_TRUE(formatname_exit_checked(ctx));
        EXPECT_EQ(seq_content("door"), c.stored);
    }
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Sequence, FailedClaimsLeaveTheContextAsItWas) {
    formatname_context *ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    formatname_set_sequence_number(ctx, 6);

    root.write("/var/run/event/door.seq", "NUMBER=abc");
    EXPECT_FALSE(formatname_claim_sequence_number(ctx, nullptr));
    // The claim fails before it changes the context: the 6 set by the host is still the next
    // number, and the content that could not be read is left for someone to look at.
    EXPECT_EQ(ctx->sequence_number, 6u);
    EXPECT_EQ(fnt::logs(),
              (std::vector<log_line>{
                  {LOG_WARNING, "failed to claim a sequence number from " + seq_path("door")},
                  {LOG_WARNING, seq_path("door") +
                                    " holds \"NUMBER=abc\", not NUMBER= and a number: remove it to start again at 1"}}));
    EXPECT_EQ(seq_content("door"), "NUMBER=abc");

    std::filesystem::remove_all(root.at("/var/run/event"));
    fnt::clear_logs();
    EXPECT_FALSE(formatname_claim_sequence_number(ctx, nullptr));
    EXPECT_EQ(ctx->sequence_number, 6u);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, "failed to open " + seq_path("door") +
                                                                     " for writing: No such file or directory\n"}}));
    fnt::clear_logs();
    // The failed claims did not release the context, so this exit does. It meets the missing
    // directory as the claim did and gives one warning.
    EXPECT_FALSE(formatname_exit_checked(ctx)) << "the number is lost, and the host is told";
    EXPECT_EQ(fnt::logs().size(), 1u);
    EXPECT_FALSE(formatname_exit_checked(nullptr));
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Files that are not the library's, and numbers that do not fit

// SEQNUM_FILE may name any file the host can reach. Only one that holds a
// number, or nothing, is made writable for everyone and written; anything
// else is left as it is, at creation and at exit.
TEST_F(Sequence, OlderFileThatHoldsNoNumberIsLeftAlone) {
    struct victim_case {
        const char *what;
        std::string content;
        std::string why;  // after "<path> holds "
    };
    // The second case begins like a valid older file, so a reader that stopped after the digits
    // would take it for 12 and overwrite the rest. In the third, 4294967297 cut to 32 bits would
    // be 1. The log shows at most 32 bytes of the content, with a line end as \x0a.
    const victim_case cases[] = {
        {"a password line", "root:x:0:0:important\n", "\"root:x:0:0:important\\x0a\", not a number: left alone"},
        {"a larger file that begins with a number", "12 " + std::string(631, 'x'),
         "\"12 xxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\", more than 64 bytes, not a number: left alone"},
        {"a number beyond 32 bits", "4294967297\n",
         "\"4294967297\\x0a\", a number beyond 4294967295: left alone"},
    };
    const std::string path = root.at("/victim");
    for (const victim_case &c : cases) {
        SCOPED_TRACE(c.what);
        root.write("/victim", c.content);
        chmod(path.c_str(), 0600);
        fnt::clear_logs();
        setenv("SEQNUM_FILE", path.c_str(), 1);
        formatname_context *ctx = formatname_init();
        unsetenv("SEQNUM_FILE");
        ASSERT_NE(ctx, nullptr);
        // Creation succeeds all the same and counts from 1 in memory. What must fail are the two
        // steps that would store something, the claim and the exit.
        EXPECT_EQ(ctx->sequence_number, 1u);
        EXPECT_FALSE(formatname_claim_sequence_number(ctx, nullptr));
        EXPECT_FALSE(formatname_exit_checked(ctx)) << "the number is not stored, and the host is told";
        const log_line why{LOG_WARNING, path + " holds " + c.why};
        // Four lines: the reason at creation, the claim's failure with the reason, and the reason
        // again at exit.
        EXPECT_EQ(fnt::logs(),
                  (std::vector<log_line>{
                      why, {LOG_WARNING, "failed to claim a sequence number from " + path}, why, why}));
        EXPECT_EQ(root.read("/victim"), c.content);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// Only a few dozen bytes of a file are read. A number that does not end
// there, or lies beyond 32 bits, makes the file corrupt: a number wrapped
// to its low 32 bits would hand out old names again.
TEST_F(Sequence, NumberBeyond32BitsOrWithoutEndIsCorrupt) {
    struct corrupt_case {
        std::string content;  // after the key
        std::string shown;    // how the line shows it
        const char *why;
    };
    // A megabyte of digits, far more than the library reads. After "NUMBER=" there is room for 57
    // of them in 64 bytes, which is already beyond 32 bits, so the message speaks of the size of
    // the number. With 100 zeros the value is still 0 when the 64 bytes end, and the message is
    // about the missing end instead.
    const std::string many_digits(1 << 20, '1');
    const corrupt_case cases[] = {
        {"4294967297", "4294967297", "a number beyond 4294967295"},
        {"-4294967296", "-4294967296", "a number beyond 4294967295"},
        {"99999999999999999999", "99999999999999999999", "a number beyond 4294967295"},
        {many_digits, "", "a number beyond 4294967295"},
        {std::string(100, '0') + "12", "", "a number that does not end within 64 bytes"},
        {std::string(100, ' ') + "12", "", "a number that does not end within 64 bytes"},
    };
    for (const corrupt_case &c : cases) {
        SCOPED_TRACE(c.content.substr(0, 40));
        // Builds the part of the log line that quotes the file: the first 32 bytes of key and
        // content, with dots if there is more. "NUMBER=99999999999999999999" has 27 bytes and is
        // shown whole; of the 100 zeros, 25 are shown after "NUMBER=" and 28 after "MAX=".
        auto shown = [&](const std::string &key) {
            std::string whole = key + c.content;
            std::string head = whole.substr(0, 32);
            return "\"" + head + (whole.size() > 32 ? "..." : "") + "\", " + c.why;
        };
        root.write("/var/run/event/door.seq", "NUMBER=" + c.content);
        root.write("/etc/event/door.maxseq", "MAX=" + c.content);

        // Creation: the maximum is dropped, and the sequence file fails it.
        fnt::clear_logs();
        // The two files are treated differently. A bad maximum is logged and dropped and creation
        // goes on; a bad sequence file then ends it, so the line about the maximum comes first.
        EXPECT_EQ(init_with_id("door"), nullptr);
        EXPECT_EQ(fnt::logs(),
                  (std::vector<log_line>{
                      {LOG_WARNING, root.at("/etc/event/door.maxseq") + " holds " + shown("MAX=") +
                                        ": the numbers run without a maximum"},
                      {LOG_WARNING, "Failed to init sequence numbers"},
                      {LOG_WARNING, seq_path("door") + " holds " + shown("NUMBER=") +
                                        ": remove it to start again at 1"}}));

        // A claim of a context made before: fails, and the file stays.
        root.write("/var/run/event/door.seq", "NUMBER=3");
        // The bad maximum file is removed so that the context can be made without a warning from
        // it. The sequence file is corrupted only after that, so it is the claim that finds it.
        std::filesystem::remove(root.at("/etc/event/door.maxseq"));
        formatname_context *ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        root.write("/var/run/event/door.seq", "NUMBER=" + c.content);
        fnt::clear_logs();
        EXPECT_FALSE(formatname_claim_sequence_number(ctx, nullptr));
        EXPECT_EQ(ctx->sequence_number, 3u);
        EXPECT_EQ(fnt::logs(), (std::vector<log_line>{
                                   {LOG_WARNING, "failed to claim a sequence number from " + seq_path("door")},
                                   {LOG_WARNING, seq_path("door") + " holds " + shown("NUMBER=") +
                                                     ": remove it to start again at 1"}}));
        EXPECT_EQ(seq_content("door"), "NUMBER=" + c.content);
        formatname_free(ctx);
    }

    // Up to the bound, leading zeros and white space are part of the number.
    root.write("/var/run/event/door.seq", "NUMBER=" + std::string(50, '0') + "12");
    root.write("/etc/event/door.maxseq", "MAX= \t" + std::string(50, '0') + "40");
    fnt::clear_logs();
    context_ptr ctx(init_with_id("door"));
    ASSERT_NE(ctx, nullptr);
    // "NUMBER=", 50 zeros and "12" make 59 bytes, and "MAX=", a space, a tab, 50 zeros and "40"
    // make 58. Both end within the 64 bytes that are read, so the numbers count as complete.
    EXPECT_EQ(ctx->sequence_number, 12u);
    EXPECT_EQ(ctx->max_sequence_number, 40u);
    EXPECT_TRUE(fnt::logs().empty());
}

// A host that closed its standard input, output or error must not find a
// sequence file there: its messages to standard error would land in it.
TEST_F(Sequence, LibraryFilesNeverTakeDescriptors0To2) {
    // All three closed, files land on 0 first; with only 2 closed, on 2.
    const std::vector<int> closed_sets[] = {{0, 1, 2}, {2}, {1}, {0}, {1, 2}};
    for (const std::vector<int> &closed : closed_sets) {
        SCOPED_TRACE("closed: " + ::testing::PrintToString(closed));
        root.write("/older.seq", "41\n");
        std::filesystem::remove(seq_path("door"));
        pid_t child = fnt::spawn([&] {
            for (int fd : closed) close(fd);
            faults.lowest_fd = 1 << 30;
            for (fn::lock_purpose purpose :
                 {fn::lock_purpose::reading, fn::lock_purpose::reading_if_readable, fn::lock_purpose::writing}) {
                FILE *stream = fn::open_locked(root.at("/older.seq").c_str(), purpose, false);
                if (stream == nullptr) return 1;
                bool low = fileno(stream) <= 2;
                fn::close_locked(stream);
                if (low) return 2;
            }
            // Every path that opens a file: creation, the first claim (which
            // creates the file), later claims and exit, for both forms.
            formatname_context *keyed = init_with_id("door");
            if (keyed == nullptr) return 3;
            for (int i = 0; i < 2; ++i)
                if (!formatname_claim_sequence_number(keyed, nullptr)) return 4;
            formatname_nextstring(keyed);
            if (!formatname_exit_checked(keyed)) return 5;
            setenv("SEQNUM_FILE", root.at("/older.seq").c_str(), 1);
            formatname_context *older = formatname_init();
            if (older == nullptr || older->sequence_number != 41) return 6;
            if (!formatname_claim_sequence_number(older, nullptr) || !formatname_exit_checked(older)) return 7;
            if (faults.lowest_fd <= 2) return 8;
            for (int fd : closed)
                if (fcntl(fd, F_GETFD) != -1) return 9;
            return 0;
        });
        EXPECT_EQ(fnt::wait_status(child), 0) << "2 or 8: a file on descriptors 0-2, 9: one left there";
        EXPECT_EQ(seq_content("door"), "NUMBER=3");
        EXPECT_EQ(root.read("/older.seq"), "42\n");
    }
    EXPECT_TRUE(fnt::logs().empty());
}

}  // namespace
