// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
/* The device data the benchmarks name files with: what an overlay or an
 * uploader reads from the status cache, put into the stand-in through its
 * control calls. expand_bench links the stand-in; ab_bench finds the calls
 * of each loaded copy with dlsym. C and C++. */
#ifndef FORMATNAME_BENCH_DEVICE_VALUES_H
#define FORMATNAME_BENCH_DEVICE_VALUES_H

#include <stdint.h>

/* Every modifier family that reads the status cache, a value each. */
static const char bench_device_template[] = "#x #y #Z #p #P #TC1 #JC #U1 #dn #D1 #XMP1";

/* The stand-in's control calls (statuscache_control.h). */
struct bench_device_setters {
    void (*clear)(void);
    void (*set_float)(const char *group, const char *key, float value);
    void (*set_uint)(const char *group, const char *key, uint32_t value);
    void (*set_int)(const char *group, const char *key, int32_t value);
    void (*set_text)(const char *group, const char *key, const char *value);
};

static inline void bench_load_device_values(const struct bench_device_setters *s) {
    s->clear();
    s->set_float("PTZ_POSITION_IS1", "PAN_DEG", 12.5f);
    s->set_float("PTZ_POSITION_IS1", "TILT_DEG", -4.25f);
    s->set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 2.0f);
    s->set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 4200);
    s->set_text("PTZ_PRESET_IS1", "PRESET_NAME", "Entrance");
    s->set_int("PTZ_PRESET_IS1", "PRESET_NBR", 3);
    s->set_float("TEMPERATURE_0", "CELSIUS", 21.5f);
    s->set_float("TEMPERATURE_0", "FAHRENHEIT", 70.7f);
    s->set_int("IMAGE TEMPERATURE", "CELSIUS", 35);
    s->set_int("IMAGE TEMPERATURE", "FAHRENHEIT", 95);
    s->set_text("FAN_0", "FAN STATUS", "running");
    s->set_text("DN_IS1", "DAYNIGHT", "day");
    s->set_text("DYNAMIC_TEXT_IS_IND1", "DYNAMIC_TEXT", "Gate #v");
    s->set_text("MQTT_TOPIC_1", "PAYLOAD", "{\"door\":\"open\"}");
    s->set_text("MQTT_TOPIC_1", "DATA", "open");
}

#endif
