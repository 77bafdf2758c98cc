// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Whether this camera has the data behind a modifier, for the catalogue.
// Nothing is cached: every listing asks again.
#pragma once

namespace fn {

// The first fan ("#U1") reports a status.
bool fan_status_exists() noexcept;
// Video source 1 reports a day/night state in the buffer "#dn" uses.
bool day_night_exists() noexcept;

}  // namespace fn
