// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Whether this camera has the data behind the sensor and optics modifiers.
// Nothing is cached: the catalogue asks again at every call, and a sensor
// may come and go while a host runs.
#include <sys/stat.h>

#include <climits>

#include "formatname.h"
#include "sources/paths.h"
#include "sources/statuscache_query.h"

namespace {

// The driver publishes an attribute node exactly for the records it can
// deliver; its contents do not matter.
bool attribute_exists(const char *record) noexcept {
    char path[PATH_MAX];
    if (!fn::paths::join(path, sizeof path, fn::paths::datacache_attributes, record)) return false;
    struct stat st;
    return ::stat(path, &st) == 0;
}

}  // namespace

extern "C" {

// Every current value is rendered against its limits too, so both records
// must be there.
bool formatname_sensor_data_exist(void) noexcept {
    return attribute_exists("sensor_data") && attribute_exists("sensor_data_limits");
}

bool formatname_sensor_data_limits_exist(void) noexcept {
    return attribute_exists("sensor_data_limits");
}

bool formatname_sensor_optics_exist(void) noexcept { return attribute_exists("optics"); }

bool formatname_sensor_optics_lens_name_exist(void) noexcept {
    char lens_name[fn::lens_name_size];
    return fn::query_lens_name(lens_name);
}

}  // extern "C"
