// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The host's log function: every message the library logs reaches it whole,
// with its priority and the host's own pointer, and nothing reaches syslog
// while it is set; without one, or after setting it back to null, syslog
// gets every message as before.
#include <syslog.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "context.h"
#include "expand.h"
#include "formatname.h"
#include "log.h"
#include "test_support.h"

namespace {

struct received {
    int priority;
    std::string text;
    void *data;
    bool operator==(const received &) const = default;
};

std::ostream &operator<<(std::ostream &os, const received &r) {
    os << "{" << r.priority << ", " << r.text.size() << " bytes \"" << r.text.substr(0, 60);
    return os << (r.text.size() > 60 ? "...\"" : "\"") << ", " << r.data << "}";
}

std::mutex received_lock;
std::vector<received> &inbox() {
    static std::vector<received> lines;
    return lines;
}

void keep(int priority, const char *message, void *data) {
    std::lock_guard<std::mutex> guard(received_lock);
    inbox().push_back({priority, message, data});
}

class LogHook : public ::testing::Test {
protected:
    void SetUp() override {
        fnt::clear_logs();
        inbox().clear();
    }
    void TearDown() override { formatname_set_log_function(nullptr, nullptr); }

    int tag = 0;
};

// Messages of the library's own paths, each at its priority, as syslog gets
// them; the host's function gets the text without a line end.
struct library_message {
    const char *what;
    void (*cause)();
    fnt::log_line expected;
};

const library_message library_messages[] = {
    // Written with a line end for syslog, which drops it; so does the hook.
    {"a sequence file that cannot be written",
     [] {
         formatname_context *ctx = formatname_new("door", nullptr, nullptr, nullptr);
         ctx->seq_file_path = strdup("/nonexistent-directory/door.seq");
         formatname_exit(ctx);
     },
     {LOG_WARNING, "failed to open /nonexistent-directory/door.seq for writing: No such file or directory\n"}},
    {"exit without a context", [] { formatname_exit(nullptr); },
     {LOG_WARNING, "formatname_exit used with NULL argument"}},
    {"creation without an event name",
     [] { formatname_free(formatname_init_event_name(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)); },
     {LOG_WARNING, "Failed to create formatname instance"}},
};

TEST_F(LogHook, MessagesGoToTheHostFunctionWhileItIsSet) {
    for (const library_message &m : library_messages) {
        SCOPED_TRACE(m.what);
        fnt::clear_logs();
        inbox().clear();

        m.cause();
        EXPECT_EQ(fnt::logs(), std::vector<fnt::log_line>{m.expected}) << "syslog before any function is set";
        EXPECT_TRUE(inbox().empty());

        ASSERT_TRUE(formatname_set_log_function(keep, &tag));
        fnt::clear_logs();
        m.cause();
        EXPECT_TRUE(fnt::logs().empty()) << "nothing goes to syslog while a function is set";
        std::string without_line_end = m.expected.text;
        if (!without_line_end.empty() && without_line_end.back() == '\n') without_line_end.pop_back();
        EXPECT_EQ(inbox(), (std::vector<received>{{m.expected.priority, without_line_end, &tag}}));

        ASSERT_TRUE(formatname_set_log_function(nullptr, &tag));
        inbox().clear();
        m.cause();
        EXPECT_EQ(fnt::logs(), std::vector<fnt::log_line>{m.expected}) << "syslog again after null";
        EXPECT_TRUE(inbox().empty());
    }
}

TEST_F(LogHook, TheLastSettingHoldsWithItsOwnData) {
    int other = 0;
    ASSERT_TRUE(formatname_set_log_function(keep, &tag));
    ASSERT_TRUE(formatname_set_log_function(keep, &other));
    fn::log_message(LOG_INFO, "one");
    ASSERT_TRUE(formatname_set_log_function(keep, nullptr));
    fn::log_message(LOG_DEBUG, "two");
    ASSERT_TRUE(formatname_set_log_function(keep, &tag));
    fn::log_message(LOG_ERR, "three");
    EXPECT_EQ(inbox(), (std::vector<received>{
                           {LOG_INFO, "one", &other}, {LOG_DEBUG, "two", nullptr}, {LOG_ERR, "three", &tag}}));
    EXPECT_TRUE(fnt::logs().empty());
}

// Messages are formatted before they are handed over; long ones (a path
// near PATH_MAX, a parser's reason) arrive whole, whatever their length
// around the room kept on the stack.
TEST_F(LogHook, MessagesArriveWholeAtEveryLength) {
    ASSERT_TRUE(formatname_set_log_function(keep, &tag));
    const size_t lengths[] = {0, 1, 510, 511, 512, 513, 1023, 4096, 70000};
    for (size_t length : lengths) {
        inbox().clear();
        const std::string body(length, 'p');
        fn::log_message(LOG_WARNING, "failed to open %s for writing: %s", body.c_str(), "No space left on device");
        EXPECT_EQ(inbox(), (std::vector<received>{{LOG_WARNING,
                                                   "failed to open " + body + " for writing: No space left on device",
                                                   &tag}}))
            << "path of " << length << " characters";
    }
    // The whole message at the edge of that room: 511 bytes fit beside the
    // NUL, 512 and 513 do not; a line end dropped after them takes nothing
    // else with it.
    const struct {
        size_t length;
        const char *end;
    } edges[] = {{511, ""}, {512, ""}, {513, ""}, {511, "\n"}, {512, "\n"}};
    for (const auto &edge : edges) {
        inbox().clear();
        const std::string whole(edge.length, 'm');
        fn::log_message(LOG_WARNING, "%s%s", whole.c_str(), edge.end);
        EXPECT_EQ(inbox(), (std::vector<received>{{LOG_WARNING, whole, &tag}}))
            << "message of " << edge.length << " bytes" << (*edge.end != '\0' ? " and a line end" : "");
    }
    inbox().clear();
    fn::log_message(LOG_INFO, "%s%%%d", "100", 5);
    EXPECT_EQ(inbox(), (std::vector<received>{{LOG_INFO, "100%5", &tag}}));
}

// Threads log while another switches between two functions and syslog:
// every message goes to exactly one of them, and a function always gets its
// own data.
int first_tag = 1, second_tag = 2;
std::atomic<int> first_count{0}, second_count{0}, mixed{0};

void first(int, const char *, void *data) {
    if (data != &first_tag) ++mixed;
    ++first_count;
}
void second(int, const char *, void *data) {
    if (data != &second_tag) ++mixed;
    ++second_count;
}

TEST_F(LogHook, SwitchingWhileThreadsLog) {
    constexpr int threads = 4, messages = 5000;
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int k = 0; !done.load(); ++k) {
            switch (k % 3) {
                case 0: formatname_set_log_function(first, &first_tag); break;
                case 1: formatname_set_log_function(second, &second_tag); break;
                default: formatname_set_log_function(nullptr, nullptr); break;
            }
        }
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < threads; ++t)
        loggers.emplace_back([] {
            for (int m = 0; m < messages; ++m) fn::log_message(LOG_DEBUG, "message %d", m);
        });
    for (std::thread &t : loggers) t.join();
    done = true;
    switcher.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(first_count.load() + second_count.load() + static_cast<int>(fnt::logs().size()), threads * messages);
}

}  // namespace
