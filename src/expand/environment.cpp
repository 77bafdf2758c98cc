// "#T": a temperature sensor, "#J": the image temperature or that of one
// measurement area, "#U": a fan's status, "#dn": the day/night state of the
// event's video source.
//
// How many template characters each consumes depends on what follows it,
// and what it does not consume is copied as plain text, so the counts below
// are part of what a template means ("#TC012" leaves its "2"). None of them
// reaches past the template's end.
//
// The measurement areas are keyed by single bytes, 1 to 255. A cache that
// reports more areas than that ("LEN" above 255) is read as its first 255:
// the query asks for those and succeeds when all of them answer, so an area
// among them is still found; one beyond them never is.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "expand/engine.h"
#include "expand/numbers.h"
#include "sources/statuscache_query.h"

namespace fn::environment {

namespace {

// Printing buffers: 16 bytes for a sensor reading, 10 for a whole-degree
// image or area temperature.
constexpr size_t sensor_cap = 16;
constexpr size_t degrees_cap = 10;
constexpr int no_reading = -273;
constexpr size_t daynight_size = 19;

// The number of characters "%u" prints for n.
size_t digits(unsigned n) noexcept {
    size_t k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

// n characters from at, or fewer when the template ends first.
size_t within(const char *at, size_t n) noexcept { return strnlen(at, n); }

// One area of "AREA TEMPERATURES", as the cache stores it.
struct area_reading {
    int32_t area;
    int32_t temperature;
};

// The one-byte keys of the areas: key i is the text of the single byte i.
struct area_keys {
    char key[max_requests + 1][2];
    constexpr area_keys() : key{} {
        for (size_t i = 1; i <= max_requests; ++i) key[i][0] = static_cast<char>(i);
    }
};
constexpr area_keys area_key_table;

// The temperature of area `number`, or no_reading.
int area_temperature(int number) noexcept {
    int32_t len = 0;
    sc_item len_item = request("LEN", sizeof len, &len);
    if (!query_group("AREA TEMPERATURES", &len_item, 1) || len <= 0) return no_reading;
    // Only the 255 areas that one-byte keys address are asked for.
    size_t count = static_cast<size_t>(len) < max_requests ? static_cast<size_t>(len) : max_requests;
    area_reading readings[max_requests];
    sc_item items[max_requests];
    for (size_t i = 0; i < count; ++i)
        items[i] = request(area_key_table.key[i + 1], sizeof readings[i], &readings[i]);
    if (!query_group("AREA TEMPERATURES", items, count)) return no_reading;
    for (size_t i = 0; i < count; ++i)
        if (readings[i].area == number) return readings[i].temperature;
    return no_reading;
}

// The whole-image temperature for 'C' or 'F', or no_reading.
int image_temperature(char letter) noexcept {
    int32_t celsius = 0;
    int32_t fahrenheit = 0;
    sc_item items[] = {
        request("CELSIUS", sizeof celsius, &celsius),
        request("FAHRENHEIT", sizeof fahrenheit, &fahrenheit),
    };
    if (!query_group("IMAGE TEMPERATURE", items, 2)) return no_reading;
    return letter == 'C' ? celsius : fahrenheit;
}

// "N/A" or the whole degrees. A text that does not fit is left out and the
// expansion goes on.
step degrees(expansion &x, int value, size_t consumed) noexcept {
    if (value == no_reading) {
        x.append("N/A", 3);
    } else {
        char text[degrees_cap];
        int n = bounded_print(text, sizeof text, "%d", value);
        x.append(text, static_cast<size_t>(n));
    }
    return {consumed, true};
}

}  // namespace

step T(expansion &x, const char *at) noexcept {
    if (at[2] == '\0' || at[3] == '\0') return {2, true};
    const char letter = at[2];
    unsigned n = 0;
    if ((letter != 'C' && letter != 'F') || !scan_unsigned(at + 3, n) || n == 0) return {4, true};

    float celsius = 0.0f;
    float fahrenheit = 0.0f;
    sc_item items[] = {
        request("CELSIUS", sizeof celsius, &celsius),
        request("FAHRENHEIT", sizeof fahrenheit, &fahrenheit),
    };
    float value = 0.0f;
    if (query_group("TEMPERATURE_%u", n - 1, items, 2)) value = letter == 'C' ? celsius : fahrenheit;

    // The count follows the number as printed, not as written: "#TC012"
    // consumes "#TC01".
    size_t consumed = within(at, 3 + digits(n));
    return {consumed, x.append_bounded(sensor_cap, "%.1f ", static_cast<double>(value))};
}

step J(expansion &x, const char *at) noexcept {
    char letter = '\0';
    int before = -1;
    int after = -1;
    int number = 0;
    // One letter, then a number of at most two characters in scanf's "%i"
    // forms, so "#JA08" reads area 0 (octal stops at the 8) and "#JA0x"
    // reads 0 from two characters.
    if (std::sscanf(at + 2, "%c%n%2i%n", &letter, &before, &number, &after) < 1) return degrees(x, no_reading, 2);
    if (letter == 'C' || letter == 'F') return degrees(x, image_temperature(letter), 3);
    if (letter != 'A') return degrees(x, no_reading, 2);

    int width = after < 0 ? 0 : after - before;
    bool accepted = (width == 1 && number >= 0) || (width == 2 && number >= 10);
    if (!accepted) return degrees(x, no_reading, 3);
    return degrees(x, area_temperature(number), 3 + static_cast<size_t>(width));
}

step U(expansion &x, const char *at) noexcept {
    if (at[2] == '\0') return {2, true};
    unsigned n = 0;
    if (!scan_unsigned(at + 2, n) || n == 0) return {3, true};
    char status[fan_status_size];
    query_fan_status(n - 1, status);
    size_t consumed = within(at, 2 + digits(n));
    return put(x, status, strnlen(status, sizeof status), consumed);
}

step d(expansion &x, const char *at) noexcept {
    if (at[2] != 'n') return {2, true};
    char state[daynight_size];
    get_daynight(static_cast<int32_t>(x.ctx()->video_source), state, sizeof state);
    return put(x, state, strnlen(state, sizeof state), 3);
}

}  // namespace fn::environment
