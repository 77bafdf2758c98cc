#include "json_output.h"

#include <cstdint>
#include <cstring>

namespace json {

namespace {

// The length of the valid UTF-8 sequence at s (at most n bytes), or 0.
size_t utf8_sequence(const unsigned char *s, size_t n) {
    const unsigned char c = s[0];
    size_t len;
    uint32_t min;
    uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2, min = 0x80, cp = c & 0x1fu;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3, min = 0x800, cp = c & 0x0fu;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4, min = 0x10000, cp = c & 0x07u;
    } else {
        return 0;
    }
    if (len > n) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (s[i] & 0x3fu);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if (cp < min || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
    return len;
}

}  // namespace

void string(FILE *out, const char *text, size_t n) {
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    std::fputc('"', out);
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
            const size_t len = utf8_sequence(s + i, n - i);
            if (len == 0) {
                std::fprintf(out, "\\u%04x", c);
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

void key(FILE *out, const char *name) {
    string(out, name);
    std::fputc(':', out);
}

}  // namespace json
