// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "request.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options.h"

namespace tool {

namespace {

// Takes both cases: 'b' gives 1 + 10 = 11, as does 'B'. The -1 lies outside 0 to 15, so a caller
// must test for it before shifting.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// bad is set here but never cleared, so a caller starts it at false and may read several members
// before testing it once, as request_template() does. The text returned belongs to the JSON object
// and lives no longer than root does.
const char *member_string(json_object *root, const char *name, bool &bad) {
    json_object *v = nullptr;
    if (!json_object_object_get_ex(root, name, &v)) return nullptr;
    // A member given as JSON null is found, with v null, and is refused here as no string instead
    // of passing for absent.
    if (!json_object_is_type(v, json_type_string)) {
        bad = true;
        return nullptr;
    }
    // A NUL inside would cut the text short without a word.
    if (std::strlen(json_object_get_string(v)) != static_cast<size_t>(json_object_get_string_len(v))) {
        bad = true;
        return nullptr;
    }
    return json_object_get_string(v);
}

bool member_bool(json_object *root, const char *name, bool fallback, bool &bad) {
    json_object *v = nullptr;
    if (!json_object_object_get_ex(root, name, &v)) return fallback;
    if (!json_object_is_type(v, json_type_boolean)) {
        bad = true;
        // The fallback comes back for a wrong type too, so only bad tells that case from an absent
        // member.
        return fallback;
    }
    return json_object_get_boolean(v) != 0;
}

// The template of a request: "template", or "template_hex" for bytes that
// are not UTF-8 (a JSON string cannot carry them).
const char *request_template(request &r) {
    bool bad = false;
    const char *text = member_string(r.root, "template", bad);
    const char *hex = member_string(r.root, "template_hex", bad);
    if (bad) {
        r.error = "\"template\" and \"template_hex\" are strings without NUL";
        return nullptr;
    }
    // Equal when both are absent or both are there. An empty string is not null and counts as
    // given.
    if ((text == nullptr) == (hex == nullptr)) {
        r.error = "give one of \"template\" and \"template_hex\"";
        return nullptr;
    }
    if (text != nullptr) return text;
    const size_t n = std::strlen(hex);
    if (n % 2 != 0) {
        r.error = "\"template_hex\" has an odd number of digits";
        return nullptr;
    }
    // The request owns this buffer: handle() frees it once the answer is made, so the error
    // returns below leave it alone. "4142" has n = 4 and takes 2 bytes and the NUL.
    r.decoded = static_cast<char *>(std::malloc(n / 2 + 1));
    if (r.decoded == nullptr) {
        r.error = "out of memory";
        return nullptr;
    }
    for (size_t i = 0; i < n; i += 2) {
        const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
            r.error = "\"template_hex\" holds a byte that is not two hex digits, or a NUL";
            return nullptr;
        }
        // "41" gives 4 << 4 | 1 = 0x41, stored at half the index of its first digit.
        r.decoded[i / 2] = static_cast<char>(hi << 4 | lo);
    }
    r.decoded[n / 2] = '\0';
    return r.decoded;
}

// "time": seconds since 1970, with a fraction; absent: now.
bool request_time(request &r, formatname_instant &when, bool &given) {
    json_object *v = nullptr;
    given = json_object_object_get_ex(r.root, "time", &v);
    if (!given) return true;
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double)) {
        r.error = "\"time\" is a number of seconds since 1970";
        return false;
    }
    // Whole seconds skip the double, which cannot hold each integer above 2^53.
    if (json_object_is_type(v, json_type_int)) {
        when = {json_object_get_int64(v), 0};
        return true;
    }
    const double t = json_object_get_double(v);
    // Up to this limit the floor fits an int64_t.
    if (!std::isfinite(t) || std::fabs(t) > 9.0e15) {
        r.error = "\"time\" is out of range";
        return false;
    }
    // Rounding down keeps the microseconds from going negative: -1.25 becomes -2 seconds and
    // 750000 microseconds.
    const double whole = std::floor(t);
    when = {static_cast<int64_t>(whole), static_cast<int64_t>((t - whole) * 1e6)};
    // A tiny negative time such as -1e-20 has the floor -1, and the difference rounds to 1.0, a
    // full 1000000 microseconds.
    if (when.microseconds > 999999) when.microseconds = 999999;
    return true;
}

// "size": the destination's bytes, as --size takes them.
bool request_size(request &r, size_t &size) {
    json_object *v = nullptr;
    if (!json_object_object_get_ex(r.root, "size", &v)) return true;
    // A wrong type becomes 0 and so meets the same refusal as a number below 1.
    const int64_t n = json_object_is_type(v, json_type_int) ? json_object_get_int64(v) : 0;
    if (n < 1 || static_cast<uint64_t>(n) > largest_size) {
        std::snprintf(r.message, sizeof r.message, "\"size\" is a whole number of bytes from 1 to %zu",
                      largest_size);
        // The text lies in the request itself, so error stays valid as long as r does.
        r.error = r.message;
        return false;
    }
    size = static_cast<size_t>(n);
    return true;
}

// A member that is one of two words ("profile", "names"): the value of the
// word given; out stays as it is when the member is absent.
bool request_word(request &r, const char *name, const char *const (&words)[2], const int (&values)[2],
                  int &out) {
    bool bad = false;
    const char *word = member_string(r.root, name, bad);
    if (word == nullptr && !bad) return true;
    // A member of the wrong type leaves word null, which skips the loop and ends in the same
    // message as an unknown word.
    for (size_t i = 0; word != nullptr && i < 2; ++i)
        if (std::strcmp(word, words[i]) == 0) {
            out = values[i];
            return true;
        }
    std::snprintf(r.message, sizeof r.message, "\"%s\" is \"%s\" or \"%s\"", name, words[0], words[1]);
    r.error = r.message;
    return false;
}

}  // namespace tool
