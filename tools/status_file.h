// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// On a development machine the status cache is our stand-in, and
// --status-file fills it from a file so that the device modifiers show
// values. Against the camera's own client library there is no loader.
#pragma once

namespace tool {

// Loads the stand-in from the file at path; false, after saying why, when
// the stand-in cannot be found or the file cannot be read.
bool load_status_file(const char *path);

}  // namespace tool
