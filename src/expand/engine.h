// The expansion engine's internal interface: the per-call expansion object,
// its output discipline, and the handlers of the modifier families.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formatname.h"

namespace fn {

// The PTZ records of the status cache groups "PTZ_PRESET_IS%u" and
// "PTZ_POSITION_IS%u".
struct ptz_preset_record {
    char preset_name[96];
    int32_t preset_nbr;
};

struct ptz_position_record {
    float pan_deg;
    float tilt_deg;
    float zoom_mag;
    uint32_t zoom_terno;
};

// What one expansion call keeps for its modifiers. Nothing in it outlives
// the call; a nested call (dynamic text) has its own.
struct expansion_state {
    bool preset_cached = false;
    bool position_cached = false;
    ptz_preset_record preset_cache;
    ptz_position_record position_cache;

    bool sensor_data_read = false;
    bool sensor_limits_read = false;
    bool optics_read = false;
    sensor_data_record sensor_data;
    sensor_limits_record sensor_limits;
    optics_record optics;
};

// One expansion call: the caller's destination, the raw text growing in the
// scratch buffer, the context, the time and the modifiers' state.
//
// The raw text stays below size - 1: the byte at size - 1 is the end mark,
// so the raw text is at most size - 2 characters long.
class expansion {
public:
    expansion(char *dst, size_t size, char *scratch, formatname_context *ctx,
              const struct timeval *when) noexcept
        : dst_(dst), size_(size), raw_(scratch), ctx_(ctx), when_(when) {}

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
        // A '%' in a piece is a time code for strftime too.
        if (quick_ && std::memchr(s, '%', n) != nullptr) quick_ = false;
        std::memcpy(raw_ + pos_, s, n);
        pos_ += n;
        return true;
    }
    bool append(const char *s) noexcept { return append(s, std::strlen(s)); }

    // Prints a piece of exactly n characters with fmt: the format's width
    // fills a shorter text, a longer one is cut to its first n characters.
    // The fits test comes first; false means nothing was printed.
    bool append_fixed(size_t n, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));

    // The same for a decimal number printed as "%0<n>d" (pad '0') or
    // "%<n>d" (pad ' ') would print it, without going through printf: the
    // fixed-width numbers of file names are on every expansion's path.
    bool append_decimal(size_t n, int64_t value, char pad) noexcept;

    // Prints fmt into a temporary of cap bytes (so at most cap - 1
    // characters) and appends the text when it fits.
    bool append_bounded(size_t cap, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));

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
    expansion_state &state() noexcept { return state_; }
    size_t size() const noexcept { return size_; }
    size_t length() const noexcept { return pos_; }
    const char *raw() const noexcept { return raw_; }

private:
    friend int run(expansion &, const char *, const char *) noexcept;

    char *dst_;
    size_t size_;
    char *raw_;
    size_t pos_ = 0;
    formatname_context *ctx_;
    const struct timeval *when_;
    bool time_out_of_range_ = false;
    expansion_state state_;

    // The plain numeric time codes ("%Y", "%m", "%d", "%H", "%M", "%S",
    // "%y") that the template put into the raw text, by position, so the
    // final stage can print them without strftime. Any other '%' in the raw
    // text (another code, or one that came with a piece) clears quick_ and
    // sends the whole text through strftime. Number pieces never hold one.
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

// The usual ending of a handler: the piece fits and is appended, or the
// overflow stop.
inline step put(expansion &x, const char *s, size_t n, size_t consumed) noexcept {
    return {consumed, x.append(s, n)};
}
inline step put(expansion &x, const char *s, size_t consumed) noexcept {
    return put(x, s, std::strlen(s), consumed);
}

// Modifier families, one source file each.
namespace context_fields {
step e(expansion &, const char *) noexcept;
step f(expansion &, const char *) noexcept;
step N(expansion &, const char *) noexcept;
step t(expansion &, const char *) noexcept;
step u(expansion &, const char *) noexcept;
step w(expansion &, const char *) noexcept;
step s(expansion &, const char *) noexcept;
step S(expansion &, const char *) noexcept;
step v(expansion &, const char *) noexcept;
step V(expansion &, const char *) noexcept;
step c(expansion &, const char *) noexcept;
step r(expansion &, const char *) noexcept;
step R(expansion &, const char *) noexcept;
step b(expansion &, const char *) noexcept;
step B(expansion &, const char *) noexcept;
}  // namespace context_fields

namespace event_description {
step E(expansion &, const char *) noexcept;
}

namespace network {
step i(expansion &, const char *) noexcept;
step m(expansion &, const char *) noexcept;
step M(expansion &, const char *) noexcept;
step n(expansion &, const char *) noexcept;
}  // namespace network

namespace ptz {
step p(expansion &, const char *) noexcept;
step P(expansion &, const char *) noexcept;
step x(expansion &, const char *) noexcept;
step y(expansion &, const char *) noexcept;
step z(expansion &, const char *) noexcept;
step Z(expansion &, const char *) noexcept;
}  // namespace ptz

namespace environment {
step T(expansion &, const char *) noexcept;
step J(expansion &, const char *) noexcept;
step U(expansion &, const char *) noexcept;
step d(expansion &, const char *) noexcept;
}  // namespace environment

namespace dynamic_text {
step D(expansion &, const char *) noexcept;
step X(expansion &, const char *) noexcept;
}  // namespace dynamic_text

namespace sensors {
step a(expansion &, const char *) noexcept;
step g(expansion &, const char *) noexcept;
step G(expansion &, const char *) noexcept;
step h(expansion &, const char *) noexcept;
step l(expansion &, const char *) noexcept;
}  // namespace sensors

// Prints as vsnprintf does into buf of cap bytes and returns the number of
// characters stored: the printed length when it is below cap, else cap - 1;
// 0 when cap is 0. A failing print also gives cap - 1.
int bounded_print(char *buf, size_t cap, const char *fmt, ...) noexcept __attribute__((format(printf, 3, 4)));

// The event time in 64 bits, whatever width time_t has in this build: the
// time of a file name, or of a caller's struct timeval of either width.
struct event_time {
    int64_t seconds;
    int64_t microseconds;
};

// formatstring_full() with the time as this build's struct timeval (null
// for none), for nested expansions; time_out_of_range as in expansion.
int expand_timeval(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                   const struct timeval *when, const char *keep, bool time_out_of_range) noexcept;

// formatstring_full() with a 64-bit time (null for none). A time that this
// build's time_t cannot hold is never cut: a negative one counts as
// negative, a later one as a failed local time conversion.
int expand_at(char *dst, size_t size, const char *tmpl, formatname_context *ctx, const event_time *when,
              const char *keep) noexcept;

}  // namespace fn
