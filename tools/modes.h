// What the tool does with its settings: one function per mode, each
// returning the exit status.
#pragma once

#include "options.h"

namespace tool {

// The exit status when a file's sequence number could not be claimed from
// its sequence file (1 is any other failure, 2 bad usage).
constexpr int status_not_claimed = 3;

// Lists the modifiers this camera offers (--list).
int list_modifiers(const settings &s);

// Checks each template (--check): 0 when nothing was found, 1 otherwise.
int check_templates(const settings &s);

// Names the files of every template: 0 when each was named and written.
int expand_templates(const settings &s);

}  // namespace tool
