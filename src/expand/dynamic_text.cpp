// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#D": a dynamic overlay text, itself a template, expanded in place;
// "#XMP"/"#XMD": the last payload or data text of an MQTT topic, as it came.
#include <cstring>

#include "expand/dynamic_text.h"
#include "expand/engine.h"
#include "numbers.h"
#include "sources/statuscache_query.h"

namespace fn::dynamic_text {

// "#D": an optional index of one or two decimal digits; a third digit
// stays as plain text.
element read_dynamic_text(const char *at) noexcept {
    if (!is_decimal_digit(at[2])) return {2, shape::whole};
    uint32_t index = static_cast<uint32_t>(at[2] - '0');
    if (!is_decimal_digit(at[3])) return {3, shape::whole, '\0', index};
    return {4, shape::whole, '\0', index * 10 + static_cast<uint32_t>(at[3] - '0')};
}

// "#XMP" or "#XMD", then a topic number as strtol reads it in base 10
// (leading blanks and a sign are allowed) on a 64-bit camera: in 64 bits,
// saturating there, on every camera. A 32-bit long would saturate at
// 2^31 - 1 and name another topic.
element read_mqtt(const char *at) noexcept {
    if (at[2] != 'M') return {at[2] == '\0' ? 2u : 3u, at[2] == '\0' ? shape::unfinished : shape::gives_nothing};
    const char which = at[3];
    if (which != 'P' && which != 'D')
        return {which == '\0' ? 3u : 4u, which == '\0' ? shape::unfinished : shape::gives_nothing};
    const char *number = at + 4;
    // In 64 bits on every target, as a 64-bit camera reads it.
    int64_t value = 0;
    const char *end = scan_int64(number, value);
    if (end == number) return {*number == '\0' ? 4u : 5u, *number == '\0' ? shape::unfinished : shape::gives_nothing};
    // The count follows the topic number, not the characters it took: a
    // topic above 9 takes two characters at least ("12", "-1"), so the
    // count stays inside the template.
    uint32_t topic = static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xffffffffULL);
    return {topic <= 9 ? 5u : 6u, shape::whole, which, topic};
}

// The handlers read their elements with the readers above, inlined into
// them (flatten).
[[gnu::flatten]] step dynamic_text(expansion &x, const char *at) noexcept {
    const element e = read_dynamic_text(at);

    // A text the cache does not have is empty, and expands as an empty
    // template.
    char text[dynamic_text_size];
    if (e.number == 0)
        query_source_dynamic_text(x.ctx()->video_source, text);
    else
        query_numbered_dynamic_text(e.number, text);

    // The nested call writes straight behind the raw text. The keep list
    // "D" leaves any "#D" in the text as it is, so the nesting stops here;
    // the nested call has its own expansion_state. It returns 0 when its
    // own text did not fit, and then nothing of it is taken.
    int n = expand_timeval(x.tail(), x.tail_size(), text, x.ctx(), x.when(), "D", x.time_out_of_range(),
                           x.zone_read());
    return {e.consumed, x.take(static_cast<size_t>(n))};
}

[[gnu::flatten]] step mqtt(expansion &x, const char *at) noexcept {
    const element e = read_mqtt(at);
    if (e.form != shape::whole) return {e.consumed, true};

    mqtt_topic topic;
    if (!query_mqtt_topic(e.number, topic)) return {e.consumed, true};
    if (e.selector == 'P') return put(x, topic.payload, strnlen(topic.payload, sizeof topic.payload), e.consumed);
    return put(x, topic.data, strnlen(topic.data, sizeof topic.data), e.consumed);
}

}  // namespace fn::dynamic_text
