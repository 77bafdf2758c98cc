// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// --serve: one JSON request a line on standard input, one JSON answer line
// on standard output for each, until the end of the input: what a page's
// backend keeps running instead of starting the tool for every keystroke.
//
// A request is an object with "op" ("explain", "check", "expand", "list")
// and the members of its operation; "id", a number or a string, comes back
// in the answer. Requests are parsed by json-c, strictly, as UTF-8. A line
// that is not such a request gets an "error" answer and the next line is
// read; a line longer than request_limit bytes is refused the same way,
// without being held: its bytes are read and dropped up to its end.
// An answer is made whole before it is sent; one that would be longer
// than answer_bound() of its line is not sent, and an "error" answer
// takes its place: a short request of codes that each explain at length
// must not make a camera hold or a page receive megabytes.
// Nothing is stored: each expansion gets a context of its own, released
// without writing the sequence file.
#include <json-c/json.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "answer_buffer.h"
#include "answers.h"
#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"
#include "request.h"

namespace tool {

namespace {

// A request line; its template is at most FORMATNAME_LONGEST_TEMPLATE
// bytes (twice that as hex), the rest of the line is room for an id.
constexpr size_t request_limit = 1u << 20;  // as --help says
// Requests are flat; an "id" may not hold containers.
constexpr int request_depth = 4;
// An answer is at most this many times its request line, or answer_floor
// bytes whatever its request (a list, a short template's explanation).
constexpr size_t answer_multiple = 16;   // as --help says
constexpr size_t answer_floor = 1u << 18;  // as --help says

size_t answer_bound(size_t request_length) { return std::max(answer_multiple * request_length, answer_floor); }

enum class line_status { complete, too_long, end };

// Reads one line (without its newline) into buf, which has room for
// request_limit bytes and a NUL. A longer line is read to its end and
// dropped.
line_status read_line(FILE *in, char *buf, size_t &length) {
    length = 0;
    int c;
    bool any = false;
    while ((c = getc_unlocked(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (length == request_limit) {
            while ((c = getc_unlocked(in)) != EOF && c != '\n') {
            }
            return line_status::too_long;
        }
        buf[length++] = static_cast<char>(c);
    }
    buf[length] = '\0';
    return any ? line_status::complete : line_status::end;
}

void write_id(json::writer &w, json_object *id) {
    if (id == nullptr) return;
    w.key("id");
    switch (json_object_get_type(id)) {
        case json_type_int: w.number(static_cast<long long>(json_object_get_int64(id))); break;
        case json_type_double: w.number(json_object_get_double(id)); break;
        case json_type_string: w.string(json_object_get_string(id), static_cast<size_t>(json_object_get_string_len(id))); break;
        default: w.null(); break;
    }
}

void answer_error(json::writer &w, json_object *id, const char *message) {
    begin_answer(w, "error");
    write_id(w, id);
    w.member("error", message);
    w.end_object();
}

// The members each operation takes; anything else is refused, so that a
// misspelt member is not silently ignored.
bool member_allowed(const char *op, const char *name) {
    static const char *const common[] = {"op", "id"};
    static const char *const with_template[] = {"template", "template_hex", "keep", "size"};
    for (const char *n : common)
        if (std::strcmp(name, n) == 0) return true;
    // The language of the texts: the answers of these operations hold some.
    if (std::strcmp(name, "language") == 0) return std::strcmp(op, "expand") != 0;
    if (std::strcmp(op, "list") == 0) return std::strcmp(name, "all") == 0;
    for (const char *n : with_template)
        if (std::strcmp(name, n) == 0) return true;
    const bool expand = std::strcmp(op, "expand") == 0;
    if (std::strcmp(name, "profile") == 0) return !expand;
    if (std::strcmp(op, "check") == 0) return false;
    if (std::strcmp(name, "time") == 0 || std::strcmp(name, "names") == 0) return true;
    return std::strcmp(op, "explain") == 0 && std::strcmp(name, "preview") == 0;
}

// What an expansion gave, as the tool's expand answers say it.
const char *expand_result(const formatname_explanation &x) {
    if (x.preview_complete) return std::strcmp(x.preview, " ") == 0 ? "single-blank" : "named";
    return x.preview_length > 0 ? "does-not-fit" : "nothing";
}

void answer(json::writer &w, const settings &s, request &r, const char *op) {
    json_object_object_foreach(r.root, name, value) {
        (void)value;
        if (!member_allowed(op, name)) {
            std::snprintf(r.message, sizeof r.message, "\"%s\" takes no member \"%.64s\"", op, name);
            r.error = r.message;
            return;
        }
    }
    bool bad = false;
    // "language": the texts in it, and the answer says which it found;
    // without it, the tool's own language, said where it is not English.
    const char *asked = member_string(r.root, "language", bad);
    if (bad) {
        r.error = "\"language\" is a string: \"de-CH\", \"ja\", or a list \"de-CH,fr\"";
        return;
    }
    const language l = asked != nullptr ? request_language(asked) : environment_language();
    if (std::strcmp(op, "list") == 0) {
        const bool all = member_bool(r.root, "all", false, bad);
        if (bad) {
            r.error = "\"all\" is true or false";
            return;
        }
        if (formatname_list_all(nullptr, 0) == 0) {
            r.error = "the list of modifiers is not available";
            return;
        }
        begin_answer(w, "list");
        write_id(w, r.id);
        list_members(w, all, l);
        w.end_object();
        return;
    }
    const char *tmpl = request_template(r);
    if (tmpl == nullptr) return;
    const char *keep = member_string(r.root, "keep", bad);
    const bool check = std::strcmp(op, "check") == 0;
    const bool expand = std::strcmp(op, "expand") == 0;
    const bool preview = expand || (!check && member_bool(r.root, "preview", true, bad));
    if (bad) {
        r.error = "\"keep\" is a string and \"preview\" true or false";
        return;
    }
    if (std::strlen(tmpl) > FORMATNAME_LONGEST_TEMPLATE) {
        std::snprintf(r.message, sizeof r.message,
                      "the template is longer than %d bytes: no destination holds its name",
                      FORMATNAME_LONGEST_TEMPLATE);
        r.error = r.message;
        return;
    }
    settings given = s;
    if (!request_size(r, given.size)) return;
    if (!request_word(r, "profile", {"posix", "portable"}, {FORMATNAME_PROFILE_POSIX, FORMATNAME_PROFILE_PORTABLE},
                      given.profile))
        return;
    if (!request_word(r, "names", {"safe", "portable"}, {FORMATNAME_NAMES_SAFE, FORMATNAME_NAMES_PORTABLE},
                      given.names))
        return;
    formatname_instant when{};
    bool timed = false;
    if (!check && !request_time(r, when, timed)) return;
    if (timed == false && s.time_mode == settings::time_given) {
        when = {s.when.sec, s.when.usec};
        timed = true;
    }
    formatname_context *ctx = nullptr;
    bool held = false;
    if (preview) {
        ctx = create_preview_context(given, held);
        if (ctx == nullptr) {
            r.error = "cannot create the formatting context";
            return;
        }
    }
    given.keep = keep;
    const formatname_explain_options options = explain_options(given, ctx, timed ? &when : nullptr, l);
    formatname_explanation *x = formatname_explain_with(tmpl, &options);
    formatname_free(ctx);
    if (x == nullptr) {
        r.error = "out of memory";
        return;
    }
    begin_answer(w, op);
    write_id(w, r.id);
    if (check) {
        check_members(w, *x, origin{}, l);
    } else if (expand) {
        w.text("text", x->text, x->length);
        w.text("name", x->preview, x->preview_length);
        w.member("length", x->preview_length);
        w.member("result", expand_result(*x));
        if (held) w.member("sequence_held", true);
    } else {
        explanation_members(w, *x, origin{}, l);
        if (held) w.member("sequence_held", true);
    }
    w.end_object();
    formatname_explanation_free(x);
}

void respond(json::writer &w, const settings &s, json_tokener *tok, char *line, size_t length, request &r) {
    // Blanks and a carriage return around the request are no part of it.
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t' || line[length - 1] == '\r'))
        line[--length] = '\0';
    json_tokener_reset(tok);
    r.root = json_tokener_parse_ex(tok, line, static_cast<int>(length));
    const json_tokener_error e = json_tokener_get_error(tok);
    if (r.root == nullptr || e != json_tokener_success || json_tokener_get_parse_end(tok) != length) {
        answer_error(w, nullptr, e == json_tokener_continue ? "the request ends before its JSON does"
                                 : e != json_tokener_success ? json_tokener_error_desc(e)
                                                             : "more than one JSON value on the line");
        return;
    }
    if (!json_object_is_type(r.root, json_type_object)) {
        answer_error(w, nullptr, "a request is a JSON object");
        return;
    }
    if (json_object_object_get_ex(r.root, "id", &r.id)) {
        const json_type t = json_object_get_type(r.id);
        if (t != json_type_int && t != json_type_double && t != json_type_string) {
            answer_error(w, nullptr, "\"id\" is a number or a string");
            r.id = nullptr;
            return;
        }
    }
    bool bad = false;
    const char *op = member_string(r.root, "op", bad);
    if (op == nullptr || (std::strcmp(op, "explain") != 0 && std::strcmp(op, "check") != 0 &&
                          std::strcmp(op, "expand") != 0 && std::strcmp(op, "list") != 0)) {
        r.error = "\"op\" is one of \"explain\", \"check\", \"expand\", \"list\"";
    } else {
        answer(w, s, r, op);
    }
    if (r.error != nullptr) answer_error(w, r.id, r.error);
}

// Answers one request line into b, or, when the answer would be longer
// than its bound, an error that says so.
void handle(json::writer &w, answer_buffer &b, const settings &s, json_tokener *tok, char *line, size_t length) {
    b.start(answer_bound(length));
    request r;
    respond(w, s, tok, line, length, r);
    if (b.over() || b.lost()) {
        char message[96];
        if (b.over())
            std::snprintf(message, sizeof message, "the answer would be longer than %zu bytes", b.bound());
        else
            std::snprintf(message, sizeof message, "out of memory");
        b.start(b.bound());
        answer_error(w, r.id, message);
    }
    std::free(r.decoded);
    json_object_put(r.root);
}

}  // namespace

int serve_requests(const settings &s) {
    char *line = static_cast<char *>(std::malloc(request_limit + 1));
    json_tokener *tok = json_tokener_new_ex(request_depth);
    if (line == nullptr || tok == nullptr) {
        std::free(line);
        if (tok != nullptr) json_tokener_free(tok);
        say("out of memory");
        return 1;
    }
    json_tokener_set_flags(tok, JSON_TOKENER_STRICT | JSON_TOKENER_VALIDATE_UTF8);
    answer_buffer b;
    if (b.stream() == nullptr) {
        json_tokener_free(tok);
        std::free(line);
        say("out of memory");
        return 1;
    }
    json::writer w(b.stream());
    size_t length = 0;
    line_status got;
    int status = 0;
    while (!output_failed() && (got = read_line(stdin, line, length)) != line_status::end) {
        if (got == line_status::too_long) {
            char message[96];
            std::snprintf(message, sizeof message, "the request is longer than %zu bytes", request_limit);
            b.start(answer_floor);
            answer_error(w, nullptr, message);
        } else if (length == 0) {
            continue;
        } else {
            handle(w, b, s, tok, line, length);
        }
        if (b.lost()) {
            say("out of memory");
            status = 1;
            break;
        }
        if (!b.send(stdout)) break;
        // The backend waits for this answer before it sends the next line.
        if (std::fflush(stdout) != 0) break;
    }
    json_tokener_free(tok);
    std::free(line);
    return output_written() ? status : 1;
}

}  // namespace tool
