// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What the tool does with its settings: one function per mode, each
// returning the exit status.
#pragma once

#include "formatname.h"
#include "options.h"

namespace tool {

// The exit status when a file's sequence number could not be claimed from
// its sequence file (1 is any other failure, 2 bad usage).
constexpr int status_not_claimed = 3;

// Lists the modifiers this camera offers (--list), or every code the
// engine expands (--list --all).
int list_modifiers(const settings &s);

// Checks each template (--check): 0 when nothing was found that is an
// error (nor advice, with --fail-on-advice), 1 otherwise.
int check_templates(const settings &s);

// Explains each template (--explain), with the name it gives now; exit
// status as --check.
int explain_templates(const settings &s);

// Answers JSON requests, one a line, until the end of standard input
// (--serve): 0, or 1 when an answer could not be written.
int serve_requests(const settings &s);

// Names the files of every template: 0 when each was named and written.
int expand_templates(const settings &s);

// The environment's context, as formatname_init() makes it, with each field
// an option gives replacing the environment's one; null when it cannot be
// made.
formatname_context *create_context(const settings &s);

// The context of a preview: create_context()'s, but a sequence file that
// another process holds locked is read without the lock instead of waited
// for (held true then): a preview stores nothing.
formatname_context *create_preview_context(const settings &s, bool &held);

}  // namespace tool
