// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// What one expansion call keeps for its modifiers: the records that several
// modifiers of one template read. Nothing in it outlives the call; a nested
// call (dynamic text) has its own.
#pragma once

#include "formatname.h"
#include "sources/statuscache_query.h"

namespace fn {

struct expansion_state {
    bool preset_cached = false;
    bool position_cached = false;
    ptz_preset_record preset_cache;
    ptz_position_record position_cache;

    bool sensor_data_read = false;
    bool sensor_limits_read = false;
    bool optics_read = false;
    sensor_data_record sensor_data;
    sensor_limits_record sensor_limits;
    optics_record optics;
};

}  // namespace fn
