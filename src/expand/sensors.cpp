// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Sensor and optics values: the exported renderers format_camera_info and
// format_optic_info, and the template cases "#a?", "#g?", "#G?", "#h?" and
// "#l?" built on them.
#include <cstring>

#include "expand/sensors.h"
#include "sources/datacache.h"
#include "expand/state.h"
#include "sources/statuscache_query.h"

namespace {

int empty(char *buf) noexcept {
    buf[0] = '\0';
    return 0;
}

// The field of `type` in the chosen record; false for a type without one.
bool current_value(const sensor_data_record &r, unsigned type, int32_t &value) noexcept {
    switch (type) {
        case SENSOR_VALUE_TENTHS: value = r.tenths; return true;
        case SENSOR_VALUE_INT_FIRST: value = r.int_first; return true;
        case SENSOR_VALUE_INT_SECOND: value = r.int_second; return true;
        case SENSOR_VALUE_MICROSECONDS: value = r.microseconds; return true;
        default: return false;
    }
}

bool limit_value(const sensor_limits_record &r, unsigned type, bool high, int32_t &value) noexcept {
    switch (type) {
        case SENSOR_VALUE_TENTHS: value = high ? r.tenths_high : r.tenths_low; return true;
        case SENSOR_VALUE_INT_FIRST: value = high ? r.int_first_high : r.int_first_low; return true;
        case SENSOR_VALUE_INT_SECOND:
            value = high ? r.int_second_high : r.int_second_low;
            return true;
        case SENSOR_VALUE_MICROSECONDS:
            value = high ? r.microseconds_high : r.microseconds_low;
            return true;
        default: return false;
    }
}

int render(char *buf, size_t cap, unsigned type, int32_t value) noexcept {
    // The division is done in single precision and only the quotient is
    // widened for printing: the last digit shown depends on it.
    switch (type) {
        case SENSOR_VALUE_TENTHS:
            return fn::bounded_print(buf, cap, "%.1f",
                                     static_cast<double>(static_cast<float>(value) / 10.0f));
        case SENSOR_VALUE_MICROSECONDS:
            // A value of 0 gives an infinite quotient: "1/inf".
            return fn::bounded_print(buf, cap, "1/%.1f",
                                     static_cast<double>(1000000.0f / static_cast<float>(value)));
        default: return fn::bounded_print(buf, cap, "%d", value);
    }
}

}  // namespace

extern "C" {

int format_camera_info(char *buf, int size, bool *sensor_data_read, sensor_data_record *sensor_data,
                       bool *sensor_limits_read, sensor_limits_record *sensor_limits,
                       unsigned int type, char which) noexcept {
    if (buf == nullptr || size < 1) return 0;
    if (sensor_data_read == nullptr || sensor_limits_read == nullptr) return empty(buf);

    // Both records are read before anything else is looked at: a current
    // value is only shown where its limits can be had too.
    if (sensor_data != nullptr && !*sensor_data_read)
        fn::datacache_read(sensor_data_read, sensor_data, "sensor_data");
    if (sensor_limits != nullptr && !*sensor_limits_read)
        fn::datacache_read(sensor_limits_read, sensor_limits, "sensor_data_limits");
    if (!*sensor_data_read || !*sensor_limits_read) return empty(buf);

    int32_t value;
    bool known;
    switch (which) {
        case 'v':
            if (sensor_data == nullptr) return empty(buf);
            known = current_value(*sensor_data, type, value);
            break;
        case 'l':
        case 'h':
            if (sensor_limits == nullptr) return empty(buf);
            known = limit_value(*sensor_limits, type, which == 'h', value);
            break;
        default: return empty(buf);
    }
    if (!known) return empty(buf);
    return render(buf, static_cast<size_t>(size), type, value);
}

int format_optic_info(char *buf, int size, bool *optics_read, optics_record *optics,
                      char which) noexcept {
    if (buf == nullptr || size < 1) return 0;
    const size_t cap = static_cast<size_t>(size);
    if (which == 'v') {
        if (optics_read == nullptr || optics == nullptr) return empty(buf);
        if (!*optics_read) fn::datacache_read(optics_read, optics, "optics");
        if (!*optics_read) return empty(buf);
        return fn::bounded_print(buf, cap, "%.1f", static_cast<double>(optics->optics_value));
    }
    if (which == 'n') {
        // The lens may be changed while the camera runs: ask every time.
        char lens_name[fn::lens_name_size] = {};
        if (!fn::query_lens_name(lens_name)) return empty(buf);
        return fn::bounded_print(buf, cap, "%s", lens_name);
    }
    return empty(buf);
}

}  // extern "C"

namespace fn::sensors {

// "#a", "#g", "#G", "#h" and their selector: 'v' the value, 'l' and 'h' its
// limits. The three characters are consumed when the value is shown; an
// empty value leaves the selector in the template, to be read as ordinary
// input.
element read_sensor_value(const char *at) noexcept {
    const char which = at[2];
    if (which == 'v' || which == 'l' || which == 'h') return {3, shape::whole, which};
    return {2, which == '\0' ? shape::unfinished : shape::gives_nothing, which};
}

// "#l" and its selector: 'v' the optics value, 'n' the lens name. The
// selector is consumed whatever the result.
element read_optics(const char *at) noexcept {
    const char which = at[2];
    if (which == '\0') return {2, shape::unfinished};
    return {3, which == 'v' || which == 'n' ? shape::whole : shape::gives_nothing, which};
}

namespace {

// What a template shows of a value: a sensor value is cut to 9 characters,
// an optics value or lens name to 63.
constexpr size_t sensor_value_size = 10;
constexpr size_t optics_text_size = 64;

// A sensor value that is empty leaves its selector in the template; one
// that does not fit is dropped, and the expansion goes on.
step camera_value(expansion &x, const char *at, unsigned type) noexcept {
    const element e = read_sensor_value(at);
    expansion_state &st = x.state();
    char value[sensor_value_size];
    // The records are read whatever the selector, even the template's NUL.
    const int n = format_camera_info(value, sizeof value, &st.sensor_data_read, &st.sensor_data,
                                     &st.sensor_limits_read, &st.sensor_limits, type, e.selector);
    if (n <= 0) return {2, true};
    return put_or_drop(x, value, static_cast<size_t>(n), e.consumed);
}

}  // namespace

step tenths_value(expansion &x, const char *at) noexcept { return camera_value(x, at, SENSOR_VALUE_TENTHS); }
step first_integer(expansion &x, const char *at) noexcept { return camera_value(x, at, SENSOR_VALUE_INT_FIRST); }
step second_integer(expansion &x, const char *at) noexcept { return camera_value(x, at, SENSOR_VALUE_INT_SECOND); }
step exposure_time(expansion &x, const char *at) noexcept {
    return camera_value(x, at, SENSOR_VALUE_MICROSECONDS);
}

// The optics case consumes its selector whatever the result, and a text
// that does not fit ends the expansion.
step optics(expansion &x, const char *at) noexcept {
    const element e = read_optics(at);
    if (e.form == shape::unfinished) return {e.consumed, true};
    expansion_state &st = x.state();
    char value[optics_text_size];
    const int n = format_optic_info(value, sizeof value, &st.optics_read, &st.optics, e.selector);
    return put(x, value, static_cast<size_t>(n > 0 ? n : 0), e.consumed);
}

}  // namespace fn::sensors
