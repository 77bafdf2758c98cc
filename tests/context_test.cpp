// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Creation and release of the formatting context: explicit values, both
// environment sets, and the sequence and maximum files read at creation.
#include <grp.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "context_processes.h"
#include "context.h"
#include "formatname.h"
#include "test_support.h"

namespace {

using fnt::log_line;

// Both sets of variables, newer and older. The guard below clears and restores exactly these
// names, so a variable that creation reads but that is absent here would leak from the caller's
// environment into the tests.
const char *const environment_names[] = {
    "FORMATNAME_EVENTNAME", "FORMATNAME_EVENTID", "FORMATNAME_VIDEOSOURCE", "FORMATNAME_TRIGGER",
    "FORMATNAME_MOTION_WINDOW_NAME", "FORMATNAME_USER_STRING", "START_PARAMETER_ACTION_START_TIMESTAMP",
    "FORMATNAME_MAXSEQ", "EVENTNAME", "SEQNUM_FILE", "MAXSEQ", "IMAGE", "TRIGGER", "MOTIONWINDOW",
    "PTZPRESET",
};

// Clears every variable the context reads and puts the test process's own
// values back afterwards.
class environment_guard {
public:
    // The value is copied into a string before unsetenv(), after which the pointer from getenv()
    // can no longer be relied on. A variable that was absent gets no entry, which keeps it apart
    // from one that was present but empty.
    environment_guard() {
        for (const char *name : environment_names) {
            if (const char *value = std::getenv(name)) saved_[name] = value;
            unsetenv(name);
        }
    }
    // Everything is unset first, so that a variable a test added and the process did not have
    // disappears again; only then do the saved values return.
    ~environment_guard() {
        for (const char *name : environment_names) unsetenv(name);
        for (const auto &[name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // A copy would restore the environment a second time, possibly in the middle of another test.
    environment_guard(const environment_guard &) = delete;
    environment_guard &operator=(const environment_guard &) = delete;

    // Replaces an existing value. Only names listed in environment_names are undone by the
    // destructor.
    void set(const char *name, const char *value) { setenv(name, value, 1); }

private:
    std::map<std::string, std::string> saved_;
};

using fnt::context_ptr;

// Creates a named event with nothing but an identifier, for tests about the files that the
// identifier selects. The result is null when creation failed; otherwise the returned pointer
// releases the context.
context_ptr init_with_id(const char *event_id) {
    return context_ptr(
        formatname_init_event_name("motion", event_id, nullptr, nullptr, nullptr, nullptr, nullptr));
}

const log_line init_failed{LOG_WARNING, "Failed to init sequence numbers"};

// "Failed to init sequence numbers" and the line that tells why.
std::vector<log_line> init_failed_because(const std::string &why) { return {init_failed, {LOG_WARNING, why}}; }

// The content must be passed in the form the log shows, already escaped and shortened. An empty
// file has a wording of its own, since there is nothing to quote.
std::string remove_to_start_again(const std::string &path, const std::string &content) {
    if (content.empty()) return path + " is empty: remove it to start again at 1";
    return path + " holds \"" + content + "\", not NUMBER= and a number: remove it to start again at 1";
}

// Every file and directory below the root with its content, to show that a
// call created or changed nothing.
std::map<std::string, std::string> snapshot(const fnt::test_root &root) {
    // Maps each path to its content. Directories get a marker instead, so a directory that was
    // created shows up as a difference too. Modes are not recorded; tests that care about them
    // call stat().
    std::map<std::string, std::string> entries;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root.path())) {
        // Cuts the root's own path off, leaving keys such as "/var/run/event/door.seq" that tests
        // can look up directly.
        std::string relative = entry.path().string().substr(root.path().size());
        entries[relative] = entry.is_regular_file() ? fnt::read_file(entry.path().string()) : "<dir>";
    }
    return entries;
}

// What no creation call sets: zero or null in every new context.
void expect_untouched_fields(const formatname_context *ctx) {
    // The PTZ preset is left out of this list because the older environment set does fill it.
    EXPECT_EQ(ctx->file_name, nullptr);
    EXPECT_EQ(ctx->ip_address, nullptr);
    EXPECT_EQ(ctx->mac_address, nullptr);
    EXPECT_EQ(ctx->host_name, nullptr);
    EXPECT_EQ(ctx->reserved, nullptr);
    EXPECT_EQ(ctx->event_description, nullptr);
    EXPECT_EQ(ctx->c_value, 0u);
    EXPECT_EQ(ctx->r_value, 0.0);
    EXPECT_EQ(ctx->b_value, 0u);
}

// Gives each test an environment without the context's variables and a file root of its own with
// both event directories. GoogleTest builds a new fixture object for every test, so neither files
// nor variables pass from one test to the next.
class Context : public ::testing::Test {
protected:
    void SetUp() override {
        root.mkdir("/var/run/event");
        root.mkdir("/etc/event");
        // Tests compare the whole log, so messages from before the test must not be in it.
        fnt::clear_logs();
    }

    // The full path below the test root, which is the form the context stores and the log prints.
    std::string seq_path(const std::string &id) const { return root.at("/var/run/event/" + id + ".seq"); }

    // Declared before the root, so the variables are cleared before the root is set up, and they
    // are restored only after the root is gone.
    environment_guard env;
    fnt::test_root root;
};

// ---------------------------------------------------------------------------
// Explicit values

TEST_F(Context, NullEventNameFailsAndOnlyTheNamedEventLogs) {
    // The plain constructor reports the missing name by its null result alone; the named event
    // below adds a warning.
    EXPECT_EQ(formatname_new(nullptr, "2", "t", "w"), nullptr);
    EXPECT_TRUE(fnt::logs().empty());

    EXPECT_EQ(formatname_init_event_name(nullptr, "door", "2", "t", "w", "u", "a"), nullptr);
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, "Failed to create formatname instance"}}));
    // The identifier was valid, so this also shows that a failed call leaves no sequence file
    // behind.
    EXPECT_TRUE(snapshot(root).count("/var/run/event/door.seq") == 0);
}

TEST_F(Context, NewContextHoldsCopiesOfWhatItIsGiven) {
    // A trigger and a window that are not given stay null; they do not turn into empty texts.
    context_ptr ctx(formatname_new("motion", "2", nullptr, nullptr));
    ASSERT_NE(ctx, nullptr);
    EXPECT_STREQ(ctx->event_name, "motion");
    EXPECT_EQ(ctx->video_source, 2u);
    EXPECT_EQ(ctx->sequence_number, 1u);
    // A maximum of 0 means that the numbers run without a maximum.
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    EXPECT_TRUE(ctx->keyed_seq_file);
    EXPECT_EQ(ctx->trigger, nullptr);
    EXPECT_EQ(ctx->motion_window, nullptr);
    EXPECT_EQ(ctx->seq_file_path, nullptr);
    EXPECT_EQ(ctx->ptz_preset, nullptr);
    EXPECT_EQ(ctx->user_string, nullptr);
    EXPECT_EQ(ctx->action_start_time, nullptr);
    expect_untouched_fields(ctx.get());

    // Writable arrays, so that the originals can be overwritten after creation. A context that had
    // kept the pointers would then show "xxxx" instead of "door".
    char name[] = "door";
    char trigger[] = "io1";
    char window[] = "area";
    context_ptr full(formatname_new(name, nullptr, trigger, window));
    ASSERT_NE(full, nullptr);
    std::strcpy(name, "xxxx");
    std::strcpy(trigger, "xxx");
    std::strcpy(window, "xxxx");
    EXPECT_STREQ(full->event_name, "door");
    EXPECT_STREQ(full->trigger, "io1");
    EXPECT_STREQ(full->motion_window, "area");
    // A null video source gives 0, the value for which the video source modifiers print nothing.
    EXPECT_EQ(full->video_source, 0u);
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Context, NamedEventWithoutIdentifierOpensNoFile) {
    // The maximum and the file named after the event are both there to be ignored. Files are
    // selected by the identifier, not by the event name, so 40 and 9 must not appear in the
    // context.
    env.set("FORMATNAME_MAXSEQ", "9");
    root.write("/var/run/event/motion.seq", "NUMBER=40");
    auto before = snapshot(root);
    context_ptr ctx(formatname_init_event_name("motion", nullptr, "3", "io1", "area", "user", "1700000000"));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->seq_file_path, nullptr);
    EXPECT_EQ(ctx->sequence_number, 1u);
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    EXPECT_EQ(ctx->video_source, 3u);
    EXPECT_STREQ(ctx->trigger, "io1");
    EXPECT_STREQ(ctx->motion_window, "area");
    EXPECT_STREQ(ctx->user_string, "user");
    EXPECT_STREQ(ctx->action_start_time, "1700000000");
    EXPECT_EQ(ctx->ptz_preset, nullptr);
    EXPECT_TRUE(ctx->keyed_seq_file);
    expect_untouched_fields(ctx.get());
    EXPECT_EQ(snapshot(root), before);
    EXPECT_TRUE(fnt::logs().empty());
}

// Every way a decimal text reaches the context parses it alike: strtoul
// with base 10, cut to 32 bits.
TEST_F(Context, DecimalTextsParseAsUnsigned32Bit) {
    struct parse_case {
        const char *text;
        uint32_t value;
    };
    // A few rows as worked numbers: "-1" wraps to the largest unsigned long, whose low 32 bits are
    // 4294967295. "4294967296" is 2 to the power 32, whose low 32 bits are 0. "0x10" stops at the
    // "x" because the base is 10, and a text without leading digits gives 0.
    const parse_case cases[] = {
        {"2", 2},           {"12abc", 12},       {"abc", 0},          {"-1", 4294967295u},
        {"", 0},            {"  7", 7},          {"+5", 5},           {"007", 7},
        {"4294967295", 4294967295u},             {"4294967296", 0},   {"-2", 4294967294u},
        {"0x10", 0},        {"9 9", 9},
    };
    using reader = std::function<uint32_t(const char *)>;
    // Each reader sends the text in by one route and returns the field it ends up in, so that the
    // same table of cases can run over every route.
    const std::pair<const char *, reader> readers[] = {
        {"formatname_new video source",
         [](const char *text) {
             context_ptr ctx(formatname_new("motion", text, nullptr, nullptr));
             return ctx->video_source;
         }},
        {"FORMATNAME_VIDEOSOURCE",
         [this](const char *text) {
             // The event name has to be present, or formatname_init() would choose the older set
             // and not look at this video source.
             env.set("FORMATNAME_EVENTNAME", "motion");
             env.set("FORMATNAME_VIDEOSOURCE", text);
             context_ptr ctx(formatname_init());
             // Removed again because the IMAGE and MAXSEQ readers further down depend on the older
             // set being chosen.
             unsetenv("FORMATNAME_EVENTNAME");
             return ctx->video_source;
         }},
        {"FORMATNAME_MAXSEQ",
         [this](const char *text) {
             // An identifier is needed here, since without one the maximum is not read at all. No
             // file exists for "door", so creation succeeds for every text.
             env.set("FORMATNAME_MAXSEQ", text);
             context_ptr ctx(init_with_id("door"));
             unsetenv("FORMATNAME_MAXSEQ");
             return ctx->max_sequence_number;
         }},
        {"IMAGE",
         [this](const char *text) {
             // With no FORMATNAME_EVENTNAME present, formatname_init() reads the older set. IMAGE
             // stays set afterwards, which does not disturb the MAXSEQ reader because that one
             // looks only at the maximum.
             env.set("IMAGE", text);
             context_ptr ctx(formatname_init());
             return ctx->video_source;
         }},
        {"MAXSEQ",
         [this](const char *text) {
             env.set("MAXSEQ", text);
             context_ptr ctx(formatname_init());
             return ctx->max_sequence_number;
         }},
    };
    for (const auto &[where, read] : readers)
        for (const parse_case &c : cases) EXPECT_EQ(read(c.text), c.value) << where << " \"" << c.text << "\"";
    // A text that is no number counts as 0 without a word in the log.
    EXPECT_TRUE(fnt::logs().empty());
}

// ---------------------------------------------------------------------------
// The sequence and maximum files at creation

TEST_F(Context, AbsentSequenceFileStartsAtOneAndKeepsThePath) {
    auto before = snapshot(root);
    context_ptr ctx = init_with_id("door");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 1u);
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    // The expected side is a std::string, so this compares the characters, not the pointers. The
    // path is kept although no file exists yet.
    EXPECT_EQ(ctx->seq_file_path, seq_path("door"));
    EXPECT_TRUE(ctx->keyed_seq_file);
    EXPECT_EQ(snapshot(root), before) << "creation must not create the file";

    // A missing directory reports ENOENT as well: an absent file.
    std::filesystem::remove_all(root.at("/var/run/event"));
    // Without this directory the maximum file is absent as well, and that too passes without a
    // message.
    std::filesystem::remove_all(root.at("/etc/event"));
    context_ptr bare = init_with_id("door");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->sequence_number, 1u);
    EXPECT_EQ(bare->seq_file_path, seq_path("door"));
    EXPECT_TRUE(fnt::logs().empty());
}

TEST_F(Context, SequenceFileMustBeginWithTheKeyAndANumber) {
    // One content of the sequence file and what creation makes of it: either the number read, or a
    // failure together with the content as quoted in the log.
    struct content_case {
        const char *content;
        std::optional<uint32_t> number;  // none: creation fails
        const char *shown = "";          // how the log shows a bad content
    };
    // The key must be exact and start at the first byte. After it, blanks, a sign and trailing
    // text are accepted, but at least one digit is required. In the log, quotes, backslashes and
    // unprintable bytes appear as a backslash, "x" and two hex digits, so a line end reads as
    // \x0a. The 40 digits of the last row are shortened to 32 and three dots.
    const content_case cases[] = {
        {"NUMBER=12", 12},
        {"NUMBER=12\n", 12},
        {"NUMBER= \t12", 12},
        {"NUMBER=+3", 3},
        {"NUMBER=-1", 4294967295u},
        {"NUMBER=0", 0},
        {"NUMBER=4294967295", 4294967295u},
        {"NUMBER=12abc\ngarbage", 12},
        {"", std::nullopt, ""},
        {"7", std::nullopt, "7"},
        {"7\n", std::nullopt, "7\\x0a"},
        {"NUMBER=", std::nullopt, "NUMBER="},
        {"NUMBER=abc", std::nullopt, "NUMBER=abc"},
        {"NUMBER =12", std::nullopt, "NUMBER =12"},
        {" NUMBER=12", std::nullopt, " NUMBER=12"},
        {"number=12", std::nullopt, "number=12"},
        {"MAX=12", std::nullopt, "MAX=12"},
        {"\"quoted\\\x01\xff", std::nullopt, "\\x22quoted\\x5c\\x01\\xff"},
        {"0123456789012345678901234567890123456789", std::nullopt, "01234567890123456789012345678901..."},
    };
    for (const content_case &c : cases) {
        SCOPED_TRACE(std::string("content \"") + c.content + "\"");
        root.write("/var/run/event/door.seq", c.content);
        // Cleared for each row, since the check below compares the whole log with the messages of
        // this row alone.
        fnt::clear_logs();
        context_ptr ctx(formatname_init_event_name("motion", "door", "1", "io1", "area", "user", "start"));
        if (c.number) {
            // An assertion, not an expectation, because the next line reads through the pointer.
            ASSERT_NE(ctx, nullptr);
            EXPECT_EQ(ctx->sequence_number, *c.number);
            EXPECT_TRUE(fnt::logs().empty());
        } else {
            EXPECT_EQ(ctx, nullptr);
            EXPECT_EQ(fnt::logs(), init_failed_because(remove_to_start_again(seq_path("door"), c.shown)));
        }
        // Creation only reads the file. A bad one stays in place, and creation keeps failing until
        // it is removed, as the message says.
        EXPECT_EQ(root.read("/var/run/event/door.seq"), c.content) << "reading changed the file";
    }
}

TEST_F(Context, MaximumComesFromTheEnvironmentOrTheMaximumFile) {
    // The optionals keep an absent file or variable apart from an empty one, which matters below:
    // an empty variable still takes precedence over the file.
    struct maximum_case {
        std::optional<const char *> file;         // the ".maxseq" content, none: absent
        std::optional<const char *> environment;  // FORMATNAME_MAXSEQ, none: absent
        uint32_t max;
    };
    // The variable wins whenever it is present: with "MAX=5" in the file, "9" gives 9 and an empty
    // text gives 0. A file without the key or without a number gives 0, and unlike a bad sequence
    // file it does not fail creation.
    const maximum_case cases[] = {
        {"MAX=5", std::nullopt, 5},
        {"MAX= 5\n", std::nullopt, 5},
        {"MAX=-1", std::nullopt, 4294967295u},
        {"5", std::nullopt, 0},
        {"MAX=x", std::nullopt, 0},
        {"", std::nullopt, 0},
        {std::nullopt, std::nullopt, 0},
        {"MAX=5", "9", 9},
        {"MAX=5", "", 0},
        {std::nullopt, "8", 8},
    };
    // 12 lies above the small maxima in the table, so a number clamped at creation would show up
    // as a different value.
    root.write("/var/run/event/door.seq", "NUMBER=12");
    for (const maximum_case &c : cases) {
        SCOPED_TRACE(std::string("file ") + c.file.value_or("(absent)") + ", FORMATNAME_MAXSEQ " +
                     c.environment.value_or("(absent)"));
        // Takes away the file of the previous row; removing a file that is not there is no error.
        std::filesystem::remove(root.at("/etc/event/door.maxseq"));
        if (c.file) root.write("/etc/event/door.maxseq", *c.file);
        if (c.environment) env.set("FORMATNAME_MAXSEQ", *c.environment);
        else unsetenv("FORMATNAME_MAXSEQ");
        context_ptr ctx = init_with_id("door");
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->max_sequence_number, c.max);
        EXPECT_EQ(ctx->sequence_number, 12u) << "the number is not clamped at creation";
    }
    // Covers the malformed maximum files too: their content is ignored silently, whereas a file
    // that cannot be read is logged, as the next test shows.
    EXPECT_TRUE(fnt::logs().empty());
}

// Only ENOENT counts as an absent sequence file; any other failure to open
// it fails creation. A maximum file that cannot be read leaves no maximum
// and says why.
TEST_F(Context, SequenceFileThatCannotBeOpenedFailsCreation) {
    // "/var/run/event" a regular file: ENOTDIR for both files below it.
    std::filesystem::remove_all(root.at("/var/run/event"));
    root.write("/var/run/event", "not a directory");
    // Had ENOTDIR counted as absent, creation would have gone on and started at 1.
    EXPECT_EQ(init_with_id("door"), nullptr);
    EXPECT_EQ(fnt::logs(), init_failed_because(seq_path("door") +
                                               " cannot be opened: Not a directory; let this program read and "
                                               "write it, or remove it to start again at 1"));

    // The sequence file a directory: EISDIR.
    std::filesystem::remove(root.at("/var/run/event"));
    // The event directory was just removed, so this call creates it anew along with a directory
    // where the file should be.
    root.mkdir("/var/run/event/door.seq");
    fnt::clear_logs();
    EXPECT_EQ(init_with_id("door"), nullptr);
    // A directory has its own message, since changing permissions, as the general one suggests,
    // would not help.
    EXPECT_EQ(fnt::logs(), init_failed_because(seq_path("door") +
                                               " is a directory, not a regular file: remove it to start again at 1"));

    // The maximum file unreadable: no maximum, and a line saying why.
    std::filesystem::remove_all(root.at("/etc/event"));
    root.write("/etc/event", "not a directory");
    // Another identifier is needed because "door.seq" is still a directory at this point.
    root.write("/var/run/event/fine.seq", "NUMBER=4");
    fnt::clear_logs();
    context_ptr ctx = init_with_id("fine");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->sequence_number, 4u);
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    // The warning comes with a context that works: the maximum is optional, the sequence number is
    // not.
    EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, root.at("/etc/event/fine.maxseq") +
                                                                     " cannot be read: Not a directory; the numbers "
                                                                     "run without a maximum"}}));
}

// Runs as the test user or, when that is root (whom permissions do not
// stop), in a child that has given up root. The modes refuse the owner
// too: a sequence file it may read but not write, a maximum file it may
// not read.
TEST_F(Context, SequenceFileWithoutPermissionFailsCreation) {
    // Both contents are valid, so only the modes set below can be the cause of a refusal.
    root.write("/var/run/event/door.seq", "NUMBER=3");
    root.write("/etc/event/door.maxseq", "MAX=5");
    // Lets another user enter the test root. Otherwise the child could be stopped at the root
    // itself and the modes of the two files would not be what is tested.
    chmod(root.path().c_str(), 0755);
    // Reading alone is not enough: creation opens the sequence file for writing as well, so a mode
    // that lets the owner only read it is refused.
    chmod(seq_path("door").c_str(), 0400);
    chmod(root.at("/etc/event/door.maxseq").c_str(), 0000);
    std::vector<log_line> expected = init_failed_because(
        seq_path("door") +
        " cannot be opened: Permission denied; let this program read and write it, or remove it to start again at 1");
    // The maximum file is read before the sequence file, so its warning comes first although
    // creation then fails.
    expected.insert(expected.begin(), {LOG_WARNING, root.at("/etc/event/door.maxseq") +
                                                        " cannot be read: Permission denied; the numbers run "
                                                        "without a maximum"});
    // Reports by number instead of by assertion because it may run in a forked child, where only
    // the exit status reaches the parent. The logs are cleared and compared inside it, since the
    // child works on its own copy of them.
    auto refused = [&] {
        fnt::clear_logs();
        if (init_with_id("door") != nullptr) return 1;
        if (fnt::logs() != expected) return 2;
        return 0;
    };
    // An ordinary user is already subject to the modes, so no child is needed.
    if (geteuid() != 0) {
        EXPECT_EQ(refused(), 0);
        return;
    }
    pid_t child = fnt::spawn([&] {
        // The groups go first and the user last: once the user id is given up, the process no
        // longer has the right to change its groups. 77 stands apart from the results 0, 1 and 2
        // of the check itself.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 77;
        return refused();
    });
    int status = fnt::wait_status(child);
    // Skips only when privileges could not be dropped; any other status is judged below.
    if (status == 77) GTEST_SKIP() << "running as root and unable to give it up";
    EXPECT_EQ(status, 0) << "1: creation went on, 2: wrong messages";
}

// An identifier that could name a file outside the event directories is
// refused before any file is opened.
TEST_F(Context, EventIdentifierThatLeavesItsDirectoryIsRefused) {
    // Files a traversal would reach, each a valid file of its kind.
    root.write("/var/run/escape.seq", "NUMBER=4");
    root.write("/etc/escape.maxseq", "MAX=3");
    // The names that "." and an empty identifier would produce once ".seq" is appended: "..seq"
    // and ".seq". Both files exist and are valid, so a missing check would show as a successful
    // creation.
    root.write("/var/run/event/..seq", "NUMBER=5");
    root.write("/var/run/event/.seq", "NUMBER=6");
    // This file lies inside the event directory, yet "sub/x" is refused all the same because an
    // identifier may not contain a slash.
    root.write("/var/run/event/sub/x.seq", "NUMBER=7");
    auto before = snapshot(root);

    // "door/" and "a/../door" are refused for their slashes, even though the second would resolve
    // to a plain file of the directory.
    const char *const refused[] = {"../escape", "..", ".", "", "sub/x", "/escape", "door/", "a/../door",
                                   "../../../../../../../../../tmp/escape"};
    for (const char *id : refused) {
        SCOPED_TRACE(std::string("event id \"") + id + "\"");
        fnt::clear_logs();
        EXPECT_EQ(formatname_init_event_name("motion", id, "1", "t", "w", "u", "a"), nullptr);
        EXPECT_EQ(fnt::logs(), init_failed_because(std::string("event identifier \"") + id +
                                                   "\" refused: it must name one file in /var/run/event/ (not "
                                                   "empty, no '/', not \".\" or \"..\")"));
        // The same identifier by way of the environment. An empty FORMATNAME_EVENTID is refused as
        // well; it does not count as absent, which would give a context without files.
        env.set("FORMATNAME_EVENTNAME", "motion");
        env.set("FORMATNAME_EVENTID", id);
        EXPECT_EQ(formatname_init(), nullptr);
        unsetenv("FORMATNAME_EVENTNAME");
        unsetenv("FORMATNAME_EVENTID");
    }
    // None of the refused identifiers created or changed a file, inside the event directory or
    // outside it.
    EXPECT_EQ(snapshot(root), before);

    // Dots inside a plain name still name one file of the directory.
    root.write("/var/run/event/....seq", "NUMBER=8");
    root.write("/var/run/event/.hidden.seq", "NUMBER=9");
    root.write("/var/run/event/a..b.seq", "NUMBER=10");
    // Only the whole names "." and ".." are special. "..." becomes the file "....seq" and is read
    // like any other.
    const std::pair<const char *, uint32_t> accepted[] = {{"...", 8}, {".hidden", 9}, {"a..b", 10}};
    for (const auto &[id, number] : accepted) {
        context_ptr ctx = init_with_id(id);
        ASSERT_NE(ctx, nullptr) << id;
        EXPECT_EQ(ctx->sequence_number, number) << id;
    }
}

// A path is never cut to fit its buffer; an identifier too long for a file
// name fails as any other sequence file that cannot be opened.
TEST_F(Context, PathsThatDoNotFitFailCreation) {
    // One byte is kept for the terminating null. With a PATH_MAX of 4096 and a root path of 20
    // characters, this gives 4096 - 1 - 20 - 19 = 4056. The sequence path sets the limit, because
    // the fixed parts of the maximum path are one character shorter.
    const size_t longest_fitting = PATH_MAX - 1 - root.path().size() - std::strlen("/var/run/event/.seq");
    auto before = snapshot(root);
    // 300 characters fit the path buffer but are too many for a file name; the next two lengths
    // lie on either side of the buffer's limit, and the last two go well past it.
    for (size_t length : {size_t{300}, longest_fitting, longest_fitting + 1, size_t{PATH_MAX}, size_t{100000}}) {
        SCOPED_TRACE("event id of " + std::to_string(length) + " characters");
        std::string id(length, 'a');
        fnt::clear_logs();
        EXPECT_EQ(init_with_id(id.c_str()), nullptr);
        // A path that fits is still longer than a file name may be.
        const std::string why = length <= longest_fitting
                                    ? seq_path(id) + " cannot be opened: File name too long; let this program "
                                                     "read and write it, or remove it to start again at 1"
                                    : "event identifier \"" + std::string(64, 'a') +
                                          "...\" refused: its file names do not fit in " + std::to_string(PATH_MAX) +
                                          " bytes";
        // The captured log keeps at most 2047 characters of a message, so the expected text is cut
        // the same way. This matters for the longest path that fits, which is about twice that
        // long.
        std::vector<log_line> expected = init_failed_because(why.substr(0, 2047));
        // When the path fits, the maximum file is tried first and fails for the same reason. When
        // it does not fit, the identifier is refused before either file is opened, leaving one
        // message fewer.
        if (length <= longest_fitting) {
            const std::string maximum = root.at("/etc/event/" + id + ".maxseq") +
                                        " cannot be read: File name too long; the numbers run without a maximum";
            expected.insert(expected.begin(), {LOG_WARNING, maximum.substr(0, 2047)});
        }
        EXPECT_EQ(fnt::logs(), expected) << "as captured";
    }
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(Context, FailedCreationReleasesEveryCopy) {
    // Runs under the leak checker in the sanitizer build: the copies made
    // before the sequence file was found bad must all be released.
    root.write("/var/run/event/door.seq", "junk");
    EXPECT_EQ(formatname_init_event_name("motion", "door", "1", "trigger", "window", "user", "start"), nullptr);
    // This identifier is refused before any file is opened, whereas the call above fails only
    // after reading the file. Both ways out have to release the copies.
    EXPECT_EQ(formatname_init_event_name("motion", "../door", "1", "trigger", "window", "user", "start"),
              nullptr);
}

// ---------------------------------------------------------------------------
// The environment

TEST_F(Context, NewerSetIsChosenByTheEventNameEvenWhenEmpty) {
    // The variable's presence decides, not its content: an empty name still selects the newer set,
    // although EVENTNAME offers a usable one.
    env.set("FORMATNAME_EVENTNAME", "");
    env.set("EVENTNAME", "older");
    context_ptr ctx(formatname_init());
    ASSERT_NE(ctx, nullptr);
    // The empty name must arrive as an empty text. Null would mean that it was treated as not
    // given.
    ASSERT_NE(ctx->event_name, nullptr);
    EXPECT_STREQ(ctx->event_name, "");
    EXPECT_TRUE(ctx->keyed_seq_file);
    EXPECT_EQ(ctx->sequence_number, 1u);
    EXPECT_EQ(ctx->seq_file_path, nullptr);
}

// Every variable of both sets is present, each with a value of its own:
// the set chosen reads only its own.
TEST_F(Context, EachEnvironmentSetReadsOnlyItsOwnVariables) {
    // The expected content of a context, one member for each field that creation can set.
    struct fields {
        const char *event_name;
        std::optional<std::string> seq_file_path;  // none: null
        uint32_t sequence_number;
        uint32_t max_sequence_number;
        uint32_t video_source;
        const char *trigger, *motion_window, *ptz_preset, *user_string, *action_start_time;
        bool keyed_seq_file;
    };
    // One choice of environment: what is added to the common variables, what is taken away, and
    // the context that must result.
    struct set_case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> more;  // set besides both sets
        std::vector<const char *> absent;                         // removed from both sets
        fields expected;
        mode_t older_mode;  // of the older file afterwards
    };
    // 12 is above the maximum of 5 in the file, and both must arrive unchanged.
    root.write("/var/run/event/door.seq", "NUMBER=12");
    root.write("/etc/event/door.maxseq", "MAX=5");
    // Kept in a variable because both_sets below stores a pointer to its characters, which must
    // stay valid until the last row has run.
    const std::string older_path = root.at("/older.seq");
    // FORMATNAME_EVENTNAME is left out because its presence is what selects the newer set, so the
    // rows add it themselves. FORMATNAME_MAXSEQ is left out too, as it would hide the maximum read
    // from the file.
    const std::vector<std::pair<const char *, const char *>> both_sets = {
        {"FORMATNAME_EVENTID", "door"},
        {"FORMATNAME_VIDEOSOURCE", "3"},
        {"FORMATNAME_TRIGGER", "io1"},
        {"FORMATNAME_MOTION_WINDOW_NAME", "area"},
        {"FORMATNAME_USER_STRING", "user"},
        {"START_PARAMETER_ACTION_START_TIMESTAMP", "1700000000"},
        {"EVENTNAME", "older"},
        {"SEQNUM_FILE", older_path.c_str()},
        {"MAXSEQ", "100"},
        {"IMAGE", "4"},
        {"TRIGGER", "older trigger"},
        {"MOTIONWINDOW", "older window"},
        {"PTZPRESET", "preset"},
    };
    // The maximum tells where each row got its values: 5 comes from the maximum file, 0 means that
    // FORMATNAME_MAXSEQ was ignored for want of an identifier, and 100 comes from MAXSEQ although
    // FORMATNAME_MAXSEQ is present with 9.
    const set_case cases[] = {
        {"newer set",
         {{"FORMATNAME_EVENTNAME", "motion"}},
         {},
         {"motion", seq_path("door"), 12, 5, 3, "io1", "area", nullptr, "user", "1700000000", true},
         0600},
        {"newer set without an identifier: neither file, nor FORMATNAME_MAXSEQ",
         {{"FORMATNAME_EVENTNAME", "motion"}, {"FORMATNAME_MAXSEQ", "9"}},
         {"FORMATNAME_EVENTID"},
         {"motion", std::nullopt, 1, 0, 3, "io1", "area", nullptr, "user", "1700000000", true},
         0600},
        // Programs of other users share the older file: it is made writable
        // for everyone whatever the umask.
        {"older set",
         {{"FORMATNAME_MAXSEQ", "9"}},
         {},
         {"older", older_path, 77, 100, 4, "older trigger", "older window", "preset", nullptr, nullptr, false},
         0666},
    };
    for (const set_case &c : cases) {
        SCOPED_TRACE(c.what);
        root.write("/older.seq", "77\n");
        // Every row starts from a private mode, so a change to 0666 can only come from the
        // creation under test.
        chmod(older_path.c_str(), 0600);
        // The order matters: clear what the previous row set, add the common variables, then the
        // row's own, and remove the absent ones last so that nothing puts them back.
        for (const char *name : environment_names) unsetenv(name);
        for (const auto &[name, value] : both_sets) env.set(name, value);
        for (const auto &[name, value] : c.more) env.set(name, value);
        for (const char *name : c.absent) unsetenv(name);
        fnt::clear_logs();

        context_ptr ctx(formatname_init());
        ASSERT_NE(ctx, nullptr);
        const fields &e = c.expected;
        // Turns a C string into an optional, so that null and an empty text compare as different
        // and a null pointer is not read.
        auto text = [](const char *t) { return t != nullptr ? std::optional<std::string>(t) : std::nullopt; };
        EXPECT_EQ(text(ctx->event_name), text(e.event_name));
        EXPECT_EQ(text(ctx->seq_file_path), e.seq_file_path);
        EXPECT_EQ(ctx->sequence_number, e.sequence_number);
        EXPECT_EQ(ctx->max_sequence_number, e.max_sequence_number);
        EXPECT_EQ(ctx->video_source, e.video_source);
        EXPECT_EQ(text(ctx->trigger), text(e.trigger));
        EXPECT_EQ(text(ctx->motion_window), text(e.motion_window));
        EXPECT_EQ(text(ctx->ptz_preset), text(e.ptz_preset));
        EXPECT_EQ(text(ctx->user_string), text(e.user_string));
        EXPECT_EQ(text(ctx->action_start_time), text(e.action_start_time));
        EXPECT_EQ(ctx->keyed_seq_file, e.keyed_seq_file);
        expect_untouched_fields(ctx.get());
        EXPECT_TRUE(fnt::logs().empty());
        struct stat st;
        ASSERT_EQ(stat(older_path.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions. The newer set must not
        // touch the older file, so its mode stays 0600 there.
        EXPECT_EQ(st.st_mode & 07777, c.older_mode);
    }
}

TEST_F(Context, NewerSetFailsLikeTheNamedEvent) {
    env.set("FORMATNAME_EVENTNAME", "motion");
    env.set("FORMATNAME_EVENTID", "door");
    // A bare number is what the older file holds, but the newer set requires the key and refuses
    // it.
    root.write("/var/run/event/door.seq", "7");
    EXPECT_EQ(formatname_init(), nullptr);
    EXPECT_EQ(fnt::logs(), init_failed_because(remove_to_start_again(seq_path("door"), "7")));
}

TEST_F(Context, OlderSetWithoutVariablesIsAnEmptyContext) {
    // The fixture has cleared every variable, so the older set is chosen and finds nothing. Here a
    // missing event name is accepted, while formatname_new() fails without one.
    context_ptr ctx(formatname_init());
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->event_name, nullptr);
    EXPECT_EQ(ctx->seq_file_path, nullptr);
    EXPECT_EQ(ctx->trigger, nullptr);
    EXPECT_EQ(ctx->motion_window, nullptr);
    EXPECT_EQ(ctx->ptz_preset, nullptr);
    EXPECT_EQ(ctx->user_string, nullptr);
    EXPECT_EQ(ctx->action_start_time, nullptr);
    EXPECT_EQ(ctx->sequence_number, 1u);
    EXPECT_EQ(ctx->max_sequence_number, 0u);
    EXPECT_EQ(ctx->video_source, 0u);
    // The older file holds a bare number without the key. This flag records the form even when
    // there is no file.
    EXPECT_FALSE(ctx->keyed_seq_file);
    expect_untouched_fields(ctx.get());
}

// The older file never fails creation: what cannot be read leaves 1. It is
// made writable for everyone only while it holds a number or nothing;
// anything else is left as it is, with a line saying why.
TEST_F(Context, OlderSequenceFileThatCannotBeReadLeavesOne) {
    // One content of the older file, the number the context starts with, and the warning, if one
    // is expected.
    struct older_case {
        std::optional<std::string> content;  // none: absent
        uint32_t number;
        const char *why = nullptr;  // the line after "<path> holds ", none: the file is used
    };
    // Trailing text is accepted, but a number beyond 32 bits is refused here, not cut as in the
    // environment variables. The limit is 64 bytes: "42", a line end and 62 blanks make 65 and are
    // refused, while 61 blanks make exactly 64 and are read as 42. An empty file counts as usable
    // and leaves 1.
    const older_case cases[] = {
        {"42\n", 42},
        {"  42", 42},
        {"-1\n", 4294967295u},
        {"42abc", 42},
        {"", 1},
        {"abc", 1, "\"abc\", not a number: left alone"},
        {"NUMBER=42", 1, "\"NUMBER=42\", not a number: left alone"},
        {"4294967296\n", 1, "\"4294967296\\x0a\", a number beyond 4294967295: left alone"},
        {"42\n" + std::string(62, ' '), 1,
         "\"42\\x0a                             ...\", more than 64 bytes, not a number: left alone"},
        {"42\n" + std::string(61, ' '), 42},
        {std::nullopt, 1},
    };
    env.set("SEQNUM_FILE", root.at("/older.seq").c_str());
    for (const older_case &c : cases) {
        SCOPED_TRACE("content " + c.content.value_or("(absent)"));
        std::filesystem::remove(root.at("/older.seq"));
        if (c.content) {
            root.write("/older.seq", *c.content);
            // Starts from a private mode, so that both outcomes can be told apart afterwards: made
            // writable for everyone, or left as it was.
            chmod(root.at("/older.seq").c_str(), 0600);
        }
        fnt::clear_logs();
        context_ptr ctx(formatname_init());
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->sequence_number, c.number);
        // The path is kept in every case, even when the content was refused or the file does not
        // exist.
        EXPECT_EQ(ctx->seq_file_path, root.at("/older.seq"));
        EXPECT_EQ(root.exists("/older.seq"), c.content.has_value()) << "creation must not create it";
        if (c.why != nullptr) {
            EXPECT_EQ(fnt::logs(), (std::vector<log_line>{{LOG_WARNING, root.at("/older.seq") + " holds " + c.why}}));
        } else {
            EXPECT_TRUE(fnt::logs().empty());
        }
        if (c.content) {
            struct stat st;
            ASSERT_EQ(stat(root.at("/older.seq").c_str(), &st), 0);
            // A row with a warning must keep 0600, since a file that is not a sequence file must
            // not be opened up to other users. The rows without one end at 0666, the empty file
            // included.
            EXPECT_EQ(st.st_mode & 07777, c.why != nullptr ? 0600u : 0666u);
            // Only the mode may change at creation; the bytes stay the same even when the file is
            // used.
            EXPECT_EQ(root.read("/older.seq"), *c.content);
        }
    }
}

// ---------------------------------------------------------------------------
// Release

TEST_F(Context, FreeAcceptsNullAndReleasesTextsHandedOver) {
    // Null is accepted, so a caller can release the result of a failed creation without testing it
    // first.
    formatname_free(nullptr);
    formatname_context *ctx = formatname_init_event_name("motion", "door", "1", "t", "w", "u", "a");
    ASSERT_NE(ctx, nullptr);
    // Texts a host or the modifiers store become the context's own.
    ctx->ip_address = strdup("192.0.2.1");
    // These texts must come from the heap, as strdup() provides, because the context frees them
    // together with its own copies.
    ctx->mac_address = strdup("00:40:8c:00:00:01");
    ctx->host_name = strdup("camera");
    ctx->event_description = strdup("Door opened");
    ctx->ptz_preset = strdup("home");
    // The file name is the exception: the context only borrows it. Static storage makes the
    // difference visible, since freeing this array would be an error.
    static const char borrowed[] = "/rec/1700000000:0.jpg";
    ctx->file_name = borrowed;
    // The release itself cannot be checked by an expectation. A wrong free shows as a crash, and a
    // forgotten text shows under a leak checker.
    formatname_free(ctx);
    EXPECT_TRUE(fnt::logs().empty());
}

}  // namespace
