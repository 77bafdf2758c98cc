// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Whether a template's name lands: the template's own text and what each
// code can give (the rows' can_hold and from_outside) against the file
// system profile, and the sizes of the name against the destination and
// the file systems' limits.
#include "check/landing.h"

#include <cstdlib>
#include <cstring>

#include "check/check.h"
#include "expand/engine.h"
#include "expand/families.h"
#include "expand/name_rules.h"
#include "utf8.h"

namespace fn {

namespace {

// What a '%' code can give, from the row of its conversion. The forms
// strftime knows beyond the rows give what their like does; the E and O
// forms are the locale's, which may write letters beyond ASCII.
holds time_code_holds(const char *at) noexcept {
    const time_code code = read_time_code(at);
    if (code.form != time_code::whole) return holds::none;
    holds h = holds::none;
    switch (code.conversion) {
        case 'n': h = holds::control; break;
        case 'x': h = holds::slash | holds::non_ascii; break;
        case 'P': h = holds::non_ascii; break;
        default: {
            const char name[3] = {'%', code.conversion, '\0'};
            const size_t i = row_of(name);
            if (i < all_rows.size()) h = all_rows[i].can_hold;
        }
    }
    if (code.alternative != '\0') h = h | holds::non_ascii;
    return h;
}

const modifier_row *row_of_description(const formatname_description *d) noexcept {
    if (d == nullptr) return nullptr;
    for (const modifier_row &r : all_rows)
        if (&r.description == d) return &r;
    return nullptr;
}

class landing {
public:
    landing(const landing_request &r, landing_sink sink, void *arg) noexcept : r_(r), sink_(sink), arg_(arg) {}

    bool run(bool measure_text) noexcept {
        const bool path = std::memchr(r_.tmpl, '/', r_.length) != nullptr;
        size_t part_start = 0;   // template offset where the current part starts
        size_t part_bytes = 0;   // bytes of the template's own text in it
        size_t part_units = 0;
        size_t whole = 0;        // bytes of the template's own text so far
        bool part_reported = false, fit_reported = false, name_reported = false;
        bool part_codes = false;  // the part holds a code
        const size_t room = r_.destination_size >= 2 ? r_.destination_size - 2 : 0;

        for (size_t k = 0; k < r_.element_count && ok_; ++k) {
            const formatname_element &e = r_.elements[k];
            const size_t at = e.span.position, n = e.span.length;
            if (e.kind != FORMATNAME_ELEMENT_TEXT) {
                code(e, path);
                part_codes = true;
                continue;
            }
            for (size_t i = at; i < at + n && ok_; ++i) {
                const auto c = static_cast<unsigned char>(r_.tmpl[i]);
                if (c == '/') {
                    end_of_part(part_start, i, part_codes);
                    part_start = i + 1;
                    part_bytes = part_units = 0;
                    part_reported = part_codes = false;
                    ++whole;
                    continue;
                }
                if (is_control(c)) run_of(i, at + n, FORMATNAME_FINDING_CONTROL_CHARACTER, is_control);
                else if (portable() && is_refused_by_portable(c))
                    run_of(i, at + n, FORMATNAME_FINDING_REFUSED_CHARACTER, is_refused_by_portable);
                ++part_bytes;
                ++whole;
                if (measure_text) {
                    const size_t len = utf8::sequence_length(reinterpret_cast<const unsigned char *>(r_.tmpl + i),
                                                             r_.length - i);
                    // A character counts where its first byte is.
                    if (len != 1 && len != 0) {
                        part_bytes += len - 1;
                        whole += len - 1;
                        i += len - 1;
                    }
                    part_units += utf8::utf16_units(len);
                    const bool long_part =
                        part_bytes > longest_part || (portable() && part_units > longest_part);
                    if (long_part && !part_reported) {
                        part_reported = true;
                        add(FORMATNAME_FINDING_PART_TOO_LONG, part_start, part_length(part_start), nullptr);
                    }
                    if (whole > room && !fit_reported) {
                        fit_reported = true;
                        add(FORMATNAME_FINDING_DOES_NOT_FIT, at, n, nullptr);
                    }
                    if (whole > longest_name && !name_reported) {
                        name_reported = true;
                        add(FORMATNAME_FINDING_NAME_TOO_LONG, at, n, nullptr);
                    }
                }
            }
        }
        if (ok_) end_of_part(part_start, r_.length, part_codes);
        return ok_;
    }

private:
    bool portable() const noexcept { return r_.profile == FORMATNAME_PROFILE_PORTABLE; }

    void add(int kind, size_t position, size_t length, const formatname_description *d) noexcept {
        if (ok_) ok_ = sink_(arg_, landing_finding{kind, position, length, d});
    }

    // One finding for a run of like bytes from i on, within the element
    // that ends at end; i moves to the run's last byte.
    template <typename Like>
    void run_of(size_t &i, size_t end, int kind, Like like) noexcept {
        size_t j = i + 1;
        while (j < end && like(static_cast<unsigned char>(r_.tmpl[j]))) ++j;
        add(kind, i, j - i, nullptr);
        i = j - 1;
    }

    // The bytes of the template up to the next '/' or its end.
    size_t part_length(size_t from) const noexcept {
        const void *slash = std::memchr(r_.tmpl + from, '/', r_.length - from);
        return (slash != nullptr ? static_cast<const char *>(slash) - r_.tmpl : static_cast<ptrdiff_t>(r_.length)) -
               static_cast<ptrdiff_t>(from);
    }

    // A part of the template's own text alone: "." or "..", and for the
    // portable profile a device name or a dot or blank at its end.
    void end_of_part(size_t from, size_t to, bool codes) noexcept {
        const size_t n = to - from;
        const char *p = r_.tmpl + from;
        if (codes) {
            // The text before the part's first code still names a device.
            if (!portable()) return;
        }
        if (!codes && ((n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.'))) {
            add(FORMATNAME_FINDING_DOT_PART, from, n, nullptr);
            return;
        }
        if (!portable() || n == 0) return;
        if (!codes && (p[n - 1] == '.' || p[n - 1] == ' ')) add(FORMATNAME_FINDING_PART_END, to - 1, 1, nullptr);
        size_t stem = 0;
        while (stem < n && p[stem] != '.' && p[stem] != '%' && p[stem] != '#') ++stem;
        // The stem is the template's own only when it ends at a dot or at
        // the part's end.
        const bool own_stem = stem == n || p[stem] == '.';
        if (own_stem && is_reserved_name(p, stem)) add(FORMATNAME_FINDING_RESERVED_NAME, from, stem, nullptr);
    }

    // A '%' code or a '#' modifier: what its output can hold.
    void code(const formatname_element &e, bool path) noexcept {
        if (e.kept) return;
        const char *at = r_.tmpl + e.span.position;
        holds h = holds::none;
        bool outside = false;
        if (e.kind == FORMATNAME_ELEMENT_TIME_CODE) {
            h = time_code_holds(at);
        } else {
            const element read = read_element(at, r_.keep);
            if (read.form != shape::whole) return;
            const modifier_row *row = row_of_description(e.description);
            if (row == nullptr) return;
            h = row->can_hold;
            outside = row->from_outside;
        }
        const size_t pos = e.span.position, n = e.span.length;
        // A free text may hold anything and mostly holds a plain word: the
        // rules make it safe where it comes from outside.
        if (h == any_text) {
            if (outside && path) add(FORMATNAME_FINDING_OUTSIDE_VALUE, pos, n, e.description);
            return;
        }
        if (has(h, holds::slash)) add(FORMATNAME_FINDING_MAKES_FOLDERS, pos, n, e.description);
        if (has(h, holds::control)) add(FORMATNAME_FINDING_CONTROL_CHARACTER, pos, n, e.description);
        if (portable() && (has(h, holds::colon) || has(h, holds::reserved)))
            add(FORMATNAME_FINDING_REFUSED_CHARACTER, pos, n, e.description);
        if (outside && path) add(FORMATNAME_FINDING_OUTSIDE_VALUE, pos, n, e.description);
    }

    const landing_request &r_;
    landing_sink sink_;
    void *arg_;
    bool ok_ = true;
};

// The longest part of a name, in bytes and in UTF-16 units.
struct part_sizes {
    size_t bytes = 0;
    size_t units = 0;
};
part_sizes longest_parts(const char *s, size_t n) noexcept {
    part_sizes most;
    size_t from = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && s[i] != '/') continue;
        const size_t bytes = i - from;
        if (bytes > most.bytes) most.bytes = bytes;
        const size_t units = utf8::utf16_length(reinterpret_cast<const unsigned char *>(s + from), bytes);
        if (units > most.units) most.units = units;
        from = i + 1;
    }
    return most;
}

// Expands the template up to the end of element k (exclusive: elements
// 0..k-1) into size bytes; the result and the text it left.
struct prefix_expansion {
    char *text = nullptr;
    int result = 0;
    ~prefix_expansion() { std::free(text); }
};

class prefixes {
public:
    prefixes(const landing_request &r, formatname_context *ctx, const formatname_instant *when) noexcept
        : r_(r), ctx_(ctx) {
        if (when != nullptr) {
            when_ = event_time{when->seconds, when->microseconds};
        } else {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            when_ = event_time{static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec / 1000)};
        }
        copy_ = static_cast<char *>(std::malloc(r.length + 1));
    }
    ~prefixes() { std::free(copy_); }
    bool valid() const noexcept { return copy_ != nullptr; }

    // The template's first k elements, expanded into size bytes; raw: with
    // no time, so that the text is the pieces as the elements gave them.
    bool expand(size_t k, size_t size, prefix_expansion &out, bool raw = false) noexcept {
        const size_t end = k == 0 ? 0 : r_.elements[k - 1].span.position + r_.elements[k - 1].span.length;
        std::memcpy(copy_, r_.tmpl, end);
        copy_[end] = '\0';
        std::free(out.text);
        out.text = static_cast<char *>(std::malloc(size));
        if (out.text == nullptr) return false;
        out.text[0] = '\0';
        out.result = expand_at(out.text, size, copy_, ctx_, raw ? nullptr : &when_, r_.keep);
        return true;
    }

    // The first k (1 to element_count) for which bad(the first k elements)
    // holds, or 0: bad only grows with k.
    template <typename Bad>
    size_t first(Bad bad) noexcept {
        size_t lo = 1, hi = r_.element_count, found = 0;
        while (lo <= hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const int b = bad(mid);
            if (b < 0) return 0;
            if (b > 0) {
                found = mid;
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return found;
    }

private:
    const landing_request &r_;
    formatname_context *ctx_;
    event_time when_{};
    char *copy_ = nullptr;
};

}  // namespace

bool find_landing(const landing_request &r, bool measure_text, landing_sink sink, void *arg) noexcept {
    return landing(r, sink, arg).run(measure_text);
}

bool find_preview_landing(const landing_request &r, formatname_context *ctx, const formatname_instant *when,
                          const char *preview, size_t preview_length, bool complete, landing_sink sink,
                          void *arg) noexcept {
    if (r.element_count == 0) return true;
    const bool portable = r.profile == FORMATNAME_PROFILE_PORTABLE;
    auto too_long = [portable](const char *s, size_t n) {
        const part_sizes p = longest_parts(s, n);
        return p.bytes > longest_part || (portable && p.units > longest_part);
    };
    const bool part_long = too_long(preview, preview_length);
    const bool name_long = preview_length > longest_name;
    // The large room the explanation of old gives a preview: there a
    // template that gives 0 in the destination gives its whole name.
    const size_t large = (size_t{1} << 20) + 4 * r.length;
    prefixes p(r, ctx, when);
    if (!p.valid()) return false;
    prefix_expansion e;
    auto element_at = [&r](size_t k) -> const formatname_element & { return r.elements[k - 1]; };
    auto report = [&](int kind, size_t k) {
        const formatname_element &el = element_at(k);
        return sink(arg, landing_finding{kind, el.span.position, el.span.length, el.description});
    };
    if (!complete && r.destination_size < large) {
        // A 0 that more room turns into a name: the name does not fit.
        if (!p.expand(r.element_count, large, e)) return false;
        if (e.result > 0) {
            const size_t k = p.first([&](size_t n) -> int {
                if (!p.expand(n, r.destination_size, e)) return -1;
                if (e.result > 0) return 0;
                if (!p.expand(n, large, e)) return -1;
                return e.result > 0 ? 1 : 0;
            });
            if (k != 0 && !report(FORMATNAME_FINDING_DOES_NOT_FIT, k)) return false;
        }
    }
    // What the free texts give now: a value of this camera's that holds a
    // slash, a control character or (portable) a refused character. Each
    // such element's piece is the raw text it adds; a template rarely
    // holds many, and no more than a few dozen are looked at.
    {
        size_t looked_at = 0;
        prefix_expansion before, after;
        for (size_t k = 1; k <= r.element_count && looked_at < 32; ++k) {
            const formatname_element &el = element_at(k);
            if (el.kind != FORMATNAME_ELEMENT_MODIFIER || el.kept) continue;
            const modifier_row *row = row_of_description(el.description);
            if (row == nullptr || row->can_hold != any_text) continue;
            ++looked_at;
            if (!p.expand(k - 1, large, before, true) || !p.expand(k, large, after, true)) return false;
            const size_t from = std::strlen(before.text), to = std::strlen(after.text);
            if (to <= from || std::strncmp(before.text, after.text, from) != 0) continue;
            bool slash = false, control = false, refused = false;
            for (size_t i = from; i < to; ++i) {
                const auto c = static_cast<unsigned char>(after.text[i]);
                slash |= c == '/';
                control |= is_control(c);
                refused |= portable && is_refused_by_portable(c);
            }
            if (slash && !report(FORMATNAME_FINDING_MAKES_FOLDERS, k)) return false;
            if (control && !report(FORMATNAME_FINDING_CONTROL_CHARACTER, k)) return false;
            if (refused && !report(FORMATNAME_FINDING_REFUSED_CHARACTER, k)) return false;
            // A piece that is a part of its own: "." or "..", and for the
            // portable profile a device name or a dot or blank at its end.
            const size_t at = el.span.position, end = at + el.span.length;
            const bool starts_part = at == 0 || r.tmpl[at - 1] == '/';
            const bool ends_part = end == r.length || r.tmpl[end] == '/';
            const char *piece = after.text + from;
            const size_t n = to - from;
            const bool dots = (n == 1 && piece[0] == '.') || (n == 2 && piece[0] == '.' && piece[1] == '.');
            if (starts_part && ends_part && dots && !report(FORMATNAME_FINDING_DOT_PART, k)) return false;
            if (portable && ends_part && !dots && (piece[n - 1] == '.' || piece[n - 1] == ' ') &&
                !report(FORMATNAME_FINDING_PART_END, k))
                return false;
            size_t stem = 0;
            while (stem < n && piece[stem] != '.') ++stem;
            const bool stem_alone = stem < n ? true : ends_part || r.tmpl[end] == '.';
            if (portable && starts_part && stem_alone && is_reserved_name(piece, stem) &&
                !report(FORMATNAME_FINDING_RESERVED_NAME, k))
                return false;
        }
    }
    if (part_long) {
        const size_t k = p.first([&](size_t n) -> int {
            if (!p.expand(n, r.destination_size, e)) return -1;
            return too_long(e.text, std::strlen(e.text)) ? 1 : 0;
        });
        if (k != 0 && !report(FORMATNAME_FINDING_PART_TOO_LONG, k)) return false;
    }
    if (name_long) {
        const size_t k = p.first([&](size_t n) -> int {
            if (!p.expand(n, r.destination_size, e)) return -1;
            return std::strlen(e.text) > longest_name ? 1 : 0;
        });
        if (k != 0 && !report(FORMATNAME_FINDING_NAME_TOO_LONG, k)) return false;
    }
    return true;
}

}  // namespace fn
