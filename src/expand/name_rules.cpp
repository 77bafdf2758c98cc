// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The name rules of the contexts that have them, kept beside the public
// record (whose layout hosts rely on), and the rules themselves.
#include "expand/name_rules.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

namespace fn {

// Keeps a locked linked list with one record per context that has rules, and rewrites the bytes of
// values that would spoil a file name. Setting a rule adds or updates a record, and setting
// FORMATNAME_NAMES_AS_IS or forgetting the context removes it. The counter follows the length of
// the list, so that readers can skip the lock while it is zero. The cleaning functions use neither
// the list nor the lock: they work on the caller's buffer, in place and without changing its
// length.
std::atomic<int> contexts_with_rules{0};

namespace {

struct rules_record {
    const formatname_context *ctx;
    int rules;
    rules_record *next;
};

pthread_mutex_t rules_lock = PTHREAD_MUTEX_INITIALIZER;
rules_record *records = nullptr;
pthread_once_t rules_fork_handlers = PTHREAD_ONCE_INIT;

// A child of fork() must find the list free, whatever thread was in it.
void rules_before_fork() noexcept { pthread_mutex_lock(&rules_lock); }
void rules_after_fork() noexcept { pthread_mutex_unlock(&rules_lock); }

void lock_rules() noexcept {
    // Registered once only: a second registration would make fork() lock the mutex twice in the
    // same thread and hang.
    pthread_once(&rules_fork_handlers, [] { pthread_atfork(rules_before_fork, rules_after_fork, rules_after_fork); });
    pthread_mutex_lock(&rules_lock);
}

// Takes the record of ctx out of the list; the caller frees it.
rules_record *unlink_record(const formatname_context *ctx) noexcept {
    // Call with rules_lock held. r points at the link rather than the record, so the head of the
    // list is unlinked like any other record.
    for (rules_record **r = &records; *r != nullptr; r = &(*r)->next) {
        if ((*r)->ctx == ctx) {
            rules_record *gone = *r;
            *r = gone->next;
            contexts_with_rules.fetch_sub(1, std::memory_order_relaxed);
            return gone;
        }
    }
    return nullptr;
}

char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int rules_of_slow(const formatname_context *ctx) noexcept {
    int rules = FORMATNAME_NAMES_AS_IS;
    lock_rules();
    for (const rules_record *r = records; r != nullptr; r = r->next)
        if (r->ctx == ctx) {
            rules = r->rules;
            break;
        }
    pthread_mutex_unlock(&rules_lock);
    return rules;
}

void forget_name_rules(const formatname_context *ctx) noexcept {
    if (contexts_with_rules.load(std::memory_order_relaxed) == 0) return;
    lock_rules();
    rules_record *gone = unlink_record(ctx);
    pthread_mutex_unlock(&rules_lock);
    std::free(gone);
}

bool is_reserved_name(const char *s, size_t n) noexcept {
    if (n != 3 && n != 4) return false;
    char u[4];
    for (size_t i = 0; i < n; ++i) u[i] = upper(s[i]);
    if (n == 3)
        return std::memcmp(u, "CON", 3) == 0 || std::memcmp(u, "PRN", 3) == 0 || std::memcmp(u, "AUX", 3) == 0 ||
               std::memcmp(u, "NUL", 3) == 0;
    return (std::memcmp(u, "COM", 3) == 0 || std::memcmp(u, "LPT", 3) == 0) && u[3] >= '1' && u[3] <= '9';
}

size_t clean_value(char *s, size_t n, int rules) noexcept {
    // rules picks the row of the table, so it must be from 0 to 2. The row for
    // FORMATNAME_NAMES_AS_IS replaces nothing, which leaves only the count.
    const std::array<bool, 256> &replaced = replaced_in_values[static_cast<size_t>(rules)];
    size_t percents = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (replaced[c]) s[i] = '_';
        percents += c == '%';
    }
    return percents;
}

void clean_parts(char *raw, size_t n, const value_marks &marks, int rules) noexcept {
    size_t a = 0;
    // a == n is still a part, the empty one after a final slash or of an empty text; it holds no
    // marks and stays as it is.
    while (a <= n) {
        size_t b = a;
        while (b < n && raw[b] != '/') ++b;
        bool from_value = false;
        for (size_t i = a; i < b && !from_value; ++i) from_value = marks.test(i);
        if (from_value) {
            const size_t len = b - a;
            const bool dots = (len == 1 && raw[a] == '.') || (len == 2 && raw[a] == '.' && raw[a + 1] == '.');
            if (dots)
                for (size_t i = a; i < b; ++i)
                    if (marks.test(i)) raw[i] = '_';
            if (rules == FORMATNAME_NAMES_PORTABLE) {
                // Stops at the first byte that the template wrote. This runs before the device
                // check, which sees the changed text: "CON." with its dot from a value is now
                // "CON_", no longer a device name.
                for (size_t k = b; k > a && (raw[k - 1] == '.' || raw[k - 1] == ' ') && marks.test(k - 1); --k)
                    raw[k - 1] = '_';
                size_t stem = a;
                while (stem < b && raw[stem] != '.') ++stem;
                if (is_reserved_name(raw + a, stem - a)) {
                    // One changed byte is enough. With "C" from the template and "ON" from a
                    // value, "CON.txt" becomes "C_N.txt"; a stem wholly from the template stays.
                    for (size_t i = a; i < stem; ++i)
                        if (marks.test(i)) {
                            raw[i] = '_';
                            break;
                        }
                }
            }
        }
        a = b + 1;
    }
}

}  // namespace fn

extern "C" bool formatname_set_name_rules(formatname_context *ctx, int rules) noexcept {
    // The range check also keeps the stored number a valid row of replaced_in_values.
    if (ctx == nullptr || rules < FORMATNAME_NAMES_AS_IS || rules > FORMATNAME_NAMES_PORTABLE) return false;
    using namespace fn;
    if (rules == FORMATNAME_NAMES_AS_IS) {
        forget_name_rules(ctx);
        return true;
    }
    lock_rules();
    rules_record *r = records;
    while (r != nullptr && r->ctx != ctx) r = r->next;
    if (r == nullptr) {
        r = static_cast<rules_record *>(std::malloc(sizeof *r));
        if (r != nullptr) {
            r->ctx = ctx;
            r->next = records;
            records = r;
            contexts_with_rules.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Reached for new and existing records alike; r is null only when malloc failed, and then the
    // list and the counter are unchanged.
    if (r != nullptr) r->rules = rules;
    pthread_mutex_unlock(&rules_lock);
    return r != nullptr;
}
