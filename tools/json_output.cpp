// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "json_output.h"

#include <cmath>
#include <cstring>

#include "utf8.h"

namespace json {

namespace {

// The library's own reading of UTF-8, so that a page counts as the
// explanation's spans do.
size_t utf8_sequence(const unsigned char *s, size_t n) { return fn::utf8::sequence_length(s, n); }

}  // namespace

void string(FILE *out, const char *text, size_t n) {
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    std::fputc('"', out);
    // The header has no step: single bytes advance by the ++i at the end, a valid multi-byte
    // sequence by its whole length and a continue, so that the ++i does not skip the byte after
    // it.
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            std::fputc('\\', out);
            std::fputc(c, out);
        } else if (c == '\n') {
            std::fputs("\\n", out);
        } else if (c == '\t') {
            std::fputs("\\t", out);
        } else if (c == '\r') {
            std::fputs("\\r", out);
        } else if (c < 0x20 || c == 0x7f) {
            std::fprintf(out, "\\u%04x", c);
        } else if (c >= 0x80) {
            // The count of bytes left goes along because the text need not end in a NUL.
            const size_t len = utf8_sequence(s + i, n - i);
            if (len == 0) {
                // Not a character: U+FFFD, one per byte, as a page counts
                // it; the bytes themselves go in a member of their own.
                std::fputs("\\ufffd", out);
            } else {
                std::fwrite(s + i, 1, len, out);
                i += len;
                continue;
            }
        } else {
            std::fputc(c, out);
        }
        ++i;
    }
    std::fputc('"', out);
}

void string(FILE *out, const char *s) { string(out, s, std::strlen(s)); }

bool is_utf8(const char *text, size_t n) {
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = utf8_sequence(s + i, n - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

void writer::text(const char *name, const char *s, size_t n) {
    member(name, s, n);
    if (is_utf8(s, n)) return;
    // Room for 59 bytes of name, the suffix and the NUL; a longer name would have its suffix cut.
    char hex_name[64];
    std::snprintf(hex_name, sizeof hex_name, "%s_hex", name);
    // key() writes the comma and sets after_key_; before_value() then clears that flag, which,
    // left set, would cost a later array element its separator.
    key(hex_name);
    before_value();
    std::fputc('"', out_);
    for (size_t i = 0; i < n; ++i) std::fprintf(out_, "%02x", static_cast<unsigned char>(s[i]));
    std::fputc('"', out_);
    after_value();
}

writer::level *writer::top() {
    if (depth_ == 0) return nullptr;
    // Deeper than the writer keeps: the deepest level it keeps stands in.
    return &levels_[(depth_ < max_depth ? depth_ : max_depth) - 1];
}

// A value after a key gets no separator, as key() wrote the comma before the name, and at depth 0
// there is nothing to separate. In a lines array the first element gets only the newline, later
// ones a comma and the newline.
void writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    level *top_level = top();
    if (top_level == nullptr) return;
    level &l = *top_level;
    if (l.how == layout::lines)
        std::fputs(l.empty ? "\n" : ",\n", out_);
    else if (!l.empty)
        std::fputc(',', out_);
    l.empty = false;
}

// Must run after depth_ is lowered: closing the outermost container then sees 0 and ends the line.
void writer::after_value() {
    if (depth_ == 0) std::fputc('\n', out_);
}

// before_value() has to see the enclosing level, so it runs before depth_ grows; afterwards the
// separator would be judged by the new, empty container.
void writer::open(bool array, layout how, char mark) {
    before_value();
    std::fputc(mark, out_);
    ++depth_;
    *top() = {array, how, true};
}

void writer::begin_object() { open(false, layout::compact, '{'); }

void writer::begin_array(layout how) { open(true, how, '['); }

void writer::end_object() {
    if (depth_ == 0) return;
    --depth_;
    std::fputc('}', out_);
    after_value();
}

// The level is read before depth_ drops. An empty lines array closes as [] on one line, since no
// element wrote a newline.
void writer::end_array() {
    const level *l = top();
    if (l == nullptr) return;
    std::fputs(l->how == layout::lines && !l->empty ? "\n]" : "]", out_);
    --depth_;
    after_value();
}

void writer::key(const char *name) {
    if (level *l = top()) {
        if (!l->empty) std::fputc(',', out_);
        l->empty = false;
    }
    // Inside the class a bare string finds the member functions and hides the free one, hence
    // json::.
    json::string(out_, name);
    std::fputc(':', out_);
    after_key_ = true;
}

void writer::string(const char *s, size_t n) {
    before_value();
    json::string(out_, s, n);
    after_value();
}

void writer::string(const char *s) { string(s, std::strlen(s)); }

void writer::boolean(bool value) {
    before_value();
    std::fputs(value ? "true" : "false", out_);
    after_value();
}

void writer::null() {
    before_value();
    std::fputs("null", out_);
    after_value();
}

void writer::number(double value) {
    // JSON has no form for NaN or infinity. null() writes its own separator, so this test comes
    // before before_value().
    if (!std::isfinite(value)) {
        null();
        return;
    }
    before_value();
    std::fprintf(out_, "%.17g", value);
    after_value();
}

void writer::signed_number(long long value) {
    before_value();
    std::fprintf(out_, "%lld", value);
    after_value();
}

void writer::unsigned_number(unsigned long long value) {
    before_value();
    std::fprintf(out_, "%llu", value);
    after_value();
}

}  // namespace json
