// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "expand/time_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <locale.h>

#include "expand/bytes.h"
#include "numbers.h"

namespace fn {

namespace {

size_t strftime_whole(char *dst, size_t size, const char *format, const struct tm &local) noexcept {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::strftime(dst, size, format, &local);
#pragma GCC diagnostic pop
}

// The names of the C/POSIX locale.
constexpr const char *day_names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Whether LC_TIME is the C/POSIX locale for this thread: the global locale
// named "C" or "POSIX". A thread's own locale (uselocale) is left to
// strftime.
bool time_locale_is_c() noexcept {
    if (uselocale(static_cast<locale_t>(nullptr)) != LC_GLOBAL_LOCALE) return false;
    const char *name = std::setlocale(LC_TIME, nullptr);
    return name != nullptr && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

bool is_ascii_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The codes printed as two digits, by the index of their value in
// printer::pairs_.
constexpr std::array<int8_t, 256> pair_index = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    const char codes[] = "mdHMSyCI";
    for (int8_t i = 0; codes[i] != '\0'; ++i) t[static_cast<unsigned char>(codes[i])] = i;
    return t;
}();

// The longest text a code of this printer gives: "%c" in the C locale,
// "Wed Sep 27 22:13:20 2023".
constexpr size_t longest_code = 24;

// Prints the codes of one broken-down time into a bounded output.
class printer {
public:
    printer(char *out, char *limit, const struct tm &local) noexcept
        : out_(out),
          limit_(limit),
          tm_(local),
          // Years of other than four digits take strftime's sign and
          // padding rules: those codes go through strftime.
          four_digit_year_(local.tm_year >= 1000 - 1900 && local.tm_year <= 9999 - 1900) {
        // The two-digit values, in the order of pair_index; no_pair where
        // the code is not printed as two digits for this time.
        const int year = four_digit_year_ ? local.tm_year + 1900 : 0;
        const int values[] = {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                              four_digit_year_ ? year % 100 : -1, four_digit_year_ ? year / 100 : -1,
                              local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12};
        for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
            pairs_[i] = values[i] >= 0 && values[i] < 100 ? static_cast<uint8_t>(values[i]) : no_pair;
    }

    // What became of a code.
    enum class result { printed, too_long, not_mine };

    // Prints the code `c` (the letter after '%'), or says it is not one
    // that this printer knows for this time and locale.
    result code(char c) noexcept {
        // The common codes first: two digits from a table.
        const int8_t k = pair_index[static_cast<unsigned char>(c)];
        if (k >= 0 && pairs_[k] != no_pair && limit_ - out_ >= 2) {
            std::memcpy(out_, &digit_pairs[2 * pairs_[k]], 2);
            out_ += 2;
            return result::printed;
        }
        if (static_cast<size_t>(limit_ - out_) < longest_code) {
            // Near the end of the room: print into a temporary, then take
            // it when it fits.
            char buf[longest_code];
            printer near(buf, buf + sizeof buf, tm_, four_digit_year_, locale_);
            result r = near.code(c);
            locale_ = near.locale_;
            if (r != result::printed) return r;
            return text(buf, static_cast<size_t>(near.out_ - buf));
        }
        return code_with_room(c);
    }

    // Plain text, as it stands.
    result text(const char *s, size_t n) noexcept {
        if (n > static_cast<size_t>(limit_ - out_)) return result::too_long;
        std::memcpy(out_, s, n);
        out_ += n;
        return result::printed;
    }

    // Plain text from `at` up to the next '%' or `end`, which it returns.
    // Null when the text does not fit.
    const char *plain(const char *at, const char *end) noexcept {
        if constexpr (std::endian::native == std::endian::little) {
            // Eight bytes at a time where both sides have them: copying
            // all eight is safe, only those before a '%' are taken.
            while (end - at >= 8 && limit_ - out_ >= 8) {
                uint64_t word;
                std::memcpy(&word, at, 8);
                std::memcpy(out_, &word, 8);
                const uint64_t marks = byte_marks(word, '%');
                if (marks != 0) {
                    const unsigned k = static_cast<unsigned>(std::countr_zero(marks)) / 8;
                    out_ += k;
                    return at + k;
                }
                out_ += 8;
                at += 8;
            }
        }
        for (; at < end && *at != '%'; ++at) {
            if (out_ == limit_) return nullptr;
            *out_++ = *at;
        }
        return at;
    }

    char *out() const noexcept { return out_; }
    // Room for characters behind out(), the end mark not counted.
    size_t room_left() const noexcept { return static_cast<size_t>(limit_ - out_); }
    void advance(size_t n) noexcept { out_ += n; }

private:
    enum class time_locale : uint8_t { unknown, c, other };

    static constexpr uint8_t no_pair = 0xff;

    printer(char *out, char *limit, const struct tm &local, bool four_digit_year, time_locale locale) noexcept
        : out_(out), limit_(limit), tm_(local), four_digit_year_(four_digit_year), locale_(locale) {}

    // The code with room for the longest text.
    result code_with_room(char c) noexcept {
        switch (c) {
        case 'Y':
            if (!four_digit_year_) return result::not_mine;
            pair(static_cast<unsigned>(tm_.tm_year + 1900) / 100);
            return pair(static_cast<unsigned>(tm_.tm_year + 1900) % 100);
        case 'y': return four_digit_year_ ? pair(static_cast<unsigned>(tm_.tm_year + 1900) % 100) : result::not_mine;
        case 'C': return four_digit_year_ ? pair(static_cast<unsigned>(tm_.tm_year + 1900) / 100) : result::not_mine;
        case 'm': return pair(static_cast<unsigned>(tm_.tm_mon + 1));
        case 'd': return pair(static_cast<unsigned>(tm_.tm_mday));
        case 'e': return blank_padded(static_cast<unsigned>(tm_.tm_mday));
        case 'H': return pair(static_cast<unsigned>(tm_.tm_hour));
        case 'k': return blank_padded(static_cast<unsigned>(tm_.tm_hour));
        case 'I': return pair(hour12());
        case 'l': return blank_padded(hour12());
        case 'M': return pair(static_cast<unsigned>(tm_.tm_min));
        case 'S': return pair(static_cast<unsigned>(tm_.tm_sec));
        case 'j': {
            const unsigned day = static_cast<unsigned>(tm_.tm_yday + 1);
            *out_++ = static_cast<char>('0' + day / 100);
            return pair(day % 100);
        }
        case 'u': return character(static_cast<char>('0' + (tm_.tm_wday + 6) % 7 + 1));
        case 'w': return character(static_cast<char>('0' + tm_.tm_wday));
        case 'n': return character('\n');
        case 't': return character('\t');
        case '%': return character('%');
        case 'D': return composite("m/d/y");
        case 'F': return four_digit_year_ ? composite("Y-m-d") : result::not_mine;
        case 'T': return composite("H:M:S");
        case 'R': return composite("H:M");
        default: break;
        }
        if (!c_locale()) return result::not_mine;
        switch (c) {
        case 'a': return name(day_names[tm_.tm_wday], 3);
        case 'A': return name(day_names[tm_.tm_wday], std::strlen(day_names[tm_.tm_wday]));
        case 'b':
        case 'h': return name(month_names[tm_.tm_mon], 3);
        case 'B': return name(month_names[tm_.tm_mon], std::strlen(month_names[tm_.tm_mon]));
        case 'p': return name(tm_.tm_hour > 11 ? "PM" : "AM", 2);
        case 'r': return composite("I:M:S p");
        case 'c': return four_digit_year_ ? composite("a b e H:M:S Y") : result::not_mine;
        case 'x': return composite("m/d/y");
        case 'X': return composite("H:M:S");
        default: return result::not_mine;
        }
    }

    unsigned hour12() const noexcept {
        unsigned h = static_cast<unsigned>(tm_.tm_hour) % 12;
        return h == 0 ? 12 : h;
    }

    // The names are the C locale's only for the fields localtime_r gives.
    bool c_locale() noexcept {
        if (locale_ == time_locale::unknown) {
            const bool fields = tm_.tm_mon >= 0 && tm_.tm_mon < 12 && tm_.tm_wday >= 0 && tm_.tm_wday < 7;
            locale_ = fields && time_locale_is_c() ? time_locale::c : time_locale::other;
        }
        return locale_ == time_locale::c;
    }

    // The writers below have room: code() made sure of it.
    result pair(unsigned v) noexcept {
        std::memcpy(out_, &digit_pairs[2 * (v % 100)], 2);
        out_ += 2;
        return result::printed;
    }
    // Two characters, a blank before a single digit.
    result blank_padded(unsigned v) noexcept {
        pair(v);
        if (v < 10) out_[-2] = ' ';
        return result::printed;
    }
    result character(char c) noexcept {
        *out_++ = c;
        return result::printed;
    }
    result name(const char *s, size_t n) noexcept {
        std::memcpy(out_, s, n);
        out_ += n;
        return result::printed;
    }

    // A code made of others: letters are codes, anything else is itself.
    // A part that is not this printer's leaves nothing of the code behind.
    result composite(const char *form) noexcept {
        char *const start = out_;
        for (const char *p = form; *p != '\0'; ++p) {
            result r = is_ascii_letter(*p) ? code_with_room(*p) : character(*p);
            if (r != result::printed) {
                out_ = start;
                return r;
            }
        }
        return result::printed;
    }

    char *out_;
    char *const limit_;
    const struct tm &tm_;
    const bool four_digit_year_;
    time_locale locale_ = time_locale::unknown;
    uint8_t pairs_[8] = {no_pair, no_pair, no_pair, no_pair, no_pair, no_pair, no_pair, no_pair};
};

// Where quick_format finds each quick code's value: "%Y" first, the only
// one four digits wide.
constexpr std::array<uint8_t, 256> quick_code_index = [] {
    std::array<uint8_t, 256> t{};
    const char order[] = "YymdHMS";
    for (uint8_t i = 0; i < 7; ++i) t[static_cast<unsigned char>(order[i])] = i;
    return t;
}();

// Formats the raw text as strftime would when its only '%' are the quick
// codes recorded during the walk, which print fixed-width digits in every
// locale: the common file name, with no search for its codes. Returns
// false when the text needs the general path after all (the year has
// other than four digits). Otherwise *result is strftime's result: the
// length, or 0 when the text does not fit into size bytes.
bool quick_format(char *dst, size_t size, const char *raw, size_t n, const size_t *at, const char *code,
                  size_t codes, const struct tm &local, size_t *result) noexcept {
    // tm_year may be as large as INT_MAX: the test comes before the sum.
    if (local.tm_year < 1000 - 1900 || local.tm_year > 9999 - 1900) return false;
    const int year = local.tm_year + 1900;
    const size_t length = n + (codes ? static_cast<size_t>(std::count(code, code + codes, 'Y')) * 2 : 0);
    if (length >= size) {
        *result = 0;
        return true;
    }
    // Each code's text, its digits first in four bytes, and its width. One
    // loop, no branch that depends on which code comes: pieces of up to
    // eight bytes and the texts are written whole, as long as the result
    // has room for them, and what they write past their own end the next
    // piece or text writes over.
    char texts[7][4];
    put_fixed_digits(texts[0], static_cast<unsigned>(year), 4);
    put_fixed_digits(texts[1], static_cast<unsigned>(year % 100), 2);
    put_fixed_digits(texts[2], static_cast<unsigned>(local.tm_mon + 1), 2);
    put_fixed_digits(texts[3], static_cast<unsigned>(local.tm_mday), 2);
    put_fixed_digits(texts[4], static_cast<unsigned>(local.tm_hour), 2);
    put_fixed_digits(texts[5], static_cast<unsigned>(local.tm_min), 2);
    put_fixed_digits(texts[6], static_cast<unsigned>(local.tm_sec), 2);
    char *out = dst;
    char *const end = dst + length;
    size_t from = 0;
    for (size_t i = 0; i < codes; ++i) {
        // The raw text read here ends before dst + length does, inside
        // the scratch buffer: the result is at least as long.
        const size_t piece = at[i] - from;
        if (piece <= 8 && end - out >= 8)
            std::memcpy(out, raw + from, 8);
        else
            copy_small(out, raw + from, piece);
        out += piece;
        const unsigned k = quick_code_index[static_cast<unsigned char>(code[i])];
        const size_t width = k == 0 ? 4 : 2;
        // A text of four always has room for four.
        if (end - out >= 4)
            std::memcpy(out, texts[k], 4);
        else
            std::memcpy(out, texts[k], 2);
        out += width;
        from = at[i] + 2;
    }
    copy_small(out, raw + from, n - from);
    out += n - from;
    *out = '\0';
    *result = length;
    return true;
}

// Every raw text that the quick path does not print.
[[gnu::noinline]] size_t format_general(char *dst, size_t size, char *raw, size_t n, const struct tm &local) noexcept {
    raw[n] = '\0';
    if (size == 0) return 0;
    // strftime's result stays below size: at most size - 1 characters.
    printer p(dst, dst + size - 1, local);
    const char *at = raw;
    const char *const end = raw + n;
    for (;;) {
        at = p.plain(at, end);
        if (at == nullptr) return 0;
        if (at == end) break;
        const char c = at[1];
        // A flag, a width, an E or O form, or a '%' at the end: strftime
        // reads those over the whole text.
        if ((!is_ascii_letter(c) && c != '%') || c == 'E' || c == 'O') return strftime_whole(dst, size, raw, local);
        switch (p.code(c)) {
        case printer::result::printed: break;
        case printer::result::too_long: return 0;
        case printer::result::not_mine: {
            // One code through strftime on its own gives the text it gives
            // within the whole. Empty or too long: the whole text decides.
            const char format[] = {'%', c, '\0'};
            size_t k = strftime_whole(p.out(), p.room_left() + 1, format, local);
            if (k == 0) return strftime_whole(dst, size, raw, local);
            p.advance(k);
            break;
        }
        }
        at += 2;
    }
    const size_t length = static_cast<size_t>(p.out() - dst);
    // An empty text is strftime's 0 too.
    if (length == 0) return 0;
    dst[length] = '\0';
    return length;
}

}  // namespace

size_t format_time(char *dst, size_t size, char *raw, size_t n, const struct tm &local,
                   const quick_codes *quick) noexcept {
    size_t quick_result;
    if (quick != nullptr && quick_format(dst, size, raw, n, quick->at, quick->code, quick->count, local, &quick_result))
        return quick_result;
    return format_general(dst, size, raw, n, local);
}

}  // namespace fn
