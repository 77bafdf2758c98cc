// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Dynamic text (a template inside the status cache, expanded in place) and
// the MQTT payload and data texts.
#include <functional>

#include "statuscache_fixture.h"

namespace {

using fnt::event_context;
using fnt::expand;

// Covers "#D", which fetches a template from the status cache and expands it in place, and "#XMP"
// and "#XMD", which fetch a topic's payload and data. The helpers here fill the stubbed cache
// under the group names the library asks for. Tests then expand a template for an event and
// compare text, result and query counts. Many expected texts also show how many characters a code
// consumed, because whatever is left over is copied behind the value.
void dynamic_text(const char *group, const char *text) { sc_stub_set_text(group, "DYNAMIC_TEXT", text); }

void topic(unsigned number, const char *payload, const char *data) {
    std::string g = "MQTT_TOPIC_" + std::to_string(number);
    // A null argument leaves its key unset, while an empty string sets it to an empty value. The
    // tests of missing keys depend on the difference.
    if (payload) sc_stub_set_text(g.c_str(), "PAYLOAD", payload);
    if (data) sc_stub_set_text(g.c_str(), "DATA", data);
}

using fnt::row;
using DynamicText = fnt::status_cache_test;

auto none = [] {};

// Index 3 is left without a text on purpose, for the rows that expect nothing from "#D3".
auto texts = [] {
    dynamic_text("DYNAMIC_TEXT_IS1", "own");
    dynamic_text("DYNAMIC_TEXT_IS_IND1", "one");
    dynamic_text("DYNAMIC_TEXT_IS_IND5", "five");
    dynamic_text("DYNAMIC_TEXT_IS_IND7", "seven");
    dynamic_text("DYNAMIC_TEXT_IS_IND12", "twelve");
    dynamic_text("DYNAMIC_TEXT_IS_IND99", "last");
};

// At most two digits belong to the index, so "#D123" reads index 12 and leaves the "3". No digits,
// "0" and "00" all mean the text of the event's video source, and "05" is the same as 5.
TEST_F(DynamicText, IndexForms) {
    check({
        {"#D", texts, "own"},
        {"#Dx", texts, "ownx"},
        {"#D0", texts, "own"},
        {"#D00", texts, "own"},
        {"#D1", texts, "one"},
        {"a#D1", texts, "aone"},
        {"#D7", texts, "seven"},
        {"#D7x", texts, "sevenx"},
        {"#D05", texts, "five"},
        {"#D12", texts, "twelve"},
        {"#D123", texts, "twelve3"},
        {"#D99", texts, "last"},
        {"#D3", texts, ""},
        {"#D3x", texts, "x"},
        {"#D", none, ""},
        {"#D#D1", texts, "ownone"},
    });
}

TEST_F(DynamicText, QueriesTheGroupOfTheIndex) {
    texts();
    event_context ctx;
    expand("#D#D0#D12#D123", ctx.get());
    // "#D" and "#D0" ask for the same group and each asks anew, hence two queries. "#D12" and
    // "#D123" do the same for index 12.
    EXPECT_EQ(sc_stub_queries("DYNAMIC_TEXT_IS1"), 2u);
    EXPECT_EQ(sc_stub_queries("DYNAMIC_TEXT_IS_IND12"), 2u);
    EXPECT_EQ(sc_stub_queries("DYNAMIC_TEXT_IS_IND0"), 0u);
    EXPECT_EQ(sc_stub_queries("DYNAMIC_TEXT_IS_IND1"), 0u);

    event_context other(4);
    dynamic_text("DYNAMIC_TEXT_IS4", "four");
    EXPECT_EQ(expand("#D", other.get()).text, "four");
}

TEST_F(DynamicText, TheTextIsExpandedAsATemplate) {
    auto with = [](const char *text) {
        // Keeps only the pointer, which is enough because the texts passed in are literals that
        // live as long as the program.
        return [text] {
            dynamic_text("DYNAMIC_TEXT_IS1", text);
            sc_stub_set_float("PTZ_POSITION_IS1", "PAN_DEG", 12.5f);
            sc_stub_set_float("PTZ_POSITION_IS1", "TILT_DEG", 0.0f);
            sc_stub_set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 1.0f);
            sc_stub_set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 0);
            // Index 2 does have a text, so "#D2x" staying as written comes from the nesting limit
            // and not from an empty lookup.
            sc_stub_set_text("DYNAMIC_TEXT_IS_IND2", "DYNAMIC_TEXT", "two");
        };
    };
    check({
        {"#D", with("Cam #v pan #x"), "Cam 1 pan +12.50"},
        {"[#D]", with("#e-#s"), "[ev-00001]"},
        // The nesting stops at one level: "#D" inside stays as written.
        {"#D", with("a#Db"), "a#Db"},
        {"#D", with("#D2x"), "#D2x"},
        {"#D", with("##"), "#"},
        {"#D", with("#q"), "#q"},
        {"#D", with("end#"), "end"},
        {"#D", with("#JA"), "N/A"},
    });
}

TEST_F(DynamicText, TheNestedCallHasItsOwnState) {
    dynamic_text("DYNAMIC_TEXT_IS1", "#x#y");
    sc_stub_set_float("PTZ_POSITION_IS1", "PAN_DEG", 1.0f);
    sc_stub_set_float("PTZ_POSITION_IS1", "TILT_DEG", 2.0f);
    sc_stub_set_float("PTZ_POSITION_IS1", "ZOOM_MAG", 3.0f);
    sc_stub_set_uint("PTZ_POSITION_IS1", "ZOOM_TERNO", 4);
    event_context ctx;
    // The pieces are "+1.00" from the outer "#x", "+1.00+2.00" from the dynamic text and "4" from
    // "#z".
    EXPECT_EQ(expand("#x#D#z", ctx.get()).text, "+1.00+1.00+2.004");
    // One query for the outer call, whose "#x" and "#z" share the position, and one for the nested
    // call, which does not see what the outer one already read.
    EXPECT_EQ(sc_stub_queries("PTZ_POSITION_IS1"), 2u);
}

TEST_F(DynamicText, TheCallersKeepListDoesNotReachInside) {
    dynamic_text("DYNAMIC_TEXT_IS1", "#e");
    event_context ctx;
    // With "e" kept, the outer "#e" stays as written, but the same code inside the dynamic text
    // still becomes "ev".
    auto e = expand("#e/#D", ctx.get(), 64, nullptr, "e");
    EXPECT_EQ(e.text, "#e/ev");
    // A caller that keeps "D" keeps the modifier itself.
    e = expand("#e/#D1", ctx.get(), 64, nullptr, "D");
    EXPECT_EQ(e.text, "ev/#D1");
}

TEST_F(DynamicText, TimeCodesAreConvertedInsideAndAgainOutside) {
    event_context ctx;
    struct timeval when = {1700000000, 250000};  // 2023-11-14 in any zone
    dynamic_text("DYNAMIC_TEXT_IS1", "%Y.%v");
    auto e = expand("<#D>", ctx.get(), 64, &when);
    EXPECT_EQ(e.text, "<2023.250>");
    // The nested text is formatted from a copy of its raw text: on the
    // stack, or from the heap for a destination beyond a few KiB.
    e = expand("<#D>", ctx.get(), 8000, &when);
    EXPECT_EQ(e.text, "<2023.250>");
    // The nested pass turns "%%Y" into "%Y", and the outer pass then reads that as a time code and
    // gives the year.
    dynamic_text("DYNAMIC_TEXT_IS1", "%%Y");
    e = expand("<#D>", ctx.get(), 64, &when);
    EXPECT_EQ(e.text, "<2023>");
}

// Each call reads the time zone anew, whether its own text, the dynamic
// text or both hold the time codes.
TEST_F(DynamicText, AChangeOfZoneShowsAtTheNextCall) {
    event_context ctx;
    struct timeval when = {1700000000, 0};  // 22:13:20 UTC
    dynamic_text("DYNAMIC_TEXT_IS1", "%H");
    const struct {
        const char *tmpl;
        const char *utc;
        const char *tokyo;
    } rows[] = {
        {"%H", "22", "07"},
        {"<#D>", "<22>", "<07>"},
        {"%H<#D>", "22<22>", "07<07>"},
        {"none<#D>", "none<22>", "none<07>"},
    };
    for (const auto &r : rows) {
        // Only the environment changes here and tzset is not called, so the expansion itself has
        // to pick up the new zone. Going to the other zone and back shows a stale zone in either
        // direction.
        setenv("TZ", "UTC", 1);
        EXPECT_EQ(expand(r.tmpl, ctx.get(), 64, &when).text, r.utc) << r.tmpl;
        // In this notation the sign counts westwards, so "JST-9" is nine hours ahead of UTC and
        // 22:13 becomes 07:13.
        setenv("TZ", "JST-9", 1);
        EXPECT_EQ(expand(r.tmpl, ctx.get(), 64, &when).text, r.tokyo) << r.tmpl;
        setenv("TZ", "UTC", 1);
        EXPECT_EQ(expand(r.tmpl, ctx.get(), 64, &when).text, r.utc) << r.tmpl;
    }
    // A call that converts no time leaves the next one to read the zone.
    setenv("TZ", "JST-9", 1);
    EXPECT_EQ(expand("plain", ctx.get(), 64, &when).text, "plain");
    EXPECT_EQ(expand("%H", ctx.get(), 64, &when).text, "07");
    // The zone belongs to the whole process, so it is set back for the tests that follow.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(DynamicText, ATextWithoutRoomIsLeftOut) {
    event_context ctx;
    struct {
        const char *text;
        const char *tmpl;
        size_t size;
        const struct timeval *when;
        const char *expected;
        int result;
    } rows[] = {
        // Ten bytes: nine for the nested call, whose raw text then holds at
        // most seven characters.
        {"0123456", "a#D", 10, nullptr, "a0123456", 8},
        {"01234567", "a#Db", 10, nullptr, "ab", 2},
        {"0123456789", "a#Dbc", 10, nullptr, "abc", 3},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.text) + " in " + r.tmpl);
        // Keeps the text of the previous row from answering for this one.
        sc_stub_clear();
        dynamic_text("DYNAMIC_TEXT_IS1", r.text);
        auto e = expand(r.tmpl, ctx.get(), r.size, r.when);
        // A dynamic text that is too long for the nested call vanishes on its own: with "01234567"
        // the "b" behind it is still written.
        EXPECT_EQ(e.text, r.expected);
        EXPECT_EQ(e.result, r.result);
    }

    // A nested result that fills its whole room (the formatted year needs
    // more than the raw "%Y") does not fit the outer raw text: the
    // expansion stops before it.
    struct timeval when = {1700000000, 0};
    dynamic_text("DYNAMIC_TEXT_IS1", "%Y");
    auto e = expand("ab#Dcd", ctx.get(), 7, &when);
    EXPECT_EQ(e.text, "ab");
    // The result 0 reports the stop, while the text written before it remains in the buffer. The
    // "cd" behind the modifier is not reached.
    EXPECT_EQ(e.result, 0);
    e = expand("ab#D", ctx.get(), 7, &when);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 0);
    // The raw text holds size - 2 characters. Eight bytes leave six, exactly "ab2023", whereas
    // seven leave five and the year does not fit.
    e = expand("ab#D", ctx.get(), 8, &when);
    EXPECT_EQ(e.text, "ab2023");
    EXPECT_EQ(e.result, 6);
}

TEST_F(DynamicText, AFailingCacheGivesAnEmptyText) {
    auto forced = [](int count) {
        return [count] {
            dynamic_text("DYNAMIC_TEXT_IS1", "text");
            // The text is set and only the count is wrong. A single key was asked for, so 0, 2 and
            // -1 all give nothing, and the characters around the modifier survive.
            sc_stub_force_count("DYNAMIC_TEXT_IS1", count);
        };
    };
    check({
        {"a#Db", forced(0), "ab"},
        {"a#Db", forced(2), "ab"},
        {"a#Db", forced(-1), "ab"},
        {"a#Db", none, "ab"},
    });
}

TEST_F(DynamicText, ATextThatFillsItsBufferEndsInsideIt) {
    std::string full(351, 'T');
    sc_stub_set_bytes("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", full.data(), full.size());
    event_context ctx;
    auto e = expand("#D.", ctx.get(), 1024);
    // The 351 bytes carry no terminator, and the result ends after 350 of them. The 500-character
    // text below ends at the same length.
    EXPECT_EQ(e.text, std::string(350, 'T') + ".");

    sc_stub_set_text("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT", std::string(500, 'L').c_str());
    e = expand("#D.", ctx.get(), 1024);
    EXPECT_EQ(e.text, std::string(350, 'L') + ".");
}

auto mqtt = [] {
    topic(1, "payload one", "data one");
    topic(5, "payload five", "data five");
    topic(12, "payload twelve", "data twelve");
    topic(123, "payload 123", "data 123");
    // The largest 32-bit number, which "-1" turns into. The next topic, 3000000000, lies above the
    // signed 32-bit range, and topic 0 shows that zero is an ordinary topic here.
    topic(4294967295u, "payload max", "data max");
    topic(3000000000u, "payload 3e9", "data 3e9");
    topic(0, "payload zero", "data zero");
};

// The length consumed follows from the topic's value and not from the digits read: five characters
// up to topic 9 and six above. So "#XMP123" reads topic 123 but leaves the "3", and "#XMP05" reads
// topic 5 and leaves the "5". "#XMD4294967297" is 1 after the cut to 32 bits, so it leaves all
// digits but the first.
TEST_F(DynamicText, MqttConsumption) {
    // A refused form is consumed up to and including the character that spoils it. "#XMQ1" leaves
    // "1", "#XmP1" leaves "P1" and "#XMP-x" leaves "x".
    check({
        {"#XMP1", mqtt, "payload one"},
        {"#XMD1", mqtt, "data one"},
        {"#XMP1x", mqtt, "payload onex"},
        {"#XMD12", mqtt, "data twelve"},
        {"#XMD12x", mqtt, "data twelvex"},
        // Six characters for any topic above 9, whatever it took.
        {"#XMP123", mqtt, "payload 1233"},
        {"#XMP05", mqtt, "payload five5"},
        {"#XMP0", mqtt, "payload zero"},
        {"#XMP 5", mqtt, "payload five5"},
        {"#XMP+12", mqtt, "payload twelve2"},
        {"#XMP-1", mqtt, "payload max"},
        {"#XMP-1x", mqtt, "payload maxx"},
        {"#XMP99999999999999999999", mqtt, "payload max999999999999999999"},
        // The number is read in 64 bits on every camera, then cut to 32.
        {"#XMP3000000000", mqtt, "payload 3e900000000"},
        {"#XMD4294967297", mqtt, "data one294967297"},
        // Refused forms.
        {"#XMQ1", mqtt, "1"},
        {"#XMp1", mqtt, "1"},
        {"#XMPx", mqtt, ""},
        {"#XMPxy", mqtt, "y"},
        {"#XMP-", mqtt, ""},
        {"#XMP-x", mqtt, "x"},
        {"#Xm", mqtt, ""},
        {"#XmP1", mqtt, "P1"},
        {"#XX", mqtt, ""},
        // The template ends inside the modifier.
        {"a#X", mqtt, "a"},
        {"a#XM", mqtt, "a"},
        {"a#XMP", mqtt, "a"},
        {"a#XMD", mqtt, "a"},
        {"#XMP2", mqtt, ""},
    });
}

// Payload and data are requested together, so the answer must count exactly 2 even when the
// template uses only one of them.
TEST_F(DynamicText, MqttNeedsBothKeys) {
    check({
        {"#XMP1", [] { topic(1, "payload", nullptr); }, ""},
        {"#XMD1", [] { topic(1, nullptr, "data"); }, ""},
        {"#XMP1",
         [] {
             topic(1, "payload", "data");
             sc_stub_force_count("MQTT_TOPIC_1", 1);
         },
         ""},
        {"#XMP1",
         [] {
             topic(1, "payload", "data");
             sc_stub_force_count("MQTT_TOPIC_1", 3);
         },
         ""},
        {"#XMP1", [] { topic(1, "", "data"); }, ""},
    });
}

TEST_F(DynamicText, MqttRequestsCarryTheirKind) {
    topic(7, "p", "d");
    event_context ctx;
    EXPECT_EQ(expand("#XMP7", ctx.get()).text, "p");
    EXPECT_EQ(sc_stub_last_kind("MQTT_TOPIC_7", "PAYLOAD"), 3);
    // The template names only the payload, yet the data key was requested with it and with the
    // same kind.
    EXPECT_EQ(sc_stub_last_kind("MQTT_TOPIC_7", "DATA"), 3);
    dynamic_text("DYNAMIC_TEXT_IS1", "x");
    expand("#D", ctx.get());
    EXPECT_EQ(sc_stub_last_kind("DYNAMIC_TEXT_IS1", "DYNAMIC_TEXT"), 0);
}

TEST_F(DynamicText, MqttTextsThatFillOrOverflow) {
    std::string payload(1024, 'P');
    std::string data(128, 'D');
    sc_stub_set_bytes("MQTT_TOPIC_1", "PAYLOAD", payload.data(), payload.size());
    sc_stub_set_bytes("MQTT_TOPIC_1", "DATA", data.data(), data.size());
    event_context ctx;
    // Values that fill 1024 and 128 bytes without a terminator come out whole. The longer texts
    // below are cut to 1023 and 127 characters.
    EXPECT_EQ(expand("#XMP1|#XMD1", ctx.get(), 2048).text, payload + "|" + data);

    sc_stub_set_text("MQTT_TOPIC_1", "PAYLOAD", std::string(2000, 'p').c_str());
    sc_stub_set_text("MQTT_TOPIC_1", "DATA", std::string(2000, 'd').c_str());
    EXPECT_EQ(expand("#XMP1|#XMD1", ctx.get(), 2048).text, std::string(1023, 'p') + "|" + std::string(127, 'd'));

    topic(1, "payload", "data");
    // Nine bytes hold seven raw characters, but "ab" and "payload" need nine.
    auto e = expand("ab#XMP1cd", ctx.get(), 9);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.result, 0);

    // A payload that just fits behind "ab" (the raw text holds size - 2
    // characters) or does not, short and long.
    for (size_t length : {5, 6, 63, 64, 65, 100, 1023}) {
        const std::string text(length, 'q');
        topic(1, text.c_str(), "data");
        for (size_t size : {length + 3, length + 4}) {
            e = expand("ab#XMP1", ctx.get(), size);
            // "ab" and the payload take length + 2 characters and the raw text holds size - 2,
            // which gives size >= length + 4. For length 5, nine bytes are enough, while eight
            // give just "ab" and result 0.
            const bool fits = size >= length + 4;
            EXPECT_EQ(e.text, fits ? "ab" + text : "ab") << length << " in " << size;
            EXPECT_EQ(e.result, fits ? static_cast<int>(length + 2) : 0) << length << " in " << size;
        }
    }
}

}  // namespace
