// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A --serve request and the reading of its members, each strict: a member
// of the wrong type is refused with a message, never taken as its default.
#pragma once

#include <json-c/json.h>

#include <cstddef>

#include "formatname.h"

namespace tool {

// What a request is answered with, or why not.
struct request {
    json_object *root = nullptr;
    json_object *id = nullptr;
    const char *error = nullptr;
    char *decoded = nullptr;  // the template given as hex
    char message[128] = {};   // an error that names what it is about
};

// A string member without NUL, or null when absent; bad set when it is
// there but no such string.
const char *member_string(json_object *root, const char *name, bool &bad);

// A boolean member, or fallback when absent; bad set when it is no boolean.
bool member_bool(json_object *root, const char *name, bool fallback, bool &bad);

// The template of a request: "template", or "template_hex" for bytes that
// are not UTF-8; null, with r.error, when neither or both or a bad one.
const char *request_template(request &r);

// "time": seconds since 1970, with a fraction; given false when absent.
bool request_time(request &r, formatname_instant &when, bool &given);

// "size": the destination's bytes, as --size takes them; size stays as it
// is when the member is absent.
bool request_size(request &r, size_t &size);

// A member that is one of two words ("profile", "names"): the value of the
// word given; out stays as it is when the member is absent.
bool request_word(request &r, const char *name, const char *const (&words)[2], const int (&values)[2],
                  int &out);

}  // namespace tool
