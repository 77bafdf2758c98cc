// JSON for the programs that read the tool's output (a configuration
// page's script): every string escaped, whatever bytes a template holds.
#pragma once

#include <cstddef>
#include <cstdio>

namespace json {

// Writes the n bytes at s as a JSON string. Quotes, backslashes and control
// characters are escaped; valid UTF-8 passes as it is, and each byte that
// is not part of a valid UTF-8 sequence is written as the code point of
// the same number (\u0080 to \u00ff), so the output is always valid JSON.
void string(FILE *out, const char *s, size_t n);
void string(FILE *out, const char *s);

// "name": as the key of an object member.
void key(FILE *out, const char *name);

}  // namespace json
