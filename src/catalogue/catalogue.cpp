// The table of every code and modifier, and the list of those this camera
// can supply.
#include <cstdlib>
#include <cstring>
#include <span>

#include "catalogue/catalogue.h"
#include "expand/engine.h"
#include "formatname.h"
#include "sources/statuscache_query.h"

extern "C" {

// Hosts may change rows at run time, and formatname_get_modifiers() reads
// the table through this very symbol, so a change made through a host's
// copy is honoured. Rows are numbered: the conditions below name them.
formatname_modifier formatname_modifiers[FORMATNAME_MODIFIER_COUNT] = {
    {true, "%c", false, 0},           // 0
    {true, "%D", false, 0},           // 1
    {true, "%F", false, 0},           // 2
    {true, "%p", false, 1},           // 3
    {true, "%r", false, 1},           // 4
    {true, "%R", false, 1},           // 5
    {true, "%T", false, 1},           // 6
    {true, "%X", false, 1},           // 7
    {true, "%z", false, 1},           // 8
    {true, "%Z", false, 1},           // 9
    {true, "%C", false, 2},           // 10
    {true, "%G", false, 2},           // 11
    {true, "%g", false, 2},           // 12
    {true, "%Y", false, 2},           // 13
    {true, "%y", false, 2},           // 14
    {true, "%b", false, 3},           // 15
    {true, "%B", false, 3},           // 16
    {true, "%h", false, 3},           // 17
    {true, "%m", false, 3},           // 18
    {true, "%U", false, 4},           // 19
    {true, "%V", false, 4},           // 20
    {true, "%W", false, 4},           // 21
    {true, "%a", false, 5},           // 22
    {true, "%A", false, 5},           // 23
    {true, "%d", false, 5},           // 24
    {true, "%e", false, 5},           // 25
    {true, "%j", false, 5},           // 26
    {true, "%u", false, 5},           // 27
    {true, "%w", false, 5},           // 28
    {true, "%H", false, 6},           // 29
    {true, "%I", false, 6},           // 30
    {true, "%k", false, 6},           // 31
    {true, "%l", false, 6},           // 32
    {true, "%M", false, 7},           // 33
    {true, "%f", false, 8},           // 34
    {true, "%v", false, 8},           // 35
    {true, "%s", false, 8},           // 36
    {true, "%S", false, 8},           // 37
    {true, "#i", false, 9},           // 38
    {true, "#m", false, 9},           // 39
    {true, "#M", false, 9},           // 40
    {true, "#n", false, 9},           // 41
    {true, "#U", true, 9},            // 42
    {true, "#TC", true, 9},           // 43
    {true, "#TF", true, 9},           // 44
    {false, "#b", false, 10},         // 45
    {false, "#B", false, 10},         // 46
    {false, "#r", false, 10},         // 47
    {false, "#R", false, 10},         // 48
    {false, "#v", false, 10},         // 49
    {false, "#V", false, 10},         // 50
    {false, "#c", false, 10},         // 51
    {false, "#F", false, 10},         // 52
    {true, "#x", false, 11},          // 53
    {true, "#y", false, 11},          // 54
    {true, "#z", false, 11},          // 55
    {true, "#Z", false, 11},          // 56
    {true, "#p", false, 11},          // 57
    {true, "#P", false, 11},          // 58
    {false, "#L", false, 11},         // 59
    {true, "#e", false, 12},          // 60
    {true, "#E", false, 12},          // 61
    {true, "#f", false, 12},          // 62
    {true, "#N", false, 12},          // 63
    {true, "#t", false, 12},          // 64
    {true, "#u", false, 12},          // 65
    {true, "#w", false, 12},          // 66
    {true, "#av", false, 13},         // 67
    {true, "#gv", false, 13},         // 68
    {true, "#Gv", false, 13},         // 69
    {true, "#hv", false, 13},         // 70
    {true, "#al", false, 13},         // 71
    {true, "#ah", false, 13},         // 72
    {true, "#gl", false, 13},         // 73
    {true, "#gh", false, 13},         // 74
    {true, "#Gl", false, 13},         // 75
    {true, "#Gh", false, 13},         // 76
    {true, "#hl", false, 13},         // 77
    {true, "#hh", false, 13},         // 78
    {true, "#lv", false, 13},         // 79
    {true, "#ln", false, 13},         // 80
    {false, "#WB", true, 14},         // 81
    {false, "#WOS", true, 14},        // 82
    {false, "#WTC", true, 14},        // 83
    {false, "#WTF", true, 14},        // 84
    {false, "#WIS", true, 14},        // 85
    {true, "#XM", false, 15},         // 86
    {false, "#s", false, 16},         // 87
    {false, "#S", false, 16},         // 88
    {true, "#D", false, 16},          // 89
    {true, "%%", false, 16},          // 90
    {true, "##", false, 16},          // 91
    {false, "#op", false, 16},        // 92
    {false, "#or", false, 16},        // 93
    {false, "#dn", false, 16},        // 94
    {false, "#JC", false, 16},        // 95
    {false, "#JF", false, 16},        // 96
    {false, "#JA", false, 16},        // 97
    {false, "#PWR:mom", false, 17},   // 98
    {false, "#PWR:avg", false, 17},   // 99
    {false, "#PWR:max", false, 17},   // 100
    {false, "#AQPM1.0", false, 18},   // 101
    {false, "#AQPM2.5", false, 18},   // 102
    {false, "#AQPM4.0", false, 18},   // 103
    {false, "#AQPM10.0", false, 18},  // 104
    {false, "#AQTEMP", false, 18},    // 105
    {false, "#AQHUM", false, 18},     // 106
    {false, "#AQCO2", false, 18},     // 107
    {false, "#AQNOX", false, 18},     // 108
    {false, "#AQVOC", false, 18},     // 109
    {false, "#AQAQI", false, 18},     // 110
};

}  // extern "C"

namespace {

// The texts of the rows as the library ships them: a host may change the
// table, the descriptions stay with the rows.
constexpr const char *shipped_text[FORMATNAME_MODIFIER_COUNT] = {
    "%c", "%D", "%F", "%p", "%r", "%R", "%T", "%X", "%z", "%Z", "%C", "%G", "%g", "%Y", "%y", "%b", "%B", "%h", "%m", "%U", "%V", "%W", "%a", "%A", "%d", "%e", "%j", "%u", "%w", "%H", "%I", "%k", "%l", "%M", "%f", "%v", "%s", "%S", "#i", "#m", "#M", "#n", "#U", "#TC", "#TF", "#b", "#B", "#r", "#R", "#v", "#V", "#c", "#F", "#x", "#y", "#z", "#Z", "#p", "#P", "#L", "#e", "#E", "#f", "#N", "#t", "#u", "#w", "#av", "#gv", "#Gv", "#hv", "#al", "#ah", "#gl", "#gh", "#Gl", "#Gh", "#hl", "#hh", "#lv", "#ln", "#WB", "#WOS", "#WTC", "#WTF", "#WIS", "#XM", "#s", "#S", "#D", "%%", "##", "#op", "#or", "#dn", "#JC", "#JF", "#JA", "#PWR:mom", "#PWR:avg", "#PWR:max", "#AQPM1.0", "#AQPM2.5", "#AQPM4.0", "#AQPM10.0", "#AQTEMP", "#AQHUM", "#AQCO2", "#AQNOX", "#AQVOC", "#AQAQI", 
};

// The names no modifier expands as written; they belong to no family.
constexpr const char stays[] = "stays as written: no modifier expands it";
constexpr const char power[] = "read as #P, the preset name, and the text after it";
constexpr formatname_description unexpanded_descriptions[] = {
    {"#F", stays, "", ""},        {"#L", stays, "", ""},        {"#WB", stays, "", ""},
    {"#WOS", stays, "", ""},      {"#WTC", stays, "", ""},      {"#WTF", stays, "", ""},
    {"#WIS", stays, "", ""},      {"#op", stays, "", ""},       {"#or", stays, "", ""},
    {"#PWR:mom", power, "", ""},  {"#PWR:avg", power, "", ""},  {"#PWR:max", power, "", ""},
    {"#AQPM1.0", stays, "", ""},  {"#AQPM2.5", stays, "", ""},  {"#AQPM4.0", stays, "", ""},
    {"#AQPM10.0", stays, "", ""}, {"#AQTEMP", stays, "", ""},   {"#AQHUM", stays, "", ""},
    {"#AQCO2", stays, "", ""},    {"#AQNOX", stays, "", ""},    {"#AQVOC", stays, "", ""},
    {"#AQAQI", stays, "", ""},
};

using description_list = std::span<const formatname_description> (*)() noexcept;
std::span<const formatname_description> unexpanded() noexcept { return unexpanded_descriptions; }
constexpr description_list description_lists[] = {
    fn::engine_descriptions,
    fn::time_code_descriptions,
    fn::context_fields::descriptions,
    fn::event_description::descriptions,
    fn::network::descriptions,
    fn::ptz::descriptions,
    fn::temperature_fan_daynight::descriptions,
    fn::dynamic_text::descriptions,
    fn::sensors::descriptions,
    unexpanded,
};

// Row numbers whose offer depends on what this camera has.
constexpr int fan_row = 42;              // "#U"
constexpr int sensor_values_first = 67;  // "#av" .. "#hv"
constexpr int sensor_limits_first = 71;  // "#al" .. "#hh"
constexpr int optics_value_row = 79;     // "#lv"
constexpr int lens_name_row = 80;        // "#ln"
constexpr int daynight_row = 94;         // "#dn"

// Whether the data behind a listed row can be had now. Each call asks
// afresh: nothing is kept between rows or calls.
bool available(int row) noexcept {
    if (row == fan_row) {
        // The fan that "#U1" shows.
        char status[fn::fan_status_size];
        fn::query_fan_status(0, status);
        return status[0] != '\0';
    }
    if (row >= sensor_values_first && row < sensor_limits_first)
        return formatname_sensor_data_exist();
    if (row >= sensor_limits_first && row < optics_value_row)
        return formatname_sensor_data_limits_exist();
    if (row == optics_value_row) return formatname_sensor_optics_exist();
    if (row == lens_name_row) return formatname_sensor_optics_lens_name_exist();
    if (row == daynight_row) {
        // The size "#dn" uses, for video source 1.
        char state[fn::daynight_size];
        fn::query_day_night(1, state, sizeof state);
        return state[0] != '\0';
    }
    return true;
}

}  // namespace

extern "C" {

formatname_modifier *formatname_get_modifiers(void) noexcept {
    auto *list = static_cast<formatname_modifier *>(
        std::malloc((FORMATNAME_MODIFIER_COUNT + 1) * sizeof(formatname_modifier)));
    if (list == nullptr) return nullptr;
    size_t n = 0;
    for (int row = 0; row < FORMATNAME_MODIFIER_COUNT; ++row) {
        const formatname_modifier &m = formatname_modifiers[row];
        if (!m.listed || !available(row)) continue;
        list[n++] = m;
    }
    // Callers stop at the first row that is not listed; the rest of it is
    // zeroed all the same, so a careless reader finds a null text rather
    // than heap garbage.
    list[n] = formatname_modifier{};
    return list;
}

void formatname_release_modifiers(formatname_modifier *list) noexcept { std::free(list); }

const formatname_description *formatname_describe(const char *code) noexcept {
    if (code == nullptr) return nullptr;
    for (description_list list : description_lists)
        for (const formatname_description &d : list())
            if (std::strcmp(d.code, code) == 0) return &d;
    return nullptr;
}

const formatname_description *formatname_describe_row(int row) noexcept {
    if (row < 0 || row >= FORMATNAME_MODIFIER_COUNT) return nullptr;
    return formatname_describe(shipped_text[row]);
}

}  // extern "C"

const formatname_description *fn::longest_description(const char *text, size_t limit) noexcept {
    if (text == nullptr) return nullptr;
    const formatname_description *best = nullptr;
    size_t best_length = 0;
    for (description_list list : description_lists)
        for (const formatname_description &d : list()) {
            const size_t n = std::strlen(d.code);
            if (n > best_length && n <= limit && std::strncmp(text, d.code, n) == 0) {
                best = &d;
                best_length = n;
            }
        }
    return best;
}
