// The one-pass expansion engine: the walk over the template, the time codes
// it computes itself, the dispatch of '#' modifiers and the final time
// formatting.
#include "expand/engine.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fn {

namespace {

struct entry {
    handler fn;
    // The modifier reads or fills the context. Without one the call ends
    // with an empty result instead of running the handler.
    bool reads_context;
};

constexpr std::array<entry, 256> make_dispatch() {
    std::array<entry, 256> t{};
    auto set = [&t](char c, handler fn, bool reads_context) {
        t[static_cast<unsigned char>(c)] = entry{fn, reads_context};
    };
    // Event and host data of the context.
    set('e', context_fields::e, true);
    set('f', context_fields::f, true);
    set('N', context_fields::N, true);
    set('t', context_fields::t, true);
    set('u', context_fields::u, true);
    set('w', context_fields::w, true);
    set('s', context_fields::s, true);
    set('S', context_fields::S, true);
    set('v', context_fields::v, true);
    set('V', context_fields::V, true);
    set('c', context_fields::c, true);
    set('r', context_fields::r, true);
    set('R', context_fields::R, true);
    set('b', context_fields::b, true);
    set('B', context_fields::B, true);
    // The description of what fired the event.
    set('E', event_description::E, true);
    // Network identity, cached in the context.
    set('i', network::i, true);
    set('m', network::m, true);
    set('M', network::M, true);
    set('n', network::n, true);
    // PTZ head of the event's video source.
    set('p', ptz::p, true);
    set('P', ptz::P, true);
    set('x', ptz::x, true);
    set('y', ptz::y, true);
    set('z', ptz::z, true);
    set('Z', ptz::Z, true);
    // Temperatures, fans, day/night.
    set('T', environment::T, false);
    set('J', environment::J, false);
    set('U', environment::U, false);
    set('d', environment::d, true);
    // Dynamic text and MQTT.
    set('D', dynamic_text::D, true);
    set('X', dynamic_text::X, false);
    // Image sensor and optics.
    set('a', sensors::a, false);
    set('g', sensors::g, false);
    set('G', sensors::G, false);
    set('h', sensors::h, false);
    set('l', sensors::l, false);
    return t;
}

constexpr std::array<entry, 256> dispatch = make_dispatch();

// The microseconds of the event time, or 0 without one.
long microseconds(const struct timeval *when) noexcept {
    return when ? static_cast<long>(when->tv_usec) : 0;
}

bool is_kept(const char *keep, char c) noexcept {
    return keep && std::strchr(keep, c) != nullptr;
}

}  // namespace

bool expansion::append_fixed(size_t n, const char *fmt, ...) noexcept {
    if (!fits(n)) return false;
    // fits(n) leaves n + 1 bytes behind the raw text: room for the piece
    // and vsnprintf's NUL.
    va_list ap;
    va_start(ap, fmt);
    int k = std::vsnprintf(raw_ + pos_, n + 1, fmt, ap);
    va_end(ap);
    if (k > 0) pos_ += std::min(static_cast<size_t>(k), n);
    return true;
}

bool expansion::append_bounded(size_t cap, const char *fmt, ...) noexcept {
    if (cap == 0) return true;
    // Print straight behind the raw text; what lies past the output
    // position is scratch, so a text that turns out not to fit harms
    // nothing.
    size_t room = size_ - pos_;
    va_list ap;
    va_start(ap, fmt);
    int k = std::vsnprintf(raw_ + pos_, std::min(cap, room), fmt, ap);
    va_end(ap);
    size_t n = k < 0 ? cap - 1 : std::min(static_cast<size_t>(k), cap - 1);
    if (n == 0) return true;
    if (!fits(n)) return false;
    pos_ += n;
    return true;
}

int bounded_print(char *buf, size_t cap, const char *fmt, ...) noexcept {
    if (cap == 0 || buf == nullptr) return 0;
    va_list ap;
    va_start(ap, fmt);
    int k = std::vsnprintf(buf, cap, fmt, ap);
    va_end(ap);
    if (k < 0 || static_cast<size_t>(k) >= cap) return static_cast<int>(cap - 1);
    return k;
}

namespace {

// Copies the raw text unformatted into dst; dst has size bytes and the raw
// text is at most size - 2 characters.
void copy_raw(char *dst, const char *raw, size_t n) noexcept {
    std::memmove(dst, raw, n);
    dst[n] = '\0';
}

}  // namespace

// Walks the template into the raw text and formats the time. Returns the
// call's result and leaves dst written as the result table says.
int run(expansion &x, const char *tmpl, const char *keep) noexcept {
    const char *at = tmpl;
    bool stopped = false;
    for (;;) {
        const char c = *at;
        if (c == '\0') break;
        if (c == '%') {
            const char c2 = at[1];
            if (c2 == '\0') break;  // a lone '%' at the end is dropped
            bool ok;
            if (c2 == 't') {
                ok = x.append("%%t", 3);
            } else if (c2 == 'v') {
                ok = x.append_fixed(3, "%03ld", microseconds(x.when_) / 1000);
            } else if (c2 == 'f') {
                ok = x.append_fixed(2, "%02ld", microseconds(x.when_) / 10000);
            } else {
                ok = x.append(at, 2);
            }
            if (!ok) {
                stopped = true;
                break;
            }
            at += 2;
        } else if (c == '#') {
            const char c1 = at[1];
            if (c1 == '\0') break;  // a lone '#' at the end is dropped
            if (is_kept(keep, c1)) {
                if (!x.append(at, 2)) {
                    stopped = true;
                    break;
                }
                at += 2;
                continue;
            }
            if (c1 == '#') {
                if (!x.append("#", 1)) {
                    stopped = true;
                    break;
                }
                at += 2;
                continue;
            }
            const entry &e = dispatch[static_cast<unsigned char>(c1)];
            if (e.fn == nullptr) {
                if (!x.append(at, 2)) {
                    stopped = true;
                    break;
                }
                at += 2;
                continue;
            }
            if (e.reads_context && x.ctx_ == nullptr) {
                x.dst_[0] = '\0';
                return 0;
            }
            step s = e.fn(x, at);
            if (!s.go_on) {
                stopped = true;
                break;
            }
            at += s.consumed;
        } else {
            // A run of ordinary characters, each its own piece: as many as
            // fit are appended, and the first that does not fit stops.
            size_t run_length = std::strcspn(at, "#%");
            size_t room = x.size_ - 2 - x.pos_;
            size_t n = std::min(run_length, room);
            std::memcpy(x.raw_ + x.pos_, at, n);
            x.pos_ += n;
            if (n < run_length) {
                stopped = true;
                break;
            }
            at += n;
        }
    }

    if (stopped) {
        copy_raw(x.dst_, x.raw_, x.pos_);
        return 0;
    }
    if (x.when_ == nullptr) {
        copy_raw(x.dst_, x.raw_, x.pos_);
        return static_cast<int>(x.pos_);
    }
    tzset();
    if (x.when_->tv_sec <= 0) {
        x.dst_[0] = ' ';
        x.dst_[1] = '\0';
        return 1;
    }
    struct tm local;
    time_t seconds = x.when_->tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    x.raw_[x.pos_] = '\0';
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    size_t n = std::strftime(x.dst_, x.size_, x.raw_, &local);
#pragma GCC diagnostic pop
    if (n == 0) {
        copy_raw(x.dst_, x.raw_, x.pos_);
        return 0;
    }
    return static_cast<int>(n);
}

}  // namespace fn

extern "C" {

int formatstring_full(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                      const struct timeval *when, const char *keep) noexcept {
    if (dst == nullptr || size == 0) return 0;
    char *scratch = static_cast<char *>(std::malloc(size));
    if (scratch == nullptr) return 0;
    int result = 0;
    if (size == 1 || tmpl == nullptr) {
        dst[0] = '\0';
    } else {
        fn::expansion x(dst, size, scratch, ctx, when);
        result = fn::run(x, tmpl, keep);
    }
    std::free(scratch);
    return result;
}

int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                 const struct timeval *when) noexcept {
    return formatstring_full(dst, size, tmpl, ctx, when, nullptr);
}

int formatname(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
               const char *file_name) noexcept {
    if (ctx == nullptr || file_name == nullptr) {
        if (dst != nullptr && size > 0) dst[0] = '\0';
        return 0;
    }
    ctx->file_name = file_name;
    long seconds = 0;
    long micros = 0;
    if (file_name[0] != '\0') {
        const char *slash = std::strrchr(file_name, '/');
        const char *last = slash ? slash + 1 : file_name;
        ignored = std::sscanf(last, "%ld:%ld", &seconds, &micros);
    }
    struct timeval when;
    when.tv_sec = seconds;
    when.tv_usec = micros;
    return formatstring(dst, size, tmpl, ctx, &when);
}

}  // extern "C"

extern "C" {
int ignored = 0;
}
