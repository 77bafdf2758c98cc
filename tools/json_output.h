// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// JSON for the programs that read the tool's output (a configuration
// page's script): every string escaped, whatever bytes a template holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace json {

// Writes the n bytes at s as a JSON string. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes as it is, and each byte that
// is not part of a valid UTF-8 sequence is written as U+FFFD (one for each
// such byte), so the output is always valid JSON and a reader's string
// positions count as the library's UTF-16 spans do.
void string(FILE *out, const char *s, size_t n);
void string(FILE *out, const char *s);

// Whether the n bytes at s are valid UTF-8.
bool is_utf8(const char *s, size_t n);

// How an array lays out its elements: the tool's lists put each element
// on a line of its own ("[\n{...},\n{...}\n]"); everything inside an element
// is written without any blank.
enum class layout { compact, lines };

// Writes one JSON document after another to a stream, putting in the
// commas and closing what it opened. A document ends with a newline, so a
// reader can take them line by line when they are compact.
//
// Calls must form JSON: a value or a container inside an array, or after a
// key inside an object. Containers nest up to max_depth deep; the writer
// checks nothing else, since what it writes is the tool's own structure.
class writer {
public:
    static constexpr size_t max_depth = 16;

    explicit writer(FILE *out) : out_(out) {}
    writer(const writer &) = delete;
    writer &operator=(const writer &) = delete;

    void begin_object();
    void end_object();
    void begin_array(layout how = layout::compact);
    void end_array();

    // "name": as the key of the next member.
    void key(const char *name);

    void string(const char *s, size_t n);
    void string(const char *s);
    void boolean(bool value);
    void null();
    // A finite number with up to 17 significant digits; null otherwise.
    void number(double value);
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    void number(T value) {
        if constexpr (std::is_signed_v<T>)
            signed_number(static_cast<long long>(value));
        else
            unsigned_number(static_cast<unsigned long long>(value));
    }

    // A member of the open object: its key and its value.
    void member(const char *name, const char *text) { key(name), string(text); }
    void member(const char *name, const char *text, size_t n) { key(name), string(text, n); }
    void member(const char *name, bool value) { key(name), boolean(value); }
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    void member(const char *name, T value) {
        key(name);
        number(value);
    }

    // A member holding bytes of a template or a name: the string, and when
    // the bytes are not valid UTF-8 a second member "<name>_hex" with every
    // byte in hex, so that a U+FFFD written for a byte is never taken for
    // the character and the bytes can be had exactly.
    void text(const char *name, const char *s, size_t n);
    void text(const char *name, const char *s) { text(name, s, std::strlen(s)); }

    // How many containers are open: 0 between documents.
    size_t depth() const { return depth_; }

private:
    struct level {
        bool array;
        layout how;
        bool empty;
    };

    level *top();
    // What goes before a value: the separator of the array it is in.
    void before_value();
    // After a value: a document that ended ends its line.
    void after_value();
    void open(bool array, layout how, char mark);
    void signed_number(long long value);
    void unsigned_number(unsigned long long value);

    FILE *out_;
    level levels_[max_depth] = {};
    size_t depth_ = 0;
    bool after_key_ = false;
};

}  // namespace json
