// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#E": the event description built from the trigger and
// "/etc/event_desc.list".
#include <dlfcn.h>
#include <glib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>
#include <syslog.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "expand.h"
#include "context.h"
#include "formatname.h"
#include "test_support.h"

// The key-file calls are watched from here: each call is recorded and
// passed on to GLib, so the tests see how often and in which order the
// file is read. The library finds them in this program's dynamic symbol
// table before it looks into GLib.
namespace {

std::vector<std::string> &glib_trace() {
    static std::vector<std::string> trace;
    return trace;
}

// The library loads GLib itself when "#E" first needs it; the real calls
// are those of that same GLib.
template <typename F>
F glib_next(const char *symbol) {
    static void *glib = dlopen("libglib-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    return reinterpret_cast<F>(dlsym(glib, symbol));
}

}  // namespace

extern "C" {

GKeyFile *g_key_file_new(void) {
    glib_trace().push_back("new");
    static auto real = glib_next<GKeyFile *(*)(void)>("g_key_file_new");
    return real();
}

// The file is handed to the parser as bytes read once; a call that opens
// it by path again shows in the trace and fails the traces below.
gboolean g_key_file_load_from_file(GKeyFile *file, const gchar *path, GKeyFileFlags flags,
                                   GError **error) {
    glib_trace().push_back(std::string("load_from_file ") + path);
    static auto real = glib_next<gboolean (*)(GKeyFile *, const gchar *, GKeyFileFlags, GError **)>(
        "g_key_file_load_from_file");
    return real(file, path, flags, error);
}

gboolean g_key_file_load_from_data(GKeyFile *file, const gchar *data, gsize length, GKeyFileFlags flags,
                                   GError **error) {
    glib_trace().push_back("load " + std::to_string(length) + " bytes" + (flags == G_KEY_FILE_NONE ? "" : " flags") +
                           (error == nullptr ? "" : " error"));
    static auto real = glib_next<gboolean (*)(GKeyFile *, const gchar *, gsize, GKeyFileFlags, GError **)>(
        "g_key_file_load_from_data");
    return real(file, data, length, flags, error);
}

gchar *g_key_file_get_string(GKeyFile *file, const gchar *group, const gchar *key, GError **error) {
    glib_trace().push_back(std::string("get ") + group + " " + key + (error == nullptr ? "" : " error"));
    static auto real = glib_next<gchar *(*)(GKeyFile *, const gchar *, const gchar *, GError **)>(
        "g_key_file_get_string");
    return real(file, group, key, error);
}

void g_key_file_unref(GKeyFile *file) {
    glib_trace().push_back("unref");
    static auto real = glib_next<void (*)(GKeyFile *)>("g_key_file_unref");
    real(file);
}

}  // extern "C"

namespace {

constexpr char list_path[] = "/etc/event_desc.list";

// Contexts made by hand: every text is an exact-size heap copy, so that a
// read past its end shows under the sanitizers.
using fnt::context_ptr;

char *copy(const char *text) { return text ? strdup(text) : nullptr; }

context_ptr make_context(const char *trigger, const char *motion_window = nullptr,
                         const char *ptz_preset = nullptr, uint32_t video_source = 0) {
    context_ptr c = fnt::bare_context("event", video_source);
    c->trigger = copy(trigger);
    c->motion_window = copy(motion_window);
    c->ptz_preset = copy(ptz_preset);
    return c;
}

using fnt::expand;
using fnt::expanded;

std::string describe(const char *trigger, const char *motion_window = nullptr,
                     const char *ptz_preset = nullptr, uint32_t video_source = 0) {
    context_ptr ctx = make_context(trigger, motion_window, ptz_preset, video_source);
    return expand("#E", ctx.get()).text;
}

int loads() {
    int n = 0;
    for (const std::string &call : glib_trace())
        if (call.rfind("load ", 0) == 0) ++n;
    return n;
}

const char standard_list[] =
    "[EVENT_VALUES]\n"
    "active=on\n"
    "inactive=off\n"
    "high=HIGH\n"
    "low=LOW\n"
    "start=begins\n"
    "stop=ends\n"
    "\n"
    "[EVENT_DESCRIPTIONS]\n"
    "videoloss=lost video %lu\n"
    "boot=boot 100%\n"
    "manual=manual %s %s\n"
    "motion=motion %s %s\n"
    "input=input %s %s\n"
    "preset=preset %s %u\n";

class EventDescription : public ::testing::Test {
protected:
    void SetUp() override {
        glib_trace().clear();
        fnt::clear_logs();
    }
    // "#E" logs only a file that does not load, and only at debug level.
    void TearDown() override {
        const std::string prefix = "event descriptions: cannot load " + root.at(list_path) + ": ";
        for (const fnt::log_line &line : fnt::logs()) {
            EXPECT_EQ(line.priority, LOG_DEBUG) << line.text;
            EXPECT_EQ(line.text.rfind(prefix, 0), 0u) << line.text;
        }
    }

    void write_list(const std::string &content) { root.write(list_path, content); }

    fnt::test_root root;
};

struct trigger_case {
    const char *trigger;
    const char *motion_window;
    const char *ptz_preset;
    uint32_t video_source;
    const char *expected;
};

TEST_F(EventDescription, TriggerKinds) {
    write_list(standard_list);
    const trigger_case cases[] = {
        // Too short for any kind; I and P need five characters.
        {"", nullptr, nullptr, 0, ""},
        {"V\\", nullptr, nullptr, 0, ""},
        {"V0\\", nullptr, nullptr, 0, ""},
        {"I0/x", nullptr, nullptr, 0, ""},
        {"P0/x", nullptr, nullptr, 0, ""},
        // Video loss: the input counted from one, read from the second
        // character as strtoul reads it.
        {"V0\\x", nullptr, nullptr, 0, "lost video 1"},
        {"V7:\\", nullptr, nullptr, 0, "lost video 8"},
        {"V 12\\", nullptr, nullptr, 0, "lost video 13"},
        {"Vx\\yz", nullptr, nullptr, 0, "lost video 1"},
        {"V-1\\x", nullptr, nullptr, 0, "lost video 0"},
        // In 64 bits on every camera, as a 64-bit unsigned long holds it.
        {"V4294967296\\", nullptr, nullptr, 0, "lost video 4294967297"},
        {"V18446744073709551615\\", nullptr, nullptr, 0, "lost video 0"},
        {"V0x/", nullptr, nullptr, 0, ""},
        {"v0\\x", nullptr, nullptr, 0, ""},
        // Motion: a slash anywhere starts it; no window name reads as empty.
        {"M1/x", "door", nullptr, 0, "motion begins door"},
        {"Mxxx/", "door", nullptr, 0, "motion begins door"},
        {"M1xx", "door", nullptr, 0, "motion ends door"},
        {"M1/x", nullptr, nullptr, 0, "motion begins "},
        // Start-up: the text as it stands, percent sign included.
        {"B0/x", nullptr, nullptr, 0, "boot 100%"},
        {"B0xx", nullptr, nullptr, 0, ""},
        // PTZ preset: the context's preset name, else the whole trigger; the
        // video source as stored.
        {"P0/x1", nullptr, "Door", 3, "preset Door 3"},
        {"P0/x1", nullptr, nullptr, 3, "preset P0/x1 3"},
        {"P0/x1", nullptr, "Door", 0, "preset Door 0"},
        {"P0xx1", nullptr, "Door", 3, ""},
        // I/O ports: the number from each token's third character, plus one.
        {"IO0/;IO1\\", nullptr, nullptr, 0, "input (1,2) (on,off)"},
        {"IO4/;IO6\\", nullptr, nullptr, 0, "manual (5,7) (on,off)"},
        {"IO6/;IO0\\", nullptr, nullptr, 0, "input (7,1) (on,off)"},
        {"IO3H;IO0L", nullptr, nullptr, 0, "input (4,1) (HIGH,LOW)"},
        {"IO12/", nullptr, nullptr, 0, "manual (13) (on)"},
        // The state by precedence: backslash, slash, H, L.
        {"IO0\\/HL", nullptr, nullptr, 0, "input (1) (off)"},
        {"IO0/HL", nullptr, nullptr, 0, "input (1) (on)"},
        {"IO0HL", nullptr, nullptr, 0, "input (1) (HIGH)"},
        {"I/O0x", nullptr, nullptr, 0, "input (1) (on)"},
        // Tokens without a state add a port and no word.
        {"IO0/;IO1x;IO2H", nullptr, nullptr, 0, "input (1,2,3) (on,HIGH)"},
        {"IO0x;IO1y", nullptr, nullptr, 0, ""},
        // An empty token ends the list.
        {"IO0/;;IO1\\", nullptr, nullptr, 0, "input (1) (on)"},
        {"IO0/;", nullptr, nullptr, 0, "input (1) (on)"},
        // Short tokens have no third character: they read as port 1.
        {"IO0/;I;IO2\\", nullptr, nullptr, 0, "input (1,1,3) (on,off)"},
        {"IO5/;I", nullptr, nullptr, 0, "input (6,1) (on)"},
        {"IO5/;IH", nullptr, nullptr, 0, "input (6,1) (on,HIGH)"},
        // Numbers wrap in 64 bits and print signed.
        {"IO-2/", nullptr, nullptr, 0, "input (-1) (on)"},
        {"IO-1/", nullptr, nullptr, 0, "input (0) (on)"},
        {"IO9223372036854775807/", nullptr, nullptr, 0, "input (-9223372036854775808) (on)"},
        // Any other first character.
        {"X0/abc", nullptr, nullptr, 0, ""},
        {"i0/;i1\\", nullptr, nullptr, 0, ""},
    };
    for (const trigger_case &c : cases) {
        EXPECT_EQ(describe(c.trigger, c.motion_window, c.ptz_preset, c.video_source), c.expected)
            << "trigger \"" << c.trigger << "\"";
    }
}

TEST_F(EventDescription, ExpansionGoesOnAroundIt) {
    write_list(standard_list);
    context_ptr with = make_context("V0\\x");
    EXPECT_EQ(expand("a#Eb", with.get()).text, "alost video 1b");
    context_ptr without = make_context("X000");
    expanded e = expand("a#Eb", without.get());
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 2);
}

TEST_F(EventDescription, MissingStateWordsAndKeys) {
    write_list(
        "[EVENT_VALUES]\nactive=on\nstart=begins\n"
        "[EVENT_DESCRIPTIONS]\nmotion=motion %s\ninput=input %s %s\n");
    EXPECT_EQ(describe("IO0/;IO1\\"), "input (1,2) (on)") << "an absent word adds no entry";
    EXPECT_EQ(describe("IO0\\;IO1H"), "") << "no word at all";
    EXPECT_EQ(describe("IO4/;IO6/"), "") << "no \"manual\" key";
    EXPECT_EQ(describe("M0/x"), "motion begins");
    EXPECT_EQ(describe("M0xx"), "") << "no \"stop\" key";
    EXPECT_EQ(describe("V0\\x"), "");
    EXPECT_EQ(describe("B0/x"), "");
    EXPECT_EQ(describe("P0/x1", nullptr, "Door"), "");
}

TEST_F(EventDescription, NoUsableFileProducesNothing) {
    const char *trigger = "V0\\x";
    // No file: a debug line for each of the two loads says which file and why.
    EXPECT_EQ(describe(trigger), "");
    const fnt::log_line missing{LOG_DEBUG, "event descriptions: cannot load " + root.at(list_path) +
                                               ": No such file or directory"};
    EXPECT_EQ(fnt::logs(), (std::vector<fnt::log_line>{missing, missing}));
    // A directory where the file should be: unreadable.
    root.mkdir(list_path);
    fnt::clear_logs();
    EXPECT_EQ(describe(trigger), "");
    EXPECT_EQ(fnt::logs().size(), 2u);
    std::filesystem::remove(root.at(list_path));
    // A FIFO with no writer: never read, so nothing waits for a writer.
    ASSERT_EQ(mkfifo(root.at(list_path).c_str(), 0644), 0);
    fnt::clear_logs();
    EXPECT_EQ(describe(trigger), "");
    const fnt::log_line fifo{LOG_DEBUG, "event descriptions: cannot load " + root.at(list_path) +
                                            ": not a regular file"};
    EXPECT_EQ(fnt::logs(), (std::vector<fnt::log_line>{fifo, fifo}));
    std::filesystem::remove(root.at(list_path));
    // A file that does not parse: GLib's reason names the line.
    write_list("not a key file\n");
    fnt::clear_logs();
    EXPECT_EQ(describe(trigger), "");
    ASSERT_EQ(fnt::logs().size(), 2u);
    EXPECT_NE(fnt::logs()[0].text.find("not a key file"), std::string::npos) << fnt::logs()[0].text;
    // A file that loads but lacks what "#E" needs is no load failure.
    write_list("[EVENT_VALUES]\nactive=on\n");
    fnt::clear_logs();
    EXPECT_EQ(describe(trigger), "");
    EXPECT_TRUE(fnt::logs().empty());

    const char *files[] = {
        "",
        "not a key file\n",
        "[EVENT_DESCRIPTIONS\nvideoloss=lost %lu\n",
        "videoloss=lost %lu\n[EVENT_DESCRIPTIONS]\n",
        "\x01\x02\xff\xfe[\n",
        "[EVENT_VALUES]\nactive=on\n",
        "[event_descriptions]\nvideoloss=lost %lu\n",
        "[EVENT_DESCRIPTIONS]\nVideoloss=lost %lu\n",
        "[EVENT_DESCRIPTIONS]\nvideoloss=\xff\xfe %lu\n",
    };
    for (const char *content : files) {
        write_list(content);
        context_ptr ctx = make_context(trigger);
        EXPECT_EQ(expand("<#E>", ctx.get()).text, "<>") << "file: " << content;
        EXPECT_EQ(ctx->event_description, nullptr);
    }
}

// The test's own memory map, /proc/self/smaps: a regular file whose size
// says 0 and which reads as a few hundred bytes per mapping, as a file that
// grows while it is read does. Padded with mappings until it reads longer
// than the bound; false where /proc cannot be read.
bool map_reads_past_the_bound() {
    for (int more = 0; more < 4096; ++more) {
        FILE *f = std::fopen("/proc/self/smaps", "re");
        if (f == nullptr) return false;
        size_t length = 0;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) length += n;
        std::fclose(f);
        if (length > 2 * 65536) return true;
        // Neighbours of other protections are never merged into one mapping.
        for (int k = 0; k < 16; ++k)
            mmap(nullptr, 4096, (more + k) % 2 != 0 ? PROT_READ : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    return false;
}

// Whatever stands at the path, the file is opened once without blocking and
// read only when it is a regular file within the bound; each group's load
// tells why not.
TEST_F(EventDescription, OnlyARegularFileWithinTheBoundIsRead) {
    struct place_case {
        const char *what;
        void (*place)(const std::string &path);
        const char *why;
    };
    std::vector<place_case> cases = {
        {"a link to a device that never ends",
         [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, "not a regular file"},
        {"a link to a FIFO without a writer",
         [](const std::string &p) {
             ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0644), 0);
             ASSERT_EQ(symlink((p + ".fifo").c_str(), p.c_str()), 0);
         },
         "not a regular file"},
        {"one byte past the bound",
         [](const std::string &p) { fnt::write_file(p, standard_list + std::string(65537 - std::strlen(standard_list), '\n')); },
         "larger than 65536 bytes"},
        {"a sparse file far past the bound",
         [](const std::string &p) {
             fnt::write_file(p, standard_list);
             ASSERT_EQ(truncate(p.c_str(), off_t{1} << 30), 0);
         },
         "larger than 65536 bytes"},
    };
    // Its size is within the bound, what it reads is not.
    if (map_reads_past_the_bound())
        cases.push_back({"a file that reads longer than its size says",
                         [](const std::string &p) { ASSERT_EQ(symlink("/proc/self/smaps", p.c_str()), 0); },
                         "larger than 65536 bytes"});
    else
        std::printf("a file that reads longer than its size says: skipped, /proc/self/smaps cannot be read\n");
    for (const place_case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = root.at(list_path);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".fifo");
        root.mkdir("/etc");
        c.place(path);
        fnt::clear_logs();
        glib_trace().clear();
        EXPECT_EQ(describe("V0\\x"), "");
        const fnt::log_line line{LOG_DEBUG, "event descriptions: cannot load " + path + ": " + c.why};
        EXPECT_EQ(fnt::logs(), (std::vector<fnt::log_line>{line, line}));
        EXPECT_TRUE(glib_trace().empty()) << "nothing handed to the parser";
    }
    std::filesystem::remove(root.at(list_path) + ".fifo");
    std::filesystem::remove(root.at(list_path));

    // Exactly at the bound the file is read whole.
    write_list(standard_list + std::string(65536 - std::strlen(standard_list), '\n'));
    EXPECT_EQ(describe("V0\\x"), "lost video 1");
}

// A FIFO and a regular file renamed over the path in turn while "#E" reads
// it: every build gives the file's description or nothing, and none waits
// for a writer. The builds run in a child, which the test ends if it hangs.
TEST_F(EventDescription, FifoSwappedInNeverHangs) {
    write_list(standard_list);
    const std::string path = root.at(list_path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            for (int k = 0; !done.load(); ++k) {
                const std::string fifo = path + ".fifo", file = path + ".file";
                if (k % 2 == 0) {
                    if (mkfifo(fifo.c_str(), 0644) == 0) rename(fifo.c_str(), path.c_str());
                } else {
                    fnt::write_file(file, standard_list);
                    rename(file.c_str(), path.c_str());
                }
            }
        });
        // The file is a FIFO most of the time (a regular file only from its
        // rename to the next mkfifo): under emulation or load, 2000 builds can
        // all meet the FIFO, so the loop goes on until one met the file.
        int wrong = 0, described = 0;
        for (int k = 0; k < 2000 || (described == 0 && k < 1000000); ++k) {
            const std::string got = describe("V0\\x");
            if (got == "lost video 1") ++described;
            else if (!got.empty()) ++wrong;
        }
        done = true;
        swapper.join();
        _exit(wrong == 0 && described > 0 ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 600 && ended == 0; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(50000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "a build of the description waited on the FIFO";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a build gave another text, or none gave the description";
}

}  // namespace

namespace fn::event_description {
extern const char *glib_library;
}

namespace {

// A camera whose image lacks GLib: the first "#E" that has a file to parse
// warns once for the whole process, naming the library and the loader's
// reason, and every "#E" gives nothing. Run in a fresh process of its own,
// since GLib is loaded (or not) once per process.
TEST_F(EventDescription, WithoutGlibOneWarningPerProcess) {
#if defined(FORMATNAME_TESTS_UNDER_EMULATION)
    // A fork of this process, which has expanded no "#E" yet (CTest runs
    // each test alone): re-executing the program needs binfmt_misc.
    GTEST_FLAG_SET(death_test_style, "fast");
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
    write_list(standard_list);
    EXPECT_EXIT(
        {
            fn::event_description::glib_library = "libglib-2.0-not-on-this-camera.so.0";
            fnt::clear_logs();
            bool empty = describe("V0\\x").empty() && describe("M0/x", "hall").empty();
            context_ptr ctx = make_context("B0/x");
            empty = empty && expand("<#E>", ctx.get()).text == "<>";
            const std::vector<fnt::log_line> lines = fnt::logs();
            for (const fnt::log_line &line : lines) std::fprintf(stderr, "[%d] %s\n", line.priority, line.text.c_str());
            std::fflush(stderr);
            std::_Exit(empty && lines.size() == 1 && lines[0].priority == LOG_WARNING ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^\\[4\\] event descriptions: cannot load libglib-2\\.0-not-on-this-camera\\.so\\.0, \"#E\" gives "
        "nothing: libglib-2\\.0-not-on-this-camera\\.so\\.0: cannot open shared object file: No such file or "
        "directory\n$");
    // A camera without the file never needs GLib: no warning at all.
    std::filesystem::remove(root.at(list_path));
    EXPECT_EXIT(
        {
            fn::event_description::glib_library = "libglib-2.0-not-on-this-camera.so.0";
            fnt::clear_logs();
            const bool empty = describe("V0\\x").empty();
            bool warned = false;
            for (const fnt::log_line &line : fnt::logs()) warned = warned || line.priority != LOG_DEBUG;
            std::_Exit(empty && !warned ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A format is used only when its conversions match what its key passes.
struct format_case {
    const char *key;
    const char *format;
    const char *expected;  // "" where the format is refused
};

TEST_F(EventDescription, FormatsAreCheckedBeforeUse) {
    const format_case cases[] = {
        // videoloss passes one unsigned long.
        {"videoloss", "%lu", "1"},
        {"videoloss", "in %lu.", "in 1."},
        {"videoloss", "%ld", "1"},
        {"videoloss", "%lx|%lX|%lo", ""},
        {"videoloss", "%#lx", "0x1"},
        {"videoloss", "[%5lu]", "[    1]"},
        {"videoloss", "[%-5lu]", "[1    ]"},
        {"videoloss", "[%05lu]", "[00001]"},
        {"videoloss", "[%.3lu]", "[001]"},
        {"videoloss", "[%+ld]", "[+1]"},
        {"videoloss", "[%-#8.3lx]", "[0x001   ]"},
        {"videoloss", "100%% %lu", "100% 1"},
        {"videoloss", "no number", "no number"},
        {"videoloss", "%%", "%"},
        {"videoloss", "%u", ""},
        {"videoloss", "%d", ""},
        {"videoloss", "%llu", ""},
        {"videoloss", "%zu", ""},
        {"videoloss", "%hu", ""},
        {"videoloss", "%ju", ""},
        {"videoloss", "%Lu", ""},
        {"videoloss", "%s", ""},
        {"videoloss", "%ls", ""},
        {"videoloss", "%lc", ""},
        {"videoloss", "%lf", ""},
        {"videoloss", "%p", ""},
        {"videoloss", "%n", ""},
        {"videoloss", "%ln", ""},
        {"videoloss", "%m", ""},
        {"videoloss", "%lu%lu", ""},
        {"videoloss", "%*lu", ""},
        {"videoloss", "%.*lu", ""},
        {"videoloss", "%1$lu", ""},
        {"videoloss", "%-1$lu", ""},
        {"videoloss", "%lu%", ""},
        {"videoloss", "%", ""},
        {"videoloss", "%5%", ""},
        {"videoloss", "%l", ""},
        {"videoloss", "%99999999999lu", ""},
        {"videoloss", "%4096lu", ""},
        {"videoloss", "%.4096lu", ""},
        // preset passes a text and an unsigned int.
        {"preset", "%s on %u", "Door on 3"},
        {"preset", "%s", "Door"},
        {"preset", "[%-6s|%.2s|%3u|%x]", ""},
        {"preset", "[%-6s] %x", "[Door  ] 3"},
        {"preset", "[%.2s] %03u", "[Do] 003"},
        {"preset", "", ""},
        {"preset", "%u %s", ""},
        {"preset", "%s %lu", ""},
        {"preset", "%s %hhu", ""},
        {"preset", "%s %u %s", ""},
        {"preset", "%s%s%s", ""},
        {"preset", "%05s", ""},
        {"preset", "%#s", ""},
        {"preset", "%S", ""},
        {"preset", "%ls", ""},
        {"preset", "%c", ""},
        {"preset", "%s %n", ""},
        {"preset", "%2$u %1$s", ""},
        {"preset", "%*s", ""},
        {"preset", "%s %u%", ""},
        // motion passes two texts.
        {"motion", "%s in %s", "begins in hall"},
        {"motion", "%s %s %s", ""},
        {"motion", "%s %d", ""},
        {"motion", "%d", ""},
        // input passes two texts.
        {"input", "%s=%s", "(1)=(on)"},
        {"input", "%s", "(1)"},
        {"input", "%s %s %s", ""},
        {"input", "%s%n", ""},
    };
    for (const format_case &c : cases) {
        write_list(std::string("[EVENT_VALUES]\nactive=on\nstart=begins\n[EVENT_DESCRIPTIONS]\n") +
                   c.key + "=" + c.format + "\n");
        std::string got;
        if (std::strcmp(c.key, "videoloss") == 0) got = describe("V0\\x");
        if (std::strcmp(c.key, "preset") == 0) got = describe("P0/x1", nullptr, "Door", 3);
        if (std::strcmp(c.key, "motion") == 0) got = describe("M0/x", "hall");
        if (std::strcmp(c.key, "input") == 0) got = describe("IO0/x");
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.format;
    }
}

// A text printed with "l" would be read as wide characters. In the C locale
// the print fails on most texts and nothing shows; under a UTF-8 locale a
// text whose bytes make valid wide characters is printed as garbage. So a
// text slot refuses "l" whatever the locale. The texts here are such a
// one: "A\x01\x01" in a zeroed block of eight bytes reads as U+10141 and
// an end.
TEST_F(EventDescription, WideTextConversionsAreRefusedUnderUtf8) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale here";
    auto wide_text = [] {
        char *block = static_cast<char *>(std::calloc(8, 1));
        std::memcpy(block, "A\x01\x01", 3);
        return block;
    };
    struct wide_case {
        const char *format;
        const char *trigger;
    };
    const wide_case cases[] = {
        {"preset=%ls %u", "P0/x1"},  {"preset=%-ls %u", "P0/x1"}, {"preset=%5ls %u", "P0/x1"},
        {"motion=%s %ls", "M0/x"},   {"motion=%s %.4ls", "M0/x"}, {"motion=%s %-ls", "M0/x"},
    };
    for (const wide_case &c : cases) {
        write_list(std::string("[EVENT_VALUES]\nstart=begins\n[EVENT_DESCRIPTIONS]\n") + c.format + "\n");
        context_ptr ctx = make_context(c.trigger, nullptr, nullptr, 3);
        ctx->motion_window = wide_text();
        ctx->ptz_preset = wide_text();
        EXPECT_EQ(expand("#E", ctx.get()).text, "") << c.format;
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(EventDescription, WidthAndPrecisionUpTo4095) {
    write_list("[EVENT_DESCRIPTIONS]\npreset=%4095s|%.4095u\n");
    context_ptr ctx = make_context("P0/x1", nullptr, "Door", 3);
    EXPECT_EQ(expand("#E", ctx.get(), 10000).text,
              std::string(4091, ' ') + "Door|" + std::string(4094, '0') + "3");
}

TEST_F(EventDescription, BootTextIsNeverAFormat) {
    write_list("[EVENT_DESCRIPTIONS]\nboot=%s%n%s %d 100%\n");
    EXPECT_EQ(describe("B0/x"), "%s%n%s %d 100%");
}

// The port list holds at most 127 characters, the state list 1023; a list
// that would pass that gives up the description.
std::string ports_trigger(const std::vector<unsigned long> &numbers, const char *state = "/") {
    std::string trigger;
    for (unsigned long n : numbers) {
        if (!trigger.empty()) trigger += ";";
        trigger += "IO" + std::to_string(n) + state;
    }
    return trigger;
}

TEST_F(EventDescription, PortListCapacity) {
    write_list(standard_list);
    // Twelve 9-digit ports make 120 characters behind the parenthesis.
    std::vector<unsigned long> numbers(12, 99999999);
    std::string ports = "(";
    for (int k = 0; k < 12; ++k) ports += "100000000,";

    std::vector<unsigned long> at_capacity = numbers;
    at_capacity.push_back(9999);  // port 10000: 127 characters in all
    std::string expected_ports = ports + "10000)";
    ASSERT_EQ(expected_ports.size(), 127u);
    std::string states = "(on";
    for (int k = 0; k < 12; ++k) states += ",on";
    EXPECT_EQ(describe(ports_trigger(at_capacity).c_str()),
              "manual " + expected_ports + " " + states + ")");

    std::vector<unsigned long> past_capacity = numbers;
    past_capacity.push_back(99999);  // port 100000: one character more
    EXPECT_EQ(describe(ports_trigger(past_capacity).c_str()), "");
}

TEST_F(EventDescription, StateListCapacity) {
    auto list_with = [&](size_t active, size_t inactive) {
        write_list("[EVENT_VALUES]\nactive=" + std::string(active, 'a') + "\ninactive=" +
                   std::string(inactive, 'i') + "\n[EVENT_DESCRIPTIONS]\ninput=%s\n");
    };
    // "(" + 510 + "," + 510 + ")" is 1023 characters.
    list_with(510, 510);
    EXPECT_EQ(describe("IO0/;IO1\\"), "(1,2)");
    list_with(510, 511);
    EXPECT_EQ(describe("IO0/;IO1\\"), "");
}

TEST_F(EventDescription, ManyLongTokens) {
    write_list(std::string("[EVENT_VALUES]\nactive=") + std::string(300, 'w') +
               "\n[EVENT_DESCRIPTIONS]\ninput=%s %s\nmanual=%s %s\n");
    std::string trigger;
    for (int k = 0; k < 2000; ++k) {
        if (k) trigger += ";";
        trigger += "IO18446744073709551614/" + std::string(60, 'x');
    }
    context_ptr ctx = make_context(trigger.c_str());
    EXPECT_EQ(expand("<#E>", ctx.get()).text, "<>");
    EXPECT_EQ(ctx->event_description, nullptr);
}

TEST_F(EventDescription, CallsTheKeyFileParserTwicePerBuild) {
    write_list(standard_list);
    const std::string load = "load " + std::to_string(std::strlen(standard_list)) + " bytes error";
    std::vector<std::string> both = {"new", load};
    for (const char *key : {"active", "inactive", "high", "low", "start", "stop"})
        both.push_back(std::string("get EVENT_VALUES ") + key);
    both.push_back("unref");
    both.push_back("new");
    both.push_back(load);
    for (const char *key : {"videoloss", "boot", "manual", "motion", "input", "preset"})
        both.push_back(std::string("get EVENT_DESCRIPTIONS ") + key);
    both.push_back("unref");

    EXPECT_EQ(describe("V0\\x"), "lost video 1");
    EXPECT_EQ(glib_trace(), both);

    // The file is read before the trigger is looked at.
    glib_trace().clear();
    EXPECT_EQ(describe("abc"), "");
    EXPECT_EQ(glib_trace(), both);

    // A failed load fetches nothing and still releases the key file.
    write_list("not a key file\n");
    glib_trace().clear();
    EXPECT_EQ(describe("V0\\x"), "");
    const std::string bad = "load 15 bytes error";
    EXPECT_EQ(glib_trace(), (std::vector<std::string>{"new", bad, "unref", "new", bad, "unref"}));

    // A file that cannot be read is not parsed at all.
    std::filesystem::remove(root.at(list_path));
    glib_trace().clear();
    EXPECT_EQ(describe("V0\\x"), "");
    EXPECT_TRUE(glib_trace().empty());
}

TEST_F(EventDescription, NoTriggerReadsNoFile) {
    write_list(standard_list);
    context_ptr ctx = make_context(nullptr);
    EXPECT_EQ(expand("a#Eb#E", ctx.get()).text, "ab");
    EXPECT_TRUE(glib_trace().empty());
    EXPECT_EQ(ctx->event_description, nullptr);
}

TEST_F(EventDescription, KeptInTheContext) {
    write_list(standard_list);
    context_ptr ctx = make_context("M0/x", "hall");
    EXPECT_EQ(expand("#E|#E", ctx.get()).text, "motion begins hall|motion begins hall");
    EXPECT_EQ(loads(), 2) << "one build for both";
    ASSERT_NE(ctx->event_description, nullptr);

    // Neither the file nor the context's fields change it any more.
    write_list("[EVENT_VALUES]\nstart=x\n[EVENT_DESCRIPTIONS]\nmotion=changed %s\n");
    std::free(ctx->motion_window);
    ctx->motion_window = copy("yard");
    EXPECT_EQ(expand("#E", ctx.get()).text, "motion begins hall");
    EXPECT_EQ(loads(), 2);
}

TEST_F(EventDescription, NoDescriptionIsTriedAgain) {
    write_list("[EVENT_VALUES]\nstart=begins\n");
    context_ptr ctx = make_context("M0/x", "hall");
    EXPECT_EQ(expand("#E", ctx.get()).text, "");
    EXPECT_EQ(expand("#E", ctx.get()).text, "");
    EXPECT_EQ(loads(), 4);
    write_list(standard_list);
    EXPECT_EQ(expand("#E", ctx.get()).text, "motion begins hall");
    EXPECT_EQ(loads(), 6);
}

TEST_F(EventDescription, EmptyDescriptionIsKept) {
    write_list("[EVENT_DESCRIPTIONS]\nvideoloss=\n");
    context_ptr ctx = make_context("V0\\x");
    EXPECT_EQ(expand("<#E>", ctx.get()).text, "<>");
    ASSERT_NE(ctx->event_description, nullptr);
    EXPECT_STREQ(ctx->event_description, "");
    EXPECT_EQ(expand("<#E>", ctx.get()).text, "<>");
    EXPECT_EQ(loads(), 2);
}

TEST_F(EventDescription, DescriptionThatDoesNotFitStops) {
    write_list(standard_list);
    context_ptr ctx = make_context("V0\\x");
    // "ab" + "lost video 1" needs 14 characters; size 10 leaves room for 8.
    expanded small = expand("ab#Ecd", ctx.get(), 10);
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.text, "ab");
    ASSERT_NE(ctx->event_description, nullptr);
    EXPECT_STREQ(ctx->event_description, "lost video 1");

    std::filesystem::remove(root.at(list_path));
    expanded large = expand("ab#Ecd", ctx.get());
    EXPECT_EQ(large.text, "ablost video 1cd");
    EXPECT_EQ(large.result, 16);
    EXPECT_EQ(loads(), 2);
}

// Triggers of every length, made of the characters the kinds look for:
// nothing is read past a trigger's end (the sanitizers watch the exact-size
// copies), and the short ones never describe anything.
TEST_F(EventDescription, TriggersOfEveryLength) {
    write_list(standard_list);
    const char firsts[] = "VMBIPX";
    const char *fills[] = {"\\", "/", ";", "H", "L", "0", "9", " ", "x", ";/", "0;", "\\;H", "-9;;/"};
    for (char first : firsts) {
        if (first == '\0') continue;
        for (const char *fill : fills) {
            for (size_t length = 0; length <= 48; ++length) {
                std::string trigger;
                if (length > 0) trigger += first;
                while (trigger.size() < length) trigger += fill[trigger.size() % std::strlen(fill)];
                std::string got = describe(trigger.c_str(), nullptr, nullptr, 1);
                if (length < 4 || (length == 4 && (first == 'I' || first == 'P'))) {
                    EXPECT_EQ(got, "") << "trigger \"" << trigger << "\"";
                }
            }
        }
    }
}

TEST_F(EventDescription, DemoConfiguration) {
    write_list(fnt::read_file(FORMATNAME_DEMO_DIR "/event_desc.list"));
    EXPECT_EQ(describe("V1\\x"), "Video signal lost on input 2");
    EXPECT_EQ(describe("B0/x"), "Camera started");
    EXPECT_EQ(describe("M0/x", "Entrance"), "Motion started in window Entrance");
    EXPECT_EQ(describe("M0xx", "Entrance"), "Motion stopped in window Entrance");
    EXPECT_EQ(describe("IO0/;IO1\\;IO2H;IO3L"), "Input ports (1,2,3,4): (active,inactive,high,low)");
    EXPECT_EQ(describe("IO7/;IO8\\"), "Manual trigger on ports (8,9): (active,inactive)");
    EXPECT_EQ(describe("P0/x1", nullptr, "Gate", 2), "PTZ preset Gate reached on video source 2");
}

}  // namespace
