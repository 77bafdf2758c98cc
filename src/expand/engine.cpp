// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one-pass expansion engine: the walk over the template, the time codes
// it computes itself, the dispatch of '#' modifiers and the final time
// formatting.
#include "expand/engine.h"
#include "expand/bytes.h"
#include "expand/families.h"
#include "expand/state.h"
#include "expand/time_format.h"
#include "numbers.h"
#include "stack_or_heap.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fn {

namespace {

struct entry {
    handler expand;
    reader read;
    bool needs_context;
};

// Indexed by the byte after '#'.
constexpr std::array<entry, 256> make_dispatch() {
    std::array<entry, 256> t{};
    for (const modifier_row &r : all_rows)
        if (r.letter() != 0) t[r.letter()] = entry{r.expand, r.read, r.needs_context};
    return t;
}

constexpr std::array<entry, 256> dispatch = make_dispatch();

// The template bytes that end a run of plain text, and the characters after
// '%' whose piece the engine makes itself instead of copying the code.
constexpr std::array<bool, 256> byte_set(const char *members, size_t count) {
    std::array<bool, 256> t{};
    for (size_t i = 0; i < count; ++i) t[static_cast<unsigned char>(members[i])] = true;
    return t;
}
constexpr std::array<bool, 256> stops = byte_set("\0#%", 3);

constexpr std::array<bool, 256> own_time_codes = byte_set("\0tvf", 4);
constexpr std::array<bool, 256> quick_time_codes = byte_set("YmdHMSy", 7);


// The microseconds of the event time, or 0 without one.
long microseconds(const struct timeval *when) noexcept {
    return when ? static_cast<long>(when->tv_usec) : 0;
}

// Keep lists are a few letters: looked through here, not by a call.
bool is_kept(const char *keep, char c) noexcept {
    if (keep == nullptr) return false;
    for (; *keep != '\0'; ++keep)
        if (*keep == c) return true;
    return false;
}

}  // namespace

namespace {

// Copies the raw text unformatted into dst; dst has size bytes and the raw
// text is at most size - 2 characters.
void copy_raw(char *dst, const char *raw, size_t n) noexcept {
    // A nested expansion's raw text is in dst already.
    if (dst != raw) std::memmove(dst, raw, n);
    dst[n] = '\0';
}

}  // namespace

#if defined(FORMATNAME_OBSERVE_STEPS)
void (*step_observer)(const char *tmpl, size_t offset, size_t consumed) noexcept = nullptr;
#define FORMATNAME_OBSERVE(at, consumed) \
    (step_observer ? step_observer(tmpl_, static_cast<size_t>((at) - tmpl_), (consumed)) : void())
#else
#define FORMATNAME_OBSERVE(at, consumed) void()
#endif

// A nested expansion whose raw text needs formatting copies it aside: on
// the stack up to this size.
constexpr size_t nested_stack_scratch_size = 1024;

// Local time cannot fail before this time: its year fits an int.
constexpr int64_t latest_plain_time = int64_t{1} << 55;

// One walk over the template into the raw text, then the final stage. The
// walk's steps: a run of plain text (with the time codes that strftime
// makes), a time code the engine makes itself, a '#' modifier. A step
// that meets a piece that does not fit reports it, and run() takes the one
// overflow path.
class walk {
public:
    walk(expansion &x, const char *tmpl, const char *keep) noexcept
        : x_(x), tmpl_(tmpl), keep_(keep), tmpl_end_(tmpl + std::strlen(tmpl)) {}

    // The call's result; dst is written as the result table says. With
    // name rules (ruled) each modifier's value goes through them.
    template <bool ruled>
    [[gnu::always_inline]] int run() noexcept {
        // The template position is a local of this loop, not a member that
        // every char store might alias; the steps are inlined into it.
        const char *at = tmpl_;
        for (;;) {
            if (!plain_text(at)) return overflow<ruled>();
            outcome o;
            if (*at == '\0')
                o = outcome::ended;
            else if (*at == '%')
                o = own_time_code(at);
            else
                o = modifier<ruled>(at);
            switch (o) {
                case outcome::go_on: break;
                case outcome::ended:
                    if constexpr (ruled) clean_parts(x_.raw_, x_.pos_, x_.marks_, x_.rules_);
                    return final_stage();
                case outcome::overflow: return overflow<ruled>();
                case outcome::no_context: x_.dst_[0] = '\0'; return 0;
            }
        }
    }

private:
    enum class outcome { go_on, ended, overflow, no_context };

    static outcome appended(bool fits) noexcept { return fits ? outcome::go_on : outcome::overflow; }

    // The '#' and its character, or the first n of them, as they stand.
    [[gnu::always_inline]] outcome copied(const char *&at, size_t n) noexcept {
        FORMATNAME_OBSERVE(at, 2);
        const bool fits = x_.append(at, n);
        at += 2;
        return appended(fits);
    }

    // Plain characters, a piece each, and time codes copied for strftime,
    // two characters that fit together or not at all, in one tight loop.
    // Stops at a '#', a '%' of the engine's own codes or the end; false
    // when a piece does not fit.
    [[gnu::always_inline]] bool plain_text(const char *&position) noexcept {
        // Locals only: a char store may alias any member, and the loop must
        // not read them again after each one.
        const char *at = position;
        const char *const tmpl_end = tmpl_end_;
        char *const raw = x_.raw_;
        char *out = raw + x_.pos_;
        // The raw text ends at `end` at the latest.
        char *const end = raw + x_.size_ - 2;
        bool fits = true;
        for (;;) {
            unsigned char c = static_cast<unsigned char>(*at);
            // A code right here is taken as it is: the eight-byte copy is
            // for runs of plain text, and its overlapping stores slow down
            // a text of codes one after another ("%Y%m%d").
            if (!stops[c]) {
                // A lone character between two codes ("-", "_", a blank)
                // goes as it is.
                if (stops[static_cast<unsigned char>(at[1])]) {
                    if (out == end) {
                        fits = false;
                        break;
                    }
                    *out++ = static_cast<char>(c);
                    ++at;
                    c = static_cast<unsigned char>(*at);
                }
                else if (std::endian::native == std::endian::little && tmpl_end - at >= 8 && end - out >= 8) {
                    // Fewer than eight left after the words: the rest byte
                    // by byte, from the top.
                    if (!eight_at_a_time(at, out, tmpl_end, end, c)) continue;
                } else {
                    // Fewer than eight characters to the template's end, or
                    // less room than that: byte by byte to the next '#',
                    // '%' or the end.
                    while (out != end) {
                        *out++ = static_cast<char>(c);
                        c = static_cast<unsigned char>(*++at);
                        if (stops[c]) break;
                    }
                    if (!stops[c]) {
                        fits = false;
                        break;
                    }
                }
            }
            if (c != '%' || own_time_codes[static_cast<unsigned char>(at[1])]) break;
            if (end - out < 2) {
                fits = false;
                break;
            }
            out = code_for_strftime(at, out, raw);
        }
        position = at;
        x_.pos_ = static_cast<size_t>(out - raw);
        return fits;
    }

    // Plain text eight bytes at a time, while eight are left before the
    // template's end and eight of room: knowing where the template ends
    // lets it go so without ever reading past the terminating NUL. True
    // when it stopped at a '#' or '%' (c, at and out are there), false
    // when fewer than eight are left (at and out after the last eight).
    [[gnu::always_inline]] static bool eight_at_a_time(const char *&at, char *&out, const char *const tmpl_end,
                                                       char *const end, unsigned char &c) noexcept {
        uint64_t word;
        uint64_t marks;
        for (;;) {
            std::memcpy(&word, at, 8);
            // Eight bytes of room: copying all eight is safe, and only
            // those before the first '#' or '%' are taken.
            std::memcpy(out, &word, 8);
            marks = byte_marks(word, '#') | byte_marks(word, '%');
            if (marks != 0) break;
            out += 8;
            at += 8;
            if (tmpl_end - at < 8 || end - out < 8) return false;
        }
        const unsigned bit = static_cast<unsigned>(std::countr_zero(marks)) & ~7u;
        out += bit / 8;
        at += bit / 8;
        c = static_cast<unsigned char>(word >> bit);
        return true;
    }

    // A time code that strftime prints, '%' and its conversion, copied to
    // out as it stands (there is room for both); the codes the final stage
    // prints itself are noted by their place in the raw text. Returns where
    // the raw text goes on.
    [[gnu::always_inline]] char *code_for_strftime(const char *&at, char *out, const char *raw) noexcept {
        FORMATNAME_OBSERVE(at, 2);
        if (quick_time_codes[static_cast<unsigned char>(at[1])] && x_.quick_codes_ < expansion::max_quick_codes) {
            x_.quick_at_[x_.quick_codes_] = static_cast<size_t>(out - raw);
            x_.quick_code_[x_.quick_codes_++] = at[1];
        } else {
            x_.quick_ = false;
        }
        out[0] = '%';
        out[1] = at[1];
        at += 2;
        return out + 2;
    }

    // "%t", "%v", "%f", and a lone '%' at the end, which is dropped.
    [[gnu::always_inline]] outcome own_time_code(const char *&at) noexcept {
        const char c2 = at[1];
        FORMATNAME_OBSERVE(at, c2 == '\0' ? 1 : 2);
        if (c2 == '\0') return outcome::ended;
        bool fits;
        if (c2 == 't')
            fits = x_.append("%%t", 3);
        else if (c2 == 'v')
            fits = x_.append_decimal(3, microseconds(x_.when_) / 1000, '0');
        else
            fits = x_.append_decimal(2, microseconds(x_.when_) / 10000, '0');
        at += 2;
        return appended(fits);
    }

    // The '#' at at: a kept letter, "##", a letter without a modifier, or
    // the family handler of its letter. A lone '#' at the end is dropped.
    template <bool ruled>
    [[gnu::always_inline]] outcome modifier(const char *&at) noexcept {
        const char c1 = at[1];
        if (c1 == '\0') {
            FORMATNAME_OBSERVE(at, 1);
            return outcome::ended;
        }
        if (is_kept(keep_, c1)) return copied(at, 2);
        // "##" gives one '#'.
        if (c1 == '#') return copied(at, 1);
        const entry &e = dispatch[static_cast<unsigned char>(c1)];
        // A letter without a modifier stays as written.
        if (e.expand == nullptr) return copied(at, 2);
        if (e.needs_context && x_.ctx_ == nullptr) return outcome::no_context;
        [[maybe_unused]] const size_t start = x_.pos_;
        const step s = e.expand(x_, at);
        if constexpr (ruled) {
            // What was appended before a piece that did not fit is in the
            // raw text that the overflow stop leaves, too.
            if (!x_.apply_rules(start)) return outcome::overflow;
        }
        if (!s.go_on) return outcome::overflow;
        FORMATNAME_OBSERVE(at, s.consumed);
        at += s.consumed;
        return outcome::go_on;
    }

    // The raw text as it stood before the piece that did not fit goes to
    // dst unformatted.
    template <bool ruled>
    [[gnu::always_inline]] int overflow() noexcept {
        if constexpr (ruled) clean_parts(x_.raw_, x_.pos_, x_.marks_, x_.rules_);
        copy_raw(x_.dst_, x_.raw_, x_.pos_);
        return 0;
    }

    [[gnu::always_inline]] int final_stage() noexcept {
        if (x_.when_ == nullptr) {
            copy_raw(x_.dst_, x_.raw_, x_.pos_);
            return static_cast<int>(x_.pos_);
        }
        if (x_.when_->tv_sec <= 0) {
            x_.dst_[0] = ' ';
            x_.dst_[1] = '\0';
            return 1;
        }
        if (x_.time_out_of_range_) return 0;
        time_t seconds = x_.when_->tv_sec;
        // A text without a '%' is its own formatted text, and local time
        // cannot fail for a time this early (its year fits an int): the
        // conversion is left out.
        if (x_.quick_codes_ == 0 && std::memchr(x_.raw_, '%', x_.pos_) == nullptr &&
            static_cast<int64_t>(seconds) < latest_plain_time) {
            copy_raw(x_.dst_, x_.raw_, x_.pos_);
            return static_cast<int>(x_.pos_);
        }
        x_.read_zone();
        struct tm local;
        if (localtime_r(&seconds, &local) == nullptr) return 0;
        // A nested expansion builds its raw text in its destination: the
        // formatting reads it from a copy.
        if (x_.raw_ == x_.dst_) return format_from_copy(local);
        return format(local);
    }

    // The raw text, formatted into dst, or unformatted when it does not fit.
    [[gnu::always_inline]] int format(const struct tm &local) noexcept {
        const quick_codes quick{x_.quick_at_, x_.quick_code_, x_.quick_codes_};
        const size_t n = format_time(x_.dst_, x_.size_, x_.raw_, x_.pos_, local, quick_codes_alone() ? &quick : nullptr);
        if (n == 0) {
            // Too long, or empty: the raw text, unformatted.
            copy_raw(x_.dst_, x_.raw_, x_.pos_);
            return 0;
        }
        return static_cast<int>(n);
    }

    [[gnu::noinline]] int format_from_copy(const struct tm &local) noexcept {
        // The copy has the scratch buffer's size: quick_format reads up to
        // eight bytes past a piece inside it.
        stack_or_heap<char, nested_stack_scratch_size> copy(x_.size_);
        if (copy.get() == nullptr) return 0;
        std::memcpy(copy.get(), x_.raw_, x_.pos_);
        x_.raw_ = copy.get();
        const int result = format(local);
        x_.raw_ = x_.dst_;
        return result;
    }

    // Whether the codes the walk noted are the raw text's only '%'.
    bool quick_codes_alone() const noexcept {
        return x_.quick_ && x_.quick_codes_ != 0 &&
               (x_.quick_at_[0] == 0 || std::memchr(x_.raw_, '%', x_.quick_at_[0]) == nullptr);
    }

    expansion &x_;
    const char *const tmpl_;
    const char *const keep_;
    const char *const tmpl_end_;
};

element read_element(const char *at, const char *keep) noexcept {
    if (at[0] == '%') {
        if (at[1] == '\0') return {1, shape::unfinished};
        return {2, shape::whole, at[1]};
    }
    const char c1 = at[1];
    if (c1 == '\0') return {1, shape::unfinished};
    if (is_kept(keep, c1) || c1 == '#') return {2, shape::whole, c1};
    const entry &e = dispatch[static_cast<unsigned char>(c1)];
    if (e.read == nullptr) return {2, shape::no_modifier, c1};
    return e.read(at);
}

namespace {

// Reads "SECONDS:MICROSECONDS" as sscanf's "%ld:%ld" does on a 64-bit
// camera: blanks and a sign before each number, what is not converted stays
// 0, saturated where scanf's behaviour is undefined. The seconds of a file
// named after 2038 are the same on a 32-bit camera. On the path of every
// file name.
void scan_file_time(const char *text, int64_t &seconds, int64_t &micros) noexcept {
    const char *end = scan_int64(text, seconds);
    if (end == text || *end != ':') return;
    scan_int64(end + 1, micros);
}

template <typename T>
constexpr bool fits(int64_t v) noexcept {
    return v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
           v <= static_cast<int64_t>(std::numeric_limits<T>::max());
}

template <typename T>
constexpr T saturated(int64_t v) noexcept {
    if (fits<T>(v)) return static_cast<T>(v);
    return v < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace

namespace {

// The scratch buffer of a destination of up to PATH_MAX bytes lives on the
// stack, so a call into such a destination allocates nothing; a larger one
// gets its scratch from the heap. A nested call (dynamic text) builds its
// raw text in its destination, the calling expansion's scratch buffer.
constexpr size_t stack_scratch_size = 4096;

// One expansion, its raw text built in raw: the call's scratch buffer, or
// a nested call's destination.
[[gnu::always_inline]] inline int expand_into(char *dst, size_t size, char *raw, const char *tmpl,
                                              formatname_context *ctx, const struct timeval *when,
                                              const char *keep, bool time_out_of_range, bool *zone_read) noexcept {
    if (size == 1 || tmpl == nullptr) {
        dst[0] = '\0';
        return 0;
    }
    expansion_state state;
    expansion x(dst, size, raw, ctx, when, zone_read, state);
    if (time_out_of_range) x.set_time_out_of_range();
    return walk(x, tmpl, keep).run<false>();
}

// An expansion whose values go through name rules; out of line, so that
// the expansion without them stays as it is.
[[gnu::noinline]] int expand_ruled(char *dst, size_t size, char *raw, const char *tmpl, formatname_context *ctx,
                                   const struct timeval *when, const char *keep, bool time_out_of_range,
                                   bool *zone_read, int rules) noexcept {
    if (size == 1 || tmpl == nullptr) {
        dst[0] = '\0';
        return 0;
    }
    stack_or_heap<unsigned char, stack_scratch_size / 8> marks(size / 8 + 1);
    if (marks.get() == nullptr) return 0;
    std::memset(marks.get(), 0, size / 8 + 1);
    expansion_state state;
    expansion x(dst, size, raw, ctx, when, zone_read, state);
    if (time_out_of_range) x.set_time_out_of_range();
    x.set_name_rules(rules, marks.get());
    return walk(x, tmpl, keep).run<true>();
}

int expand_with_scratch(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                        const struct timeval *when, const char *keep, bool time_out_of_range,
                        bool *zone_read) noexcept {
    stack_or_heap<char, stack_scratch_size> scratch(size);
    if (scratch.get() == nullptr) return 0;
    const int rules = rules_of(ctx);
    if (rules != FORMATNAME_NAMES_AS_IS)
        return expand_ruled(dst, size, scratch.get(), tmpl, ctx, when, keep, time_out_of_range, zone_read, rules);
    return expand_into(dst, size, scratch.get(), tmpl, ctx, when, keep, time_out_of_range, zone_read);
}

// A nested call: its raw text is built in dst, the calling expansion's
// scratch buffer. Out of line: the caller's own call keeps its frame.
[[gnu::noinline]] int expand_nested(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                                    const struct timeval *when, const char *keep, bool time_out_of_range,
                                    bool *zone_read) noexcept {
    return expand_into(dst, size, dst, tmpl, ctx, when, keep, time_out_of_range, zone_read);
}

}  // namespace

int expand_timeval(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                   const struct timeval *when, const char *keep, bool time_out_of_range, bool *zone_read) noexcept {
    if (dst == nullptr || size == 0) return 0;
    if (zone_read != nullptr) return expand_nested(dst, size, tmpl, ctx, when, keep, time_out_of_range, zone_read);
    // A call reads the time zone anew, once, when it first converts the
    // time to local time, its nested calls included.
    bool read = false;
    return expand_with_scratch(dst, size, tmpl, ctx, when, keep, time_out_of_range, &read);
}

int expand_at(char *dst, size_t size, const char *tmpl, formatname_context *ctx, const event_time *when,
              const char *keep) noexcept {
    if (when == nullptr) return expand_timeval(dst, size, tmpl, ctx, nullptr, keep, false, nullptr);
    // Beyond time_t (only a 32-bit one): a negative time stays negative, a
    // later one fails as its local time conversion would.
    struct timeval native;
    native.tv_sec = saturated<time_t>(when->seconds);
    native.tv_usec = saturated<suseconds_t>(when->microseconds);
    return expand_timeval(dst, size, tmpl, ctx, &native, keep,
                          !fits<time_t>(when->seconds) && when->seconds > 0, nullptr);
}

}  // namespace fn

extern "C" {

#if defined(FORMATNAME_TIME_FORMS)
// Both widths of struct timeval, whichever this build uses itself.
static_assert(sizeof(time_t) == 4 || sizeof(struct timeval) == sizeof(formatname_timeval64));
static_assert(sizeof(time_t) == 8 || sizeof(struct timeval) == sizeof(formatname_timeval32));

int formatstring_full(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                      const struct formatname_timeval32 *when, const char *keep) noexcept {
    if (when == nullptr) return fn::expand_at(dst, size, tmpl, ctx, nullptr, keep);
    const fn::event_time t{when->tv_sec, when->tv_usec};
    return fn::expand_at(dst, size, tmpl, ctx, &t, keep);
}

int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                 const struct formatname_timeval32 *when) noexcept {
    return formatstring_full(dst, size, tmpl, ctx, when, nullptr);
}
#else
int formatstring_full(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                      const struct timeval *when, const char *keep) noexcept {
    return fn::expand_timeval(dst, size, tmpl, ctx, when, keep, false, nullptr);
}

int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                 const struct timeval *when) noexcept {
    return formatstring_full(dst, size, tmpl, ctx, when, nullptr);
}
#endif

#if !defined(FORMATNAME_TIME_FORMS) && defined(__LP64__)
// struct timeval is struct formatname_timeval64 here: the 64-bit entries
// are the same functions under a second name.
static_assert(sizeof(time_t) == 8 && sizeof(suseconds_t) == 8);
static_assert(sizeof(struct timeval) == sizeof(formatname_timeval64) &&
              offsetof(struct timeval, tv_sec) == offsetof(formatname_timeval64, tv_sec) &&
              offsetof(struct timeval, tv_usec) == offsetof(formatname_timeval64, tv_usec));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wattribute-alias"
int formatstring_full_time64(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                             const struct formatname_timeval64 *when, const char *keep) noexcept
    __attribute__((alias("formatstring_full")));
int formatstring_time64(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                        const struct formatname_timeval64 *when) noexcept __attribute__((alias("formatstring")));
#pragma GCC diagnostic pop
#else
int formatstring_full_time64(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                             const struct formatname_timeval64 *when, const char *keep) noexcept {
    if (when == nullptr) return fn::expand_at(dst, size, tmpl, ctx, nullptr, keep);
    const fn::event_time t{when->tv_sec, when->tv_usec};
    return fn::expand_at(dst, size, tmpl, ctx, &t, keep);
}

int formatstring_time64(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                        const struct formatname_timeval64 *when) noexcept {
    return formatstring_full_time64(dst, size, tmpl, ctx, when, nullptr);
}
#endif

int formatname(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
               const char *file_name) noexcept {
    if (ctx == nullptr || file_name == nullptr) {
        if (dst != nullptr && size > 0) dst[0] = '\0';
        return 0;
    }
    ctx->file_name = file_name;
    fn::event_time when{0, 0};
    if (file_name[0] != '\0') {
        const char *slash = std::strrchr(file_name, '/');
        const char *last = slash ? slash + 1 : file_name;
        fn::scan_file_time(last, when.seconds, when.microseconds);
    }
    return fn::expand_at(dst, size, tmpl, ctx, &when, nullptr);
}

}  // extern "C"
