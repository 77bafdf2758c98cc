// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "sources/statuscache_query.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"
#include "ignored.h"
#include "stack_or_heap.h"

namespace fn {

namespace {

// The MQTT keys are asked for with this kind; every other request uses 0.
constexpr int32_t mqtt_kind = 3;


// The one-byte keys of the measurement areas: key i is the text of the
// single byte i.
struct area_keys {
    char key[max_requests + 1][2];
    constexpr area_keys() : key{} {
        for (size_t i = 1; i <= max_requests; ++i) key[i][0] = static_cast<char>(i);
    }
};
constexpr area_keys area_key_table;

// One area of "AREA TEMPERATURES", as the cache stores it.
struct area_reading {
    int32_t area;
    int32_t temperature;
};

}  // namespace

bool query_group(const char *group, std::span<sc_item> items) noexcept {
    if (items.size() > max_requests) return false;
    // The list of a few requests is on the stack, which a camera's threads
    // have little of; only the areas' long one is allocated.
    stack_or_heap<sc_item *, short_query + 1> list(items.size() + 1);
    if (list.get() == nullptr) return false;
    return ask_group(group, list.get(), items);
}


bool query_ptz_preset(unsigned video_source, ptz_preset_record &record) noexcept {
    sc_item items[] = {
        request("PRESET_NAME", sizeof record.preset_name, record.preset_name),
        request("PRESET_NBR", sizeof record.preset_nbr, &record.preset_nbr),
    };
    return query_group("PTZ_PRESET_IS", video_source, items);
}

bool query_ptz_position(unsigned video_source, ptz_position_record &record) noexcept {
    sc_item items[] = {
        request("PAN_DEG", sizeof record.pan_deg, &record.pan_deg),
        request("TILT_DEG", sizeof record.tilt_deg, &record.tilt_deg),
        request("ZOOM_MAG", sizeof record.zoom_mag, &record.zoom_mag),
        request("ZOOM_TERNO", sizeof record.zoom_terno, &record.zoom_terno),
    };
    return query_group("PTZ_POSITION_IS", video_source, items);
}

bool query_sensor_temperature(unsigned index, sensor_temperature_reading &reading) noexcept {
    sc_item items[] = {
        request("CELSIUS", sizeof reading.celsius, &reading.celsius),
        request("FAHRENHEIT", sizeof reading.fahrenheit, &reading.fahrenheit),
    };
    return query_group("TEMPERATURE_", index, items);
}

bool query_image_temperature(image_temperature_reading &reading) noexcept {
    sc_item items[] = {
        request("CELSIUS", sizeof reading.celsius, &reading.celsius),
        request("FAHRENHEIT", sizeof reading.fahrenheit, &reading.fahrenheit),
    };
    return query_group("IMAGE TEMPERATURE", items);
}

// A cache that reports more areas than one-byte keys address ("LEN" above
// 255) is read as its first 255: the query asks for those and succeeds when
// all of them answer, so an area among them is still found; one beyond
// them never is.
int32_t query_area_temperature(int32_t area) noexcept {
    int32_t len = 0;
    sc_item len_items[] = {request("LEN", sizeof len, &len)};
    if (!query_group("AREA TEMPERATURES", len_items) || len <= 0) return no_temperature;
    const size_t count = static_cast<size_t>(len) < max_requests ? static_cast<size_t>(len) : max_requests;
    // The requests and readings of a few areas are on the stack; those of
    // more (up to 255, 10 KiB) are allocated.
    stack_or_heap<sc_item, short_query> item_room(count);
    stack_or_heap<area_reading, short_query> reading_room(count);
    sc_item *const items = item_room.get();
    area_reading *const readings = reading_room.get();
    if (items == nullptr || readings == nullptr) return no_temperature;
    for (size_t i = 0; i < count; ++i)
        items[i] = request(area_key_table.key[i + 1], sizeof readings[i], &readings[i]);
    int32_t temperature = no_temperature;
    if (query_group("AREA TEMPERATURES", {items, count})) {
        for (size_t i = 0; i < count; ++i)
            if (readings[i].area == area) {
                temperature = readings[i].temperature;
                break;
            }
    }
    return temperature;
}

void query_fan_status(unsigned index, char (&status)[fan_status_size]) noexcept {
    sc_item items[] = {request("FAN STATUS", fan_status_size, status)};
    if (!query_group("FAN_", index, items)) std::memset(status, 0, fan_status_size);
}

namespace {

template <size_t N>
bool query_dynamic_text(const char (&group_prefix)[N], unsigned number, char (&text)[dynamic_text_size]) noexcept {
    sc_item items[] = {request("DYNAMIC_TEXT", sizeof text, text)};
    const bool found = query_group(group_prefix, number, items);
    if (!found) text[0] = '\0';
    // The text becomes a template: it must end inside its buffer even when
    // the cache filled every byte.
    text[sizeof text - 1] = '\0';
    return found;
}

}  // namespace

bool query_source_dynamic_text(unsigned video_source, char (&text)[dynamic_text_size]) noexcept {
    return query_dynamic_text("DYNAMIC_TEXT_IS", video_source, text);
}

bool query_numbered_dynamic_text(unsigned number, char (&text)[dynamic_text_size]) noexcept {
    return query_dynamic_text("DYNAMIC_TEXT_IS_IND", number, text);
}

bool query_mqtt_topic(unsigned topic, mqtt_topic &values) noexcept {
    sc_item items[] = {
        request("PAYLOAD", sizeof values.payload, values.payload, mqtt_kind),
        request("DATA", sizeof values.data, values.data, mqtt_kind),
    };
    return query_group("MQTT_TOPIC_", topic, items);
}

void query_day_night(int32_t source, char *buf, uint64_t len) noexcept {
    if (buf == nullptr || len == 0) return;
    sc_item items[] = {request("DAYNIGHT", len, buf)};
    if (!query_group("DN_IS", static_cast<unsigned>(source), items)) std::memset(buf, 0, len);
}

bool query_lens_name(char (&name)[lens_name_size]) noexcept {
    sc_item items[] = {request("INFO", sizeof name, name)};
    const bool found = query_group("LENS", items);
    name[sizeof name - 1] = '\0';
    return found;
}

}  // namespace fn

extern "C" void get_daynight(int32_t source, char *buf, uint64_t len) noexcept {
    fn::query_day_night(source, buf, len);
}
