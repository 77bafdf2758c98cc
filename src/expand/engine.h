// The engine's internal interface: the handlers, readers and descriptions
// of the modifier families, which the dispatch table joins, and what the
// template checker asks of the engine.
#pragma once

#include <span>

#include "expand/output.h"

namespace fn {

// Modifier families, one source file each. Each names its handlers by what
// they render; the dispatch table in engine.cpp gives them their letters.
// Every family also describes its codes, for the catalogue.
namespace context_fields {
element read_field(const char *at) noexcept;
step event_name(expansion &, const char *) noexcept;
step file_name(expansion &, const char *) noexcept;
step action_start_time(expansion &, const char *) noexcept;
step trigger(expansion &, const char *) noexcept;
step user_string(expansion &, const char *) noexcept;
step motion_window(expansion &, const char *) noexcept;
step sequence_five_digits(expansion &, const char *) noexcept;
step sequence_ten_digits(expansion &, const char *) noexcept;
step video_source_digit(expansion &, const char *) noexcept;
step video_source_two_digits(expansion &, const char *) noexcept;
step c_value(expansion &, const char *) noexcept;
step r_value(expansion &, const char *) noexcept;
step r_value_rounded(expansion &, const char *) noexcept;
step b_value_kib(expansion &, const char *) noexcept;
step b_value_mib(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace context_fields

namespace event_description {
element read_description(const char *at) noexcept;
step description(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace event_description

namespace network {
element read_identity(const char *at) noexcept;
step ip_address(expansion &, const char *) noexcept;
step mac_tail(expansion &, const char *) noexcept;
step mac_address(expansion &, const char *) noexcept;
step host_name(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace network

namespace ptz {
element read_ptz(const char *at) noexcept;
step preset_number(expansion &, const char *) noexcept;
step preset_name(expansion &, const char *) noexcept;
step pan(expansion &, const char *) noexcept;
step tilt(expansion &, const char *) noexcept;
step zoom_position(expansion &, const char *) noexcept;
step zoom_magnification(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace ptz

namespace temperature_fan_daynight {
element read_sensor_temperature(const char *at) noexcept;
element read_image_temperature(const char *at) noexcept;
element read_fan_status(const char *at) noexcept;
element read_day_night(const char *at) noexcept;
step sensor_temperature(expansion &, const char *) noexcept;
step image_temperature(expansion &, const char *) noexcept;
step fan_status(expansion &, const char *) noexcept;
step day_night(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace temperature_fan_daynight

namespace dynamic_text {
element read_dynamic_text(const char *at) noexcept;
element read_mqtt(const char *at) noexcept;
step dynamic_text(expansion &, const char *) noexcept;
step mqtt(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace dynamic_text

namespace sensors {
element read_sensor_value(const char *at) noexcept;
element read_optics(const char *at) noexcept;
step tenths_value(expansion &, const char *) noexcept;
step first_integer(expansion &, const char *) noexcept;
step second_integer(expansion &, const char *) noexcept;
step exposure_time(expansion &, const char *) noexcept;
step optics(expansion &, const char *) noexcept;
std::span<const formatname_description> descriptions() noexcept;
}  // namespace sensors

// The codes of the engine itself: "%%", "%v", "%f", "##", and the strftime
// codes that the catalogue lists.
std::span<const formatname_description> engine_descriptions() noexcept;
std::span<const formatname_description> time_code_descriptions() noexcept;

// The element that starts at `at`, a '#' or a '%' of a template, as the
// engine reads it with the keep list `keep` (or null): how many characters
// it takes and in which form. For a sensor value (letters a, g, G, h) the
// count is that of a value the camera supplies; without one the engine
// takes only the '#' and the letter.
element read_element(const char *at, const char *keep) noexcept;

// Whether a strftime conversion is known: alternative is '\0', 'E' or 'O'.
bool known_time_conversion(char alternative, char conversion) noexcept;

// The event time in 64 bits, whatever width time_t has in this build: the
// time of a file name, or of a caller's struct timeval of either width.
struct event_time {
    int64_t seconds;
    int64_t microseconds;
};

// formatstring_full() with the time as this build's struct timeval (null
// for none), for nested expansions; time_out_of_range as in expansion.
// zone_read: null for a call of its own, which reads the time zone when
// it first needs local time; a nested call gets its caller's flag, so the
// zone is read once in all.
int expand_timeval(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                   const struct timeval *when, const char *keep, bool time_out_of_range,
                   bool *zone_read) noexcept;

// formatstring_full() with a 64-bit time (null for none). A time that this
// build's time_t cannot hold is never cut: a negative one counts as
// negative, a later one as a failed local time conversion.
int expand_at(char *dst, size_t size, const char *tmpl, formatname_context *ctx, const event_time *when,
              const char *keep) noexcept;

#if defined(FORMATNAME_OBSERVE_STEPS)
// Built into the engine of one test only: called with the template, the
// offset and the consumption of each '%' and '#' element the walk takes.
extern void (*step_observer)(const char *tmpl, size_t offset, size_t consumed) noexcept;
#endif

}  // namespace fn
