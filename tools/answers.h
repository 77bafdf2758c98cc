// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The tool's JSON answers, one schema for every mode and for --serve: each
// answer is one object on a line of its own, {"schema":1,"answer":KIND,...},
// with the names of the library's records (docs/json.md).
#pragma once

#include "formatname.h"
#include "json_output.h"
#include "options.h"

namespace tool {

// The version of the answers' schema; it grows when a name changes or goes.
constexpr int json_schema = 1;

// Where a template came from: a line of the template file, or the command
// line (file null).
struct origin {
    const char *file = nullptr;
    size_t line = 0;
};
origin origin_of(const settings &s, size_t t);

// Opens an answer: {"schema":1,"answer":kind. The caller adds its members
// and closes the object.
void begin_answer(json::writer &w, const char *kind);

// The language of the descriptions, findings and section names in an
// answer: a language found by formatname_language(), or null for English
// as the answers always gave it (no "language" member, the records as they
// are).
using language = const char *;

// The language of the environment (LANGUAGE, LC_MESSAGES, ...), for the
// texts a shell user reads; null for English.
language environment_language();

// The language asked for by a request's "language" member, as found: an
// answer then says it, English too.
language request_language(const char *asked);

// The members of an "explain" answer: the template, its elements, its
// findings and, when there is one, its preview.
void explanation_members(json::writer &w, const formatname_explanation &x, const origin &o = origin{},
                         language l = nullptr);

// The members of a "check" answer: the template and its findings.
void check_members(json::writer &w, const formatname_explanation &x, const origin &o = origin{},
                   language l = nullptr);

// The members of a "list" answer: the codes the camera's catalogue offers
// and #s, #S; with all, every code the engine expands. False when the
// catalogue cannot be had (no memory).
bool list_members(json::writer &w, bool all, language l = nullptr);

// A description and a finding's text in l.
const formatname_description *described(const formatname_description *d, language l);
const char *finding_text(int kind, language l);

// The options of formatname_explain_with() that the command line gives:
// the keep list, the destination's size and the profile; the records in
// l (English for null, whatever the environment says).
formatname_explain_options explain_options(const settings &s, formatname_context *ctx,
                                           const formatname_instant *when, language l);

// "; " and what to write instead, in l, after a finding's message, for the
// findings of names that land (their message alone does not say what to
// write).
void print_advice(const formatname_explained_finding &f, language l);

// "FILE:LINE:COLUMN: " before a finding of a template from a file (the
// column in bytes, from 1), nothing for one of the command line; and
// " (character column N)" after its offset, N counted in characters.
void print_origin(const origin &o, const formatname_explanation &x, size_t position);
void print_character(const origin &o, const formatname_explanation &x, size_t position);

// "file" and "line" of an answer for a template from a file.
void origin_members(json::writer &w, const origin &o);

// The explanation as lines for a person: each element, each finding, the
// preview.
void print_explanation(const formatname_explanation &x, const origin &o = origin{}, language l = nullptr);

}  // namespace tool
