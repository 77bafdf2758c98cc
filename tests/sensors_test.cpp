// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Sensor and optics values: the exported renderers and the template cases
// built on them, against the fake data cache driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <statuscache_control.h>
#include <syslog.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "expand.h"
#include "fake_datacache.h"
#include "test_support.h"

namespace {

using ::testing::IsEmpty;

// Nearly every expected string below is worked out from these records, so a changed number here
// has to be carried into the case tables. The fields all differ, so a renderer that picks the
// wrong one shows in the text. For example, tenths 28 renders as "2.8" and microseconds 4000 as
// "1/250.0", from 1000000 / 4000.
sensor_data_record sample_data() {
    sensor_data_record r;
    r.int_first = 1234;
    r.int_second = -56;
    r.tenths = 28;
    r.microseconds = 4000;
    return r;
}

// Low and high differ in every pair, so a swapped limit is noticed. The tenths limit of -5 must
// come out as "-0.5", which checks that the sign survives when the whole part is zero.
sensor_limits_record sample_limits() {
    sensor_limits_record r;
    r.int_first_low = -10;
    r.int_first_high = 20;
    r.int_second_low = -30;
    r.int_second_high = 40;
    r.tenths_low = -5;
    r.tenths_high = 355;
    r.microseconds_low = 100;
    r.microseconds_high = 1000000;
    return r;
}

optics_record sample_optics(float value) {
    optics_record r;
    // Everything but optics_value is filled with non-zero bytes, so a renderer that looked at the
    // wrong place in the record would not find a harmless zero there.
    std::memset(&r, 0x5a, sizeof r);
    r.optics_value = value;
    return r;
}

class Sensors : public ::testing::Test {
protected:
    // The status cache stub and the log list are shared by all tests, so each test starts by
    // emptying them. The fixture's members are already built at this point, so anything logged
    // while building them is dropped too.
    void SetUp() override {
        sc_stub_clear();
        fnt::clear_logs();
    }
    // Clearing again keeps a forced count or a lens text from leaking into tests outside this
    // fixture.
    void TearDown() override { sc_stub_clear(); }

    // Tests that don't call this start with no records in the driver. The value 12.5 is exact in
    // binary, so its rendering does not depend on rounding.
    void all_records() {
        fake.set_sensor_data(sample_data());
        fake.set_sensor_limits(sample_limits());
        fake.set_optics(sample_optics(12.5f));
    }

    // One camera value through fresh flags, as a program calling the
    // renderer once would.
    std::string camera(unsigned type, char which, int size = 64) {
        // Both flags start false, which makes the renderer fetch both records on every call of
        // this helper. Tests that count reads rely on that.
        bool data_read = false;
        bool limits_read = false;
        sensor_data_record data;
        sensor_limits_record limits;
        char buf[64];
        // The buffer holds no terminator beforehand, so the one strlen finds must come from the
        // renderer. The size passed therefore has to lie between 1 and 64: with 0 or less nothing
        // is written, and with more the renderer could run past buf.
        std::memset(buf, '@', sizeof buf);
        int n =
            format_camera_info(buf, size, &data_read, &data, &limits_read, &limits, type, which);
        // The return value is the length of the text actually stored, not the length an uncut text
        // would have had as with snprintf.
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        return buf;
    }

    // Works like camera(), with the same limits on size. The record stays uninitialised until the
    // renderer reads it, which happens for 'v' but not for 'n'.
    std::string optic(char which, int size = 64) {
        bool read = false;
        optics_record optics;
        char buf[64];
        std::memset(buf, '@', sizeof buf);
        int n = format_optic_info(buf, size, &read, &optics, which);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        return buf;
    }

    // A template expanded without context and time.
    std::string expand(const char *tmpl, size_t size = 128, int *result = nullptr,
                       const char *keep = nullptr) {
        // A letter listed in keep leaves its modifier in the output as written, instead of
        // expanding it.
        fnt::expanded e = fnt::expand(tmpl, nullptr, size, nullptr, keep);
        if (result) *result = e.result;
        return e.text;
    }

    // The order of these two members matters: fake is constructed from root, and members are built
    // in declaration order and destroyed in reverse, so root outlives fake.
    fnt::test_root root;
    fnt::fake_datacache fake{root};
};

// ---------------------------------------------------------------------------
// format_camera_info

TEST_F(Sensors, CameraInfoRendersEveryValueAndLimit) {
    all_records();
    // Microseconds are shown as a fraction of a second, so the low limit gives the larger
    // denominator: 1000000 / 100 is "1/10000.0", while the high limit of 1000000 gives "1/1.0".
    struct case_ {
        unsigned type;
        char which;
        const char *text;
    } cases[] = {
        {SENSOR_VALUE_TENTHS, 'v', "2.8"},
        {SENSOR_VALUE_TENTHS, 'l', "-0.5"},
        {SENSOR_VALUE_TENTHS, 'h', "35.5"},
        {SENSOR_VALUE_INT_FIRST, 'v', "1234"},
        {SENSOR_VALUE_INT_FIRST, 'l', "-10"},
        {SENSOR_VALUE_INT_FIRST, 'h', "20"},
        {SENSOR_VALUE_INT_SECOND, 'v', "-56"},
        {SENSOR_VALUE_INT_SECOND, 'l', "-30"},
        {SENSOR_VALUE_INT_SECOND, 'h', "40"},
        {SENSOR_VALUE_MICROSECONDS, 'v', "1/250.0"},
        {SENSOR_VALUE_MICROSECONDS, 'l', "1/10000.0"},
        {SENSOR_VALUE_MICROSECONDS, 'h', "1/1.0"},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.which);
        EXPECT_EQ(camera(c.type, c.which), c.text);
    }
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(Sensors, CameraInfoRenderingEdges) {
    // A time of zero divides in floating point and gives "1/inf" rather than a trap. For 10485763
    // tenths, single precision steps by 0.125 in that range, so 1048576.3 becomes 1048576.25,
    // which prints as "1048576.2". A size counts the terminator, so size 10 keeps nine characters
    // and "1/100000.0" loses its last digit.
    struct case_ {
        int32_t value;
        unsigned type;
        int size;
        const char *text;
    } cases[] = {
        {-5, SENSOR_VALUE_TENTHS, 64, "-0.5"},
        {0, SENSOR_VALUE_TENTHS, 64, "0.0"},
        {0, SENSOR_VALUE_MICROSECONDS, 64, "1/inf"},
        {-4000, SENSOR_VALUE_MICROSECONDS, 64, "1/-250.0"},
        // The quotient is computed in single precision (double: 1048576.3).
        {10485763, SENSOR_VALUE_TENTHS, 64, "1048576.2"},
        {1234567890, SENSOR_VALUE_INT_FIRST, 10, "123456789"},
        {10, SENSOR_VALUE_MICROSECONDS, 10, "1/100000."},
        {-2147483647 - 1, SENSOR_VALUE_INT_FIRST, 64, "-2147483648"},
        {1234, SENSOR_VALUE_INT_FIRST, 2, "1"},
        {1234, SENSOR_VALUE_INT_FIRST, 1, ""},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " type " + std::to_string(c.type));
        sensor_data_record d = sample_data();
        // One number goes into three fields, and the type alone decides how it is rendered. The
        // field int_second keeps its sample value, so a case for that type would need it set here
        // as well.
        d.tenths = d.int_first = d.microseconds = c.value;
        fake.set_sensor_data(d);
        fake.set_sensor_limits(sample_limits());
        EXPECT_EQ(camera(c.type, 'v', c.size), c.text);
    }
}

TEST_F(Sensors, CameraInfoNeedsBothRecords) {
    // The current value needs the limits record although it shows nothing from it, and the limits
    // likewise need the data record. The first half has data without limits, the second half the
    // reverse.
    fake.set_sensor_data(sample_data());
    for (unsigned type = 0; type < 4; ++type)
        for (char which : {'v', 'l', 'h'}) EXPECT_EQ(camera(type, which), "") << type << which;

    fake.remove_record("sensor_data");
    fake.set_sensor_limits(sample_limits());
    for (unsigned type = 0; type < 4; ++type)
        for (char which : {'v', 'l', 'h'}) EXPECT_EQ(camera(type, which), "") << type << which;
}

TEST_F(Sensors, CameraInfoWithUnknownTypeOrSelectorIsEmptyButReadsBoth) {
    all_records();
    // The four known types are 0 to 3, so 4 is the first unknown one, and the last number is the
    // largest a 32-bit unsigned can hold.
    for (unsigned type : {4u, 7u, 0xffffffffu}) EXPECT_EQ(camera(type, 'v'), "") << type;
    for (char which : {'V', 'n', 'x', '\0', '#'}) EXPECT_EQ(camera(0, which), "") << int(which);
    // Three unknown types and five unknown selectors make eight calls, each with fresh flags. Both
    // records are thus fetched before type and selector are judged.
    EXPECT_EQ(fake.reads("sensor_data"), 8u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 8u);
}

TEST_F(Sensors, CameraInfoReadsOnlyWhileTheFlagIsFalse) {
    all_records();
    // The flags and records belong to the caller and together act as a cache: a successful read
    // sets the flag, and a true flag stops further reads.
    bool data_read = false;
    bool limits_read = false;
    sensor_data_record data;
    sensor_limits_record limits;
    char buf[16];
    EXPECT_EQ(format_camera_info(buf, sizeof buf, &data_read, &data, &limits_read, &limits, 1, 'v'),
              4);
    EXPECT_TRUE(data_read);
    EXPECT_TRUE(limits_read);
    EXPECT_EQ(format_camera_info(buf, sizeof buf, &data_read, &data, &limits_read, &limits, 1, 'h'),
              2);
    EXPECT_STREQ(buf, "20");
    EXPECT_EQ(fake.reads("sensor_data"), 1u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 1u);

    // Records the caller already holds are rendered as they stand.
    data.int_first = 77;
    EXPECT_EQ(format_camera_info(buf, sizeof buf, &data_read, &data, &limits_read, &limits, 1, 'v'),
              2);
    EXPECT_STREQ(buf, "77");
    // The total is still one read of each record, so the 77 came from the caller's copy and not
    // from the driver.
    EXPECT_EQ(fake.total_reads(), 2u);
}

TEST_F(Sensors, CameraInfoBadArguments) {
    all_records();
    bool data_read = false;
    bool limits_read = false;
    sensor_data_record data;
    sensor_limits_record limits;
    char buf[8];

    EXPECT_EQ(format_camera_info(nullptr, 8, &data_read, &data, &limits_read, &limits, 1, 'v'), 0);
    // With no room even for a terminator the buffer must stay untouched, so a caller cannot count
    // on a terminated string after such a call.
    for (int size : {0, -1, -100}) {
        std::memset(buf, '@', sizeof buf);
        EXPECT_EQ(format_camera_info(buf, size, &data_read, &data, &limits_read, &limits, 1, 'v'),
                  0);
        EXPECT_EQ(buf[0], '@') << size;
    }
    std::memset(buf, '@', sizeof buf);
    // Size 1 has room for the terminator only: the text is empty and the next byte is left alone.
    EXPECT_EQ(format_camera_info(buf, 1, &data_read, &data, &limits_read, &limits, 1, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[1], '@');
    // A cut text never runs past the size given.
    std::memset(buf, '@', sizeof buf);
    EXPECT_EQ(format_camera_info(buf, 3, &data_read, &data, &limits_read, &limits, 1, 'v'), 2);
    EXPECT_STREQ(buf, "12");
    EXPECT_EQ(buf[3], '@');
    // The calls above did read records, so the counters restart here to make the zero lookups
    // below speak for the calls without a flag alone.
    fake.reset_counts();

    // No flag to record the read in: nothing is read at all.
    data_read = limits_read = false;
    std::memset(buf, '@', sizeof buf);
    EXPECT_EQ(format_camera_info(buf, sizeof buf, nullptr, &data, &limits_read, &limits, 1, 'v'),
              0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(format_camera_info(buf, sizeof buf, &data_read, &data, nullptr, &limits, 1, 'l'), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(fake.total_lookups(), 0u);

    // Without the current values' record nothing can be shown, the limits
    // neither; the other record is still read.
    std::memset(buf, '@', sizeof buf);
    EXPECT_EQ(
        format_camera_info(buf, sizeof buf, &data_read, nullptr, &limits_read, &limits, 1, 'l'), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_TRUE(limits_read);
    EXPECT_FALSE(data_read);
    // A caller that says it holds a record it does not pass gets nothing
    // for that record.
    data_read = true;
    EXPECT_EQ(
        format_camera_info(buf, sizeof buf, &data_read, nullptr, &limits_read, &limits, 1, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
    // Both flags now claim a held record, so nothing is fetched. Only the record that the selector
    // needs has to be present: 'l' gives "-10" from limits, although the data pointer is null.
    EXPECT_EQ(
        format_camera_info(buf, sizeof buf, &data_read, nullptr, &limits_read, &limits, 1, 'l'), 3);
    EXPECT_STREQ(buf, "-10");
    limits_read = true;
    EXPECT_EQ(format_camera_info(buf, sizeof buf, &data_read, &data, &limits_read, nullptr, 1, 'h'),
              0);
    EXPECT_EQ(buf[0], '\0');
    // Even with every pointer but the buffer null, the text is terminated.
    EXPECT_EQ(format_camera_info(buf, sizeof buf, nullptr, nullptr, nullptr, nullptr, 1, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
}

// ---------------------------------------------------------------------------
// format_optic_info

TEST_F(Sensors, OpticInfoValueAndLensName) {
    all_records();
    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    EXPECT_EQ(optic('v'), "12.5");
    EXPECT_EQ(optic('n'), "Zoom 9-22mm");
    // Size 5 leaves four characters and the terminator.
    EXPECT_EQ(optic('n', 5), "Zoom");
    // Selectors are case-sensitive, so 'V' and 'N' are as unknown as 'x'.
    for (char which : {'x', 'V', 'N', '\0'}) EXPECT_EQ(optic(which), "") << int(which);

    fake.set_optics(sample_optics(-0.5f));
    EXPECT_EQ(optic('v'), "-0.5");
    fake.remove_record("optics");
    EXPECT_EQ(optic('v'), "");
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(Sensors, OpticInfoLensNameIsAskedEveryTimeAndTouchesNoRecord) {
    all_records();
    sc_stub_set_text("LENS", "INFO", std::string(70, 'L').c_str());
    bool read = false;
    // The 3.0 serves as a marker. If asking for the name fetched the record, it would turn into
    // the driver's 12.5.
    optics_record optics = sample_optics(3.0f);
    char buf[100];
    // The buffer could hold all 70 characters, so the cut to 63 is the renderer's own limit and
    // not the caller's size.
    EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, &optics, 'n'), 63);
    EXPECT_EQ(std::string(buf), std::string(63, 'L'));
    EXPECT_FALSE(read);
    EXPECT_EQ(optics.optics_value, 3.0f);
    // The name needs neither flag nor record, so both may be null here, whereas 'v' gives an empty
    // text without them.
    EXPECT_EQ(format_optic_info(buf, sizeof buf, nullptr, nullptr, 'n'), 63);
    EXPECT_EQ(sc_stub_queries("LENS"), 2u);
    EXPECT_EQ(fake.total_lookups(), 0u);

    // The name is used only when the query reports exactly one value. Zero, several or a negative
    // count all give an empty, terminated text.
    for (int count : {0, 2, -1}) {
        sc_stub_force_count("LENS", count);
        std::memset(buf, '@', sizeof buf);
        EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, &optics, 'n'), 0) << count;
        EXPECT_EQ(buf[0], '\0');
    }
}

TEST_F(Sensors, OpticInfoReadsOnlyWhileTheFlagIsFalse) {
    all_records();
    bool read = false;
    optics_record optics;
    char buf[16];
    EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, &optics, 'v'), 4);
    EXPECT_TRUE(read);
    // Changing the caller's copy shows where the second text comes from: "1.0" is the copy, "12.5"
    // would be a second read.
    optics.optics_value = 1.0f;
    EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, &optics, 'v'), 3);
    EXPECT_STREQ(buf, "1.0");
    EXPECT_EQ(fake.reads("optics"), 1u);
}

TEST_F(Sensors, OpticInfoBadArguments) {
    all_records();
    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    bool read = false;
    optics_record optics;
    char buf[8];
    EXPECT_EQ(format_optic_info(nullptr, 8, &read, &optics, 'v'), 0);
    EXPECT_EQ(format_optic_info(nullptr, 8, &read, &optics, 'n'), 0);
    for (int size : {0, -1}) {
        std::memset(buf, '@', sizeof buf);
        EXPECT_EQ(format_optic_info(buf, size, &read, &optics, 'n'), 0);
        EXPECT_EQ(buf[0], '@');
    }
    for (char which : {'v', 'n'}) {
        std::memset(buf, '@', sizeof buf);
        EXPECT_EQ(format_optic_info(buf, 1, &read, &optics, which), 0);
        EXPECT_EQ(buf[0], '\0');
        EXPECT_EQ(buf[1], '@');
    }
    // The flag goes back to false so that a read would be due. The zero lookups below then show
    // that a missing flag or record prevents it.
    read = false;
    fake.reset_counts();
    std::memset(buf, '@', sizeof buf);
    EXPECT_EQ(format_optic_info(buf, sizeof buf, nullptr, &optics, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, nullptr, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_FALSE(read);
    EXPECT_EQ(fake.total_lookups(), 0u);
    // A flag already true with no record to show.
    read = true;
    EXPECT_EQ(format_optic_info(buf, sizeof buf, &read, nullptr, 'v'), 0);
    EXPECT_EQ(buf[0], '\0');
}

// ---------------------------------------------------------------------------
// The template cases

TEST_F(Sensors, TemplatesWithEveryRecord) {
    all_records();
    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    // The letter after '#' picks the value and the next one the selector. "#gv#Gv#hv" is 1234, -56
    // and 1/250.0 run together. In "#a##" the second '#' is an unknown selector and stays in the
    // input, where "##" then gives "#". In "#l#" that same '#' is consumed, so nothing is left.
    struct case_ {
        const char *tmpl;
        const char *text;
    } cases[] = {
        {"x#avy", "x2.8y"},
        {"#gv#Gv#hv", "1234-561/250.0"},
        {"#al|#ah|#gl|#gh|#Gl|#Gh|#hl|#hh", "-0.5|35.5|-10|20|-30|40|1/10000.0|1/1.0"},
        // An empty sensor value leaves its selector as template input.
        {"#aq", "q"},
        {"#a", ""},
        {"#a#gv", "1234"},
        {"#a%Y", "%Y"},
        {"#a##", "#"},
        {"#aV", "V"},
        // The optics case always consumes its selector.
        {"#lv", "12.5"},
        {"#ln", "Zoom 9-22mm"},
        {"<#lq>", "<>"},
        {"#l", ""},
        {"#l#", ""},
        {"#lvx#ln", "12.5xZoom 9-22mm"},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.tmpl);
        int result = -1;
        EXPECT_EQ(expand(c.tmpl, 128, &result), c.text);
        // When everything fits, the result is the length of the text.
        EXPECT_EQ(result, static_cast<int>(std::strlen(c.text)));
    }
}

TEST_F(Sensors, TemplatesWithoutData) {
    // A missing record behaves like an unknown selector: "x#avy" keeps its 'v', while "#lv"
    // vanishes whole. The lens text is unset here because SetUp cleared the stub.
    struct case_ {
        const char *tmpl;
        const char *text;
    } cases[] = {
        {"x#avy", "xvy"}, {"#hh", "h"}, {"#av#gv#Gv#hv", "vvvv"}, {"#lv", ""}, {"a#lnb", "ab"},
    };
    for (const case_ &c : cases) EXPECT_EQ(expand(c.tmpl), c.text) << c.tmpl;

    // Current values without their limits show nothing either.
    fake.set_sensor_data(sample_data());
    EXPECT_EQ(expand("#av#gv#Gv#hv"), "vvvv");
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(Sensors, LensNameNeverOpensTheDevice) {
    all_records();
    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    EXPECT_EQ(expand("#ln#ln"), "Zoom 9-22mmZoom 9-22mm");
    // Two modifiers in one template make two queries: unlike the records, the name is not kept
    // during an expansion.
    EXPECT_EQ(sc_stub_queries("LENS"), 2u);
    sc_stub_force_count("LENS", 0);
    EXPECT_EQ(expand("a#lnb"), "ab");
    EXPECT_EQ(fake.total_lookups(), 0u);
}

TEST_F(Sensors, KeptLettersNeverReachTheDevice) {
    all_records();
    // The whole modifier is copied, selector included, and the driver is not even asked for the
    // records, although they are there.
    EXPECT_EQ(expand("#av#lv", 128, nullptr, "al"), "#av#lv");
    EXPECT_EQ(fake.total_lookups(), 0u);
}

TEST_F(Sensors, EndOfTemplateStillReadsBothRecords) {
    all_records();
    // The selector here is the template's terminator. The sensor renderer fetches both records
    // before it looks at the selector, while the optics one checks it first and so does no lookup.
    EXPECT_EQ(expand("x#a"), "x");
    EXPECT_EQ(fake.reads("sensor_data"), 1u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 1u);
    EXPECT_EQ(expand("x#l"), "x");
    EXPECT_EQ(fake.lookups("optics"), 0u);
}

TEST_F(Sensors, EachRecordIsReadOncePerExpansion) {
    all_records();
    // The text is 2.8, 1234, -0.5 and 1/1.0 without separators. All four modifiers share one read
    // of each record.
    EXPECT_EQ(expand("#av#gv#al#hh"), "2.81234-0.51/1.0");
    EXPECT_EQ(fake.reads("sensor_data"), 1u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 1u);
    EXPECT_EQ(expand("#av#Gv"), "2.8-56");
    // The counters run on from the first expansion, so 2 means one more read: held records last
    // for a single expansion.
    EXPECT_EQ(fake.reads("sensor_data"), 2u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 2u);

    // A record that changed in the driver shows in the next expansion.
    sensor_data_record d = sample_data();
    d.tenths = 31;
    fake.set_sensor_data(d);
    EXPECT_EQ(expand("#av"), "3.1");

    EXPECT_EQ(expand("#lv#lv"), "12.512.5");
    EXPECT_EQ(fake.reads("optics"), 1u);
    EXPECT_EQ(fake.lookups("optics"), 1u);
}

TEST_F(Sensors, FailedReadIsTriedAgainByTheNextModifier) {
    all_records();
    fake.fail_reads("sensor_data", EAGAIN);
    // A failed read leaves its flag false, so "#gv" tries the data again. The limits were read
    // successfully the first time and are not fetched twice, which gives the counts 2 and 1.
    // EAGAIN passes without a log line, unlike EIO below.
    EXPECT_EQ(expand("#av#gv"), "vv");
    EXPECT_EQ(fake.reads("sensor_data"), 2u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 1u);
    EXPECT_THAT(fnt::logs(), IsEmpty());

    fake.reset_counts();
    fake.fail_reads("sensor_data", EIO);
    EXPECT_EQ(expand("#av#gv"), "vv");
    EXPECT_EQ(fake.reads("sensor_data"), 2u);
    const fnt::log_line line{LOG_ERR,
                             "IOCTL read failed: 1/sensor_data, error Input/output error (5)"};
    // Each failed attempt logs its own line, so two modifiers give the same line twice.
    EXPECT_EQ(fnt::logs(), (std::vector<fnt::log_line>{line, line}));

    fake.fail_reads("optics", EIO);
    fnt::clear_logs();
    EXPECT_EQ(expand("#lv#lv"), "");
    EXPECT_EQ(fake.reads("optics"), 2u);
    EXPECT_EQ(fnt::logs().size(), 2u);
}

TEST_F(Sensors, SensorValueThatDoesNotFitIsDropped) {
    all_records();
    // size 6: at most 4 characters of raw text.
    struct case_ {
        const char *tmpl;
        const char *text;
        int result;
    } cases[] = {
        {"ab#gvcd", "abcd", 4}, {"ab#gv#Gh", "ab40", 4}, {"abc#hvd", "abcd", 4},
        {"a#gv", "a", 1},       {"#gv", "1234", 4},      {"ab#gvcde", "abcd", 0},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.tmpl);
        int result = -1;
        EXPECT_EQ(expand(c.tmpl, 6, &result), c.text);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(Sensors, OpticsTextThatDoesNotFitEndsTheExpansion) {
    all_records();
    sc_stub_set_text("LENS", "INFO", "Zoom");
    // Unlike a sensor value, an optics text that does not fit is not skipped: after "ab" the four
    // characters of 12.5 are too many, so "cd" is never reached and the result is 0. In "#lncd"
    // the name fits exactly and the 'c' after it overflows.
    struct case_ {
        const char *tmpl;
        const char *text;
        int result;
    } cases[] = {
        {"ab#lvcd", "ab", 0},
        {"a#lncd", "a", 0},
        {"#lncd", "Zoom", 0},
        {"#ln", "Zoom", 4},
        // An empty optics text always fits.
        {"abcd#lq", "abcd", 4},
        {"abcd#l", "abcd", 4},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.tmpl);
        int result = -1;
        EXPECT_EQ(expand(c.tmpl, 6, &result), c.text);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(Sensors, OpticsTextIsCutToSixtyThreeCharacters) {
    sc_stub_set_text("LENS", "INFO", std::string(70, 'L').c_str());
    // The expansion has room for 128, so the cut is not caused by its size, and the '|' shows that
    // it carries on after the shortened name.
    EXPECT_EQ(expand("#ln|"), std::string(63, 'L') + "|");
}

}  // namespace
