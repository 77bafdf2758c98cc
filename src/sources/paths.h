// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one place that knows the system's fixed paths.
//
// Each path is joined to a root prefix that is empty in the shipped library;
// the library's own tests point it at a scratch directory. The prefix is not
// exported and no environment variable moves it.
#pragma once

#include <cstddef>

namespace fn::paths {

inline constexpr const char event_run_dir[] = "/var/run/event/";
inline constexpr const char event_conf_dir[] = "/etc/event/";
inline constexpr const char event_desc_list[] = "/etc/event_desc.list";
inline constexpr const char datacache_device[] = "/dev/datacache0";
inline constexpr const char datacache_attributes[] = "/sys/devices/virtual/datacache/datacache0/";

// Room for the root prefix and one of the fixed files above, for the paths
// opened while a template expands: their buffers are on the stack of the
// host's thread, which may have little of it. A root prefix too long for
// it (only tests set one) makes the join fail, as any path that does not
// fit.
inline constexpr size_t fixed_path_size = 256;

// Writes root prefix + first + second + third into buf (cap bytes). False,
// with buf emptied, when the path does not fit.
bool join(char *buf, size_t cap, const char *first, const char *second = "",
          const char *third = "") noexcept;

// Sets the root prefix; "" in the shipped library.
void set_root(const char *prefix) noexcept;

}  // namespace fn::paths
