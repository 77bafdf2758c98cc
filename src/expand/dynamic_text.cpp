// "#D": a dynamic overlay text, itself a template, expanded in place;
// "#XMP"/"#XMD": the last payload or data text of an MQTT topic, as it came.
#include <cstdlib>
#include <cstring>

#include "expand/engine.h"
#include "expand/output.h"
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

// "#D": an optional index of one or two decimal digits; a third digit
// stays as plain text.
element read_dynamic_text(const char *at) noexcept {
    if (!is_digit(at[2])) return {2, shape::whole};
    uint32_t index = static_cast<uint32_t>(at[2] - '0');
    if (!is_digit(at[3])) return {3, shape::whole, '\0', index};
    return {4, shape::whole, '\0', index * 10 + static_cast<uint32_t>(at[3] - '0')};
}

// "#XMP" or "#XMD", then a topic number as strtol reads it in base 10
// (leading blanks and a sign are allowed).
element read_mqtt(const char *at) noexcept {
    if (at[2] != 'M') return {at[2] == '\0' ? 2u : 3u, at[2] == '\0' ? shape::unfinished : shape::gives_nothing};
    const char which = at[3];
    if (which != 'P' && which != 'D')
        return {which == '\0' ? 3u : 4u, which == '\0' ? shape::unfinished : shape::gives_nothing};
    const char *number = at + 4;
    char *end = nullptr;
    long value = std::strtol(number, &end, 10);
    if (end == number) return {*number == '\0' ? 4u : 5u, *number == '\0' ? shape::unfinished : shape::gives_nothing};
    // The count follows the topic number, not the characters it took: a
    // topic above 9 takes two characters at least ("12", "-1"), so the
    // count stays inside the template.
    uint32_t topic = static_cast<uint32_t>(static_cast<unsigned long>(value) & 0xffffffffUL);
    return {topic <= 9 ? 5u : 6u, shape::whole, which, topic};
}

namespace {

constexpr formatname_description dynamic_descriptions[] = {
    {"#XM", "payload (#XMP) or data text (#XMD) of MQTT topic N",
     "P or D, then N: the topic", "#XMP1_#s"},
    {"#D", "the video source's dynamic text, itself expanded",
     "N, optional: dynamic text number N instead, 1 or 2 digits", "#D_#s"},
};

}  // namespace

std::span<const formatname_description> descriptions() noexcept { return dynamic_descriptions; }

step dynamic_text(expansion &x, const char *at) noexcept {
    const element e = read_dynamic_text(at);

    char text[dynamic_text_size];
    sc_item item = request("DYNAMIC_TEXT", sizeof text, text);
    bool found = e.number == 0 ? query_group("DYNAMIC_TEXT_IS%u", x.ctx()->video_source, &item, 1)
                               : query_group("DYNAMIC_TEXT_IS_IND%u", e.number, &item, 1);
    if (!found) text[0] = '\0';
    // The text becomes a template: it must end inside its buffer even when
    // the cache filled every byte.
    text[sizeof text - 1] = '\0';

    // The nested call writes straight behind the raw text. The keep list
    // "D" leaves any "#D" in the text as it is, so the nesting stops here;
    // the nested call has its own expansion_state. It returns 0 when its
    // own text did not fit, and then nothing of it is taken.
    int n = formatstring_full(x.tail(), x.tail_size(), text, x.ctx(), x.when(), "D");
    return {e.consumed, x.take(static_cast<size_t>(n))};
}

step mqtt(expansion &x, const char *at) noexcept {
    const element e = read_mqtt(at);
    if (e.form != shape::whole) return {e.consumed, true};

    char payload[payload_size];
    char data[data_size];
    sc_item items[] = {
        request("PAYLOAD", sizeof payload, payload, mqtt_kind),
        request("DATA", sizeof data, data, mqtt_kind),
    };
    if (!query_group("MQTT_TOPIC_%u", e.number, items, 2)) return {e.consumed, true};
    const char *text = e.selector == 'P' ? payload : data;
    size_t cap = e.selector == 'P' ? sizeof payload : sizeof data;
    return put(x, text, strnlen(text, cap), e.consumed);
}

}  // namespace fn::dynamic_text
