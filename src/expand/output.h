// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The output discipline that every modifier family follows: the per-call
// expansion object, what a handler reports, its two no-fit policies, and
// the bounded print. What is not inline is in output.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "expand/bytes.h"
#include "expand/name_rules.h"
#include "formatname.h"
#include "numbers.h"

namespace fn {

// What the call keeps for its modifiers: expand/state.h.
struct expansion_state;

// One expansion call: the caller's destination, the raw text growing in the
// scratch buffer, the context, the time and the modifiers' state.
//
// The raw text stays below size - 1: the byte at size - 1 is the end mark,
// so the raw text is at most size - 2 characters long.
class expansion {
public:
    expansion(char *dst, size_t size, char *scratch, formatname_context *ctx, const struct timeval *when,
              bool *zone_read, expansion_state &state) noexcept
        : dst_(dst), size_(size), raw_(scratch), ctx_(ctx), when_(when), zone_read_(zone_read), state_(state) {}

    expansion(const expansion &) = delete;
    expansion &operator=(const expansion &) = delete;

    // A piece of n characters fits when the raw text stays at most size - 2
    // characters long after it.
    bool fits(size_t n) const noexcept { return n < size_ - 1 - pos_; }

    // Appends the piece when it fits; false means it did not fit and nothing
    // was appended.
    bool append(const char *s, size_t n) noexcept {
        if (n == 0) return true;
        if (!fits(n)) return false;
        // A '%' in a piece is a time code for strftime too. Before the
        // first quick code the final stage looks for one itself.
        if (quick_codes_ != 0 && quick_ && has_percent(s, n)) quick_ = false;
        copy_small(raw_ + pos_, s, n);
        pos_ += n;
        return true;
    }

    // Appends the text s up to its NUL when it fits, as append(s,
    // strlen(s)) does, in one pass: the context's short texts ("#e", "#t")
    // are copied while their end is looked for.
    bool append_text(const char *s) noexcept {
        char *const out = raw_ + pos_;
        // fits(n) is n <= room.
        const size_t room = size_ - 2 - pos_;
        bool percent = false;
        size_t n = 0;
        for (; s[n] != '\0'; ++n) {
            // What is written past the output position is scratch.
            if (n == room) return false;
            out[n] = s[n];
            percent |= s[n] == '%';
        }
        if (percent && quick_codes_ != 0) quick_ = false;
        pos_ += n;
        return true;
    }

    // Prints a piece of exactly n characters with fmt: the format's width
    // fills a shorter text, a longer one is cut to its first n characters.
    // The fits test comes first; false means nothing was printed.
    bool append_fixed(size_t n, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));

    // The same for a decimal number printed as "%0<n>d" (pad '0') or
    // "%<n>d" (pad ' ') would print it, without going through printf: the
    // fixed-width numbers of file names are on every expansion's path.
    bool append_decimal(size_t n, int64_t value, char pad) noexcept {
        // The usual case, inline: a value of zero or more that has room in
        // the piece, written from the right.
        if (value >= 0 && n > 0 && n <= max_decimal_width && static_cast<uint64_t>(value) < decimal_limit[n] &&
            fits(n)) {
            char *const out = raw_ + pos_;
            pos_ += n;
            const uint64_t v = static_cast<uint64_t>(value);
            const size_t digits = decimal_digits(v);
            for (size_t i = 0; i < n - digits; ++i) out[i] = pad;
            put_fixed_digits(out + n - digits, v, digits);
            return true;
        }
        return append_decimal_otherwise(n, value, pad);
    }

    // A number printed by print(buf), which writes at most
    // number_text_size + 1 bytes at buf and returns how many: cut to cap - 1
    // characters, nothing for an empty one, and appended when it fits. It
    // is printed straight behind the raw text when there is room for any
    // number there (what lies past the output position is scratch), which
    // saves the copy; else into a temporary, taken from there.
    template <typename Print>
    bool append_printed(size_t cap, Print print) noexcept {
        char temporary[number_text_size + 1];
        const bool direct = size_ - pos_ >= sizeof temporary;
        char *const at = raw_ + pos_;
        size_t n = print(direct ? at : temporary);
        if (cap == 0) return true;
        if (n > cap - 1) n = cap - 1;
        if (n == 0) return true;
        if (!fits(n)) return false;
        if (!direct) copy_small(at, temporary, n);
        pos_ += n;
        return true;
    }

    // The room after the raw text, for a nested expansion that writes into
    // the scratch buffer directly: its size and where it starts.
    char *tail() noexcept { return raw_ + pos_; }
    size_t tail_size() const noexcept { return size_ - pos_; }
    // Takes n characters that a nested expansion placed at tail(); false
    // (and nothing taken) when they do not fit.
    bool take(size_t n) noexcept {
        if (n == 0) return true;
        if (!fits(n)) return false;
        quick_ = false;
        pos_ += n;
        return true;
    }

    formatname_context *ctx() const noexcept { return ctx_; }
    const struct timeval *when() const noexcept { return when_; }
    // The event time lies beyond what this build's time_t holds (a 32-bit
    // time_t and a time after 2038): when() holds the nearest time in its
    // place, and the final stage fails as a failed local time conversion.
    bool time_out_of_range() const noexcept { return time_out_of_range_; }
    void set_time_out_of_range() noexcept { time_out_of_range_ = true; }
    // Reads the time zone (tzset) unless this call or the call that nests
    // it has done so already: once per call, and only when the call
    // converts a time, so a change of the zone shows at the next call.
    void read_zone() noexcept {
        if (*zone_read_) return;
        tzset();
        *zone_read_ = true;
    }
    bool *zone_read() const noexcept { return zone_read_; }
    expansion_state &state() noexcept { return state_; }

    // Name rules for the values of this call (formatname_set_name_rules()),
    // with the bits that mark which bytes of the raw text came from them.
    void set_name_rules(int rules, unsigned char *marks) noexcept {
        rules_ = rules;
        marks_ = value_marks{marks};
    }

private:
    friend class walk;

    // 10^n for the widths of append_decimal's inline case.
    static constexpr size_t max_decimal_width = 11;
    static constexpr uint64_t decimal_limit[max_decimal_width + 1] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000ULL, 100000000000ULL};
    // Every other case of append_decimal.
    bool append_decimal_otherwise(size_t n, int64_t value, char pad) noexcept;

    // Whether s holds a '%' among its n characters; pieces are mostly
    // short, and a call of memchr costs more than looking at them.
    static bool has_percent_long(const char *s, size_t n) noexcept;
    static bool has_percent(const char *s, size_t n) noexcept {
        if (n > 16) return has_percent_long(s, n);
        for (size_t i = 0; i < n; ++i)
            if (s[i] == '%') return true;
        return false;
    }

    char *dst_;
    size_t size_;
    char *raw_;
    size_t pos_ = 0;
    formatname_context *ctx_;
    const struct timeval *when_;
    bool *zone_read_;
    bool time_out_of_range_ = false;
    expansion_state &state_;
    int rules_ = FORMATNAME_NAMES_AS_IS;
    value_marks marks_{nullptr};

    // The rules over the value a handler appended from `start` on; false
    // when its '%' characters, doubled, leave it too long, and then the
    // value is taken away.
    bool apply_rules(size_t start) noexcept;

    // The two-digit and year codes ("%Y", "%m", "%d", "%H", "%M", "%S",
    // "%y") that the template put into the raw text, by position, while
    // they are the text's only '%': the final stage then prints them
    // without looking for them again. Any other '%' in the raw text after
    // the first of them (another code, or one that came with a piece)
    // clears quick_; the final stage looks for one before the first.
    // Number pieces never hold one.
    static constexpr size_t max_quick_codes = 16;
    size_t quick_at_[max_quick_codes];
    char quick_code_[max_quick_codes];
    size_t quick_codes_ = 0;
    bool quick_ = true;
};

// What a handler did: how many template characters it consumed (the '#'
// included) and whether the expansion goes on. go_on false is the overflow
// stop: the raw text as it stands goes to dst unformatted and the call
// returns 0.
struct step {
    size_t consumed;
    bool go_on;
};

// Handlers get the template at the '#' of their modifier; at[1] is the
// letter. No handler reads past the template's terminating NUL.
using handler = step (*)(expansion &, const char *at) noexcept;

// How the engine reads one element of a template, as far as the template
// alone decides it. Each family defines this for its modifiers beside what
// they render; the engine's handlers consume what it says, and the template
// checker reports from it.
enum class shape : uint8_t {
    whole,          // a modifier as its family defines it
    gives_nothing,  // read to its end, but nothing can come of it as written
    unfinished,     // the template ends inside it
    no_modifier,    // '#' and a character that no modifier has: copied as written
};

struct element {
    size_t consumed;  // template characters the engine takes, the '#' included
    shape form;
    char selector = '\0';  // the letter the form has after the modifier's own
    uint32_t number = 0;   // the number the template gives it
};

// Readers get the template at the '#' of their modifier; at[1] is the
// letter. No reader looks past the template's terminating NUL.
using reader = element (*)(const char *at) noexcept;

// What a handler does with a piece that does not fit, one of two policies.
//
// put(): the overflow stop, the usual ending. A handler that appends
// through the expansion itself (append_printed(), append_fixed()) keeps it
// by passing the append's result on as go_on.
inline step put(expansion &x, const char *s, size_t n, size_t consumed) noexcept {
    return {consumed, x.append(s, n)};
}
inline step put(expansion &x, const char *s, size_t consumed) noexcept {
    return put(x, s, std::strlen(s), consumed);
}

// put_or_drop(): the piece is left out and the expansion goes on, for the
// codes whose piece a camera has always dropped so (the image and area
// temperatures, the sensor values).
inline step put_or_drop(expansion &x, const char *s, size_t n, size_t consumed) noexcept {
    static_cast<void>(x.append(s, n));
    return {consumed, true};
}

// Prints as vsnprintf does into buf of cap bytes and returns the number of
// characters stored: the printed length when it is below cap, else cap - 1;
// 0 when cap is 0. A failing print also gives cap - 1.
int bounded_print(char *buf, size_t cap, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));

}  // namespace fn
