// "#D": a dynamic overlay text, itself a template, expanded in place;
// "#XMP"/"#XMD": the last payload or data text of an MQTT topic, as it came.
#include <cstdlib>
#include <cstring>

#include "expand/engine.h"
#include "sources/statuscache_query.h"

namespace fn::dynamic_text {

namespace {

constexpr size_t dynamic_text_size = 351;
constexpr size_t payload_size = 1024;
constexpr size_t data_size = 128;
// The MQTT keys are asked for with this kind; every other request uses 0.
constexpr int32_t mqtt_kind = 3;

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

step D(expansion &x, const char *at) noexcept {
    unsigned index = 0;
    size_t consumed = 2;
    if (is_digit(at[2])) {
        index = static_cast<unsigned>(at[2] - '0');
        consumed = 3;
        if (is_digit(at[3])) {
            index = index * 10 + static_cast<unsigned>(at[3] - '0');
            consumed = 4;
        }
    }

    char text[dynamic_text_size];
    sc_item item = request("DYNAMIC_TEXT", sizeof text, text);
    bool found = index == 0 ? query_group("DYNAMIC_TEXT_IS%u", x.ctx()->video_source, &item, 1)
                            : query_group("DYNAMIC_TEXT_IS_IND%u", index, &item, 1);
    if (!found) text[0] = '\0';
    // The text becomes a template: it must end inside its buffer even when
    // the cache filled every byte.
    text[sizeof text - 1] = '\0';

    // The nested call writes straight behind the raw text. The keep list
    // "D" leaves any "#D" in the text as it is, so the nesting stops here;
    // the nested call has its own expansion_state. It returns 0 when its
    // own text did not fit, and then nothing of it is taken.
    int n = expand_timeval(x.tail(), x.tail_size(), text, x.ctx(), x.when(), "D", x.time_out_of_range());
    return {consumed, x.take(static_cast<size_t>(n))};
}

step X(expansion &x, const char *at) noexcept {
    if (at[2] != 'M') return {at[2] == '\0' ? 2u : 3u, true};
    const char which = at[3];
    if (which != 'P' && which != 'D') return {which == '\0' ? 3u : 4u, true};

    // strtol's rules, base 10: leading blanks and a sign are allowed. The
    // number is read in 64 bits, saturating there, on every camera: a
    // 32-bit long would saturate at 2^31 - 1 and name another topic.
    const char *number = at + 4;
    char *end = nullptr;
    int64_t value = std::strtoll(number, &end, 10);
    if (end == number) return {*number == '\0' ? 4u : 5u, true};

    // The count follows the topic number, not the characters it took: a
    // topic above 9 takes two characters at least ("12", "-1"), so the
    // count stays inside the template.
    unsigned topic = static_cast<unsigned>(static_cast<uint64_t>(value) & 0xffffffffU);
    size_t consumed = strnlen(at, topic <= 9 ? 5 : 6);

    char payload[payload_size];
    char data[data_size];
    sc_item items[] = {
        request("PAYLOAD", sizeof payload, payload, mqtt_kind),
        request("DATA", sizeof data, data, mqtt_kind),
    };
    if (!query_group("MQTT_TOPIC_%u", topic, items, 2)) return {consumed, true};
    const char *text = which == 'P' ? payload : data;
    size_t cap = which == 'P' ? sizeof payload : sizeof data;
    return put(x, text, strnlen(text, cap), consumed);
}

}  // namespace fn::dynamic_text
