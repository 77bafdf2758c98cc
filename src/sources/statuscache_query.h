// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Typed queries of the camera's status cache: the one place that knows its
// groups, keys and value sizes. Families ask these and render the values;
// every query goes through query_group(), which checks the count the cache
// reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "numbers.h"
#include "sources/statuscache_client.h"

namespace fn {

// The most requests one query carries: the LEN area readings of "AREA
// TEMPERATURES" are addressed by one-byte keys, 1 to 255.
inline constexpr size_t max_requests = 255;
// Queries of up to this many requests keep their lists on the stack.
inline constexpr size_t short_query = 16;

// A request for `size` bytes of `key` into `destination`.
inline sc_item request(const char *key, uint64_t size, void *destination, int32_t kind = 0) noexcept {
    sc_item item{};
    item.key = key;
    item.size = size;
    item.destination = destination;
    item.kind = kind;
    return item;
}

// Asks `group` for the requests with the list of their pointers laid out
// in `list` (room for items.size() + 1) and returns true exactly when the
// cache reports that it wrote every one of them.
inline bool ask_group(const char *group, sc_item **list, std::span<sc_item> items) noexcept {
    for (size_t i = 0; i < items.size(); ++i) list[i] = &items[i];
    list[items.size()] = nullptr;
    const int written = status_cache_get_group()(group, list, 0);
    return written >= 0 && static_cast<size_t>(written) == items.size();
}

// The same for up to max_requests requests, the list on the stack for a
// few of them and allocated for more.
bool query_group(const char *group, std::span<sc_item> items) noexcept;

// The same for the few requests of a fixed query, inline: its list of
// pointers is laid out on the stack where the query is made.
template <size_t N>
bool query_group(const char *group, sc_item (&items)[N]) noexcept {
    static_assert(N >= 1 && N <= short_query);
    sc_item *list[N + 1];
    return ask_group(group, list, items);
}

// Room for the longest group name joined here, "DYNAMIC_TEXT_IS_IND" with
// ten digits.
inline constexpr size_t group_name_size = 64;

// The same for the group named by a prefix and a number in decimal
// ("PTZ_PRESET_IS" and 1 for "PTZ_PRESET_IS1").
template <size_t P, size_t N>
bool query_group(const char (&group_prefix)[P], unsigned number, sc_item (&items)[N]) noexcept {
    char group[group_name_size];
    if (!join_number(group, sizeof group, group_prefix, number)) return false;
    return query_group(group, items);
}

// "PTZ_PRESET_IS%u" and "PTZ_POSITION_IS%u" of a video source.
struct ptz_preset_record {
    char preset_name[96];
    int32_t preset_nbr;
};
struct ptz_position_record {
    float pan_deg;
    float tilt_deg;
    float zoom_mag;
    uint32_t zoom_terno;
};
bool query_ptz_preset(unsigned video_source, ptz_preset_record &record) noexcept;
bool query_ptz_position(unsigned video_source, ptz_position_record &record) noexcept;

// "TEMPERATURE_%u" of sensor `index` (counted from 0), in degrees.
struct sensor_temperature_reading {
    float celsius;
    float fahrenheit;
};
bool query_sensor_temperature(unsigned index, sensor_temperature_reading &reading) noexcept;

// Whole degrees of "IMAGE TEMPERATURE" and "AREA TEMPERATURES"; the cache
// writes no_temperature for an area or image without a reading.
inline constexpr int32_t no_temperature = -273;
struct image_temperature_reading {
    int32_t celsius;
    int32_t fahrenheit;
};
bool query_image_temperature(image_temperature_reading &reading) noexcept;
// The temperature of measurement area `area`, or no_temperature when the
// cache has none for it.
int32_t query_area_temperature(int32_t area) noexcept;

// The status text of fan `index` (counted from 0) into `status`; all its
// bytes zero when the cache does not answer.
inline constexpr size_t fan_status_size = 16;
void query_fan_status(unsigned index, char (&status)[fan_status_size]) noexcept;

// What get_daynight() gives: the day/night state of video source `source`
// into buf of len bytes, all of them zero when the cache does not answer.
// The library's own callers call it here, not through the exported name.
void query_day_night(int32_t source, char *buf, uint64_t len) noexcept;
// The buffer "#dn" gives it: at most 18 characters.
inline constexpr size_t daynight_size = 19;

// The dynamic text of a video source ("DYNAMIC_TEXT_IS%u") or the numbered
// one ("DYNAMIC_TEXT_IS_IND%u"): at most 350 characters, always ended
// inside the buffer; false (and an empty text) when the cache has none.
inline constexpr size_t dynamic_text_size = 351;
bool query_source_dynamic_text(unsigned video_source, char (&text)[dynamic_text_size]) noexcept;
bool query_numbered_dynamic_text(unsigned number, char (&text)[dynamic_text_size]) noexcept;

// The last payload and data text of an MQTT topic ("MQTT_TOPIC_%u"), as
// the cache wrote them; both are needed.
struct mqtt_topic {
    char payload[1024];
    char data[128];
};
bool query_mqtt_topic(unsigned topic, mqtt_topic &values) noexcept;

// The name of the mounted lens ("LENS"/"INFO"), always ended inside the
// buffer; false when the cache has none.
inline constexpr size_t lens_name_size = 64;
bool query_lens_name(char (&name)[lens_name_size]) noexcept;

}  // namespace fn
