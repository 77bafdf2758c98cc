// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The tool's JSON answers, one schema for every mode and for --serve: each
// answer is one object on a line of its own, {"schema":1,"answer":KIND,...},
// with the names of the library's records (docs/json.md).
#pragma once

#include "formatname.h"
#include "json_output.h"

namespace tool {

// The version of the answers' schema; it grows when a name changes or goes.
constexpr int json_schema = 1;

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
void explanation_members(json::writer &w, const formatname_explanation &x, language l = nullptr);

// The members of a "check" answer: the template and its findings.
void check_members(json::writer &w, const formatname_explanation &x, language l = nullptr);

// The members of a "list" answer: the codes the camera's catalogue offers
// and #s, #S; with all, every code the engine expands. False when the
// catalogue cannot be had (no memory).
bool list_members(json::writer &w, bool all, language l = nullptr);

// A description and a finding's text in l.
const formatname_description *described(const formatname_description *d, language l);
const char *finding_text(int kind, language l);

// The explanation as lines for a person: each element, each finding, the
// preview.
void print_explanation(const formatname_explanation &x, language l = nullptr);

}  // namespace tool
