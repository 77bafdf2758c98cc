// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The data cache device as the library reads it, and the availability
// probes of its records and of the lens name.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <statuscache_control.h>
#include <sys/ioctl.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fake_datacache.h"
#include "sources/datacache.h"
#include "test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives fn::datacache_read against a fake device and compares the flag, the bytes delivered, the
// request counters and the captured log for each outcome: success, missing device, refused lookup,
// failed read and overlong name. A test scripts the fake first, then calls the reader, which sends
// a lookup by name and then a read by entry id. The counters add up over a test, so later
// expectations include earlier calls. The second fixture asks the formatname_..._exist probes,
// which depend on nodes under a test root and on the stubbed status cache.
class DataCacheRead : public ::testing::Test {
protected:
    // The log is reached through free functions and outlives the fixture object, so lines of an
    // earlier test would break the IsEmpty and ElementsAre checks if they were not dropped here.
    void SetUp() override { fnt::clear_logs(); }

    // Must stay declared before fake: members are constructed in this order and the fake is built
    // from the root. Destruction runs the other way, so the root outlives the fake.
    fnt::test_root root;
    fnt::fake_datacache fake{root};
};

// No two fields of a sample share a value, so a record copied with swapped or shifted fields fails
// the byte comparison.
sensor_data_record sample_data() { return {1234, -56, 28, 4000}; }
sensor_limits_record sample_limits() { return {-10, 20, -30, 40, -5, 355, 100, 1000000}; }
optics_record sample_optics() {
    optics_record r;
    // Gives every byte a known nonzero value, since the test compares the whole record and not
    // just optics_value. It has to come before the assignment, which it would otherwise overwrite.
    std::memset(&r, 0x11, sizeof r);
    r.optics_value = 12.5f;
    return r;
}

TEST_F(DataCacheRead, FillsTheCallersRecordAndSetsTheFlag) {
    const sensor_data_record data = sample_data();
    const sensor_limits_record limits = sample_limits();
    const optics_record optics = sample_optics();
    fake.set_sensor_data(data);
    fake.set_sensor_limits(limits);
    fake.set_optics(optics);

    struct case_ {
        // Serves both as the name sent in the lookup and as the key of the fake's counters.
        const char *name;
        const void *expected;
        size_t size;
    } cases[] = {
        {"sensor_data", &data, sizeof data},
        {"sensor_data_limits", &limits, sizeof limits},
        {"optics", &optics, sizeof optics},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.name);
        // The reader is given no buffer size, so this must hold the largest record in the table. A
        // record that grows beyond 32 bytes needs a larger buffer here.
        unsigned char buf[32];
        // Starts each round from zeros, so that bytes left by the previous round cannot make the
        // comparison pass.
        std::memset(buf, 0, sizeof buf);
        bool ok = false;
        fn::datacache_read(&ok, buf, c.name);
        EXPECT_TRUE(ok);
        EXPECT_EQ(std::memcmp(buf, c.expected, c.size), 0);
        EXPECT_EQ(fake.lookups(c.name), 1u);
        EXPECT_EQ(fake.reads(c.name), 1u);
    }
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(DataCacheRead, WithoutTheDeviceNothingHappens) {
    fake.set_sensor_data(sample_data());
    // The record stays scripted, so only the absent device can explain the untouched flag. The
    // zero lookup count shows that the reader gave up before any request.
    fake.remove_device();
    bool ok = false;
    sensor_data_record r;
    fn::datacache_read(&ok, &r, "sensor_data");
    EXPECT_FALSE(ok);
    EXPECT_EQ(fake.total_lookups(), 0u);
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(DataCacheRead, RejectedLookupEndsTheReadSilently) {
    fake.set_sensor_data(sample_data());
    // The fake has a record under this name but answers its lookup with -1, which covers a refusal
    // separately from an unknown name.
    fake.set_lookup_result("sensor_data", -1);
    // "optics" is not scripted at all: the driver does not know the name.
    for (const char *name : {"sensor_data", "optics"}) {
        SCOPED_TRACE(name);
        bool ok = false;
        sensor_limits_record buf;
        fn::datacache_read(&ok, &buf, name);
        EXPECT_FALSE(ok);
        EXPECT_EQ(fake.lookups(name), 1u);
        EXPECT_EQ(fake.reads(name), 0u);
    }
    // The total also catches a read sent under some name other than the two tried above.
    EXPECT_EQ(fake.total_reads(), 0u);
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(DataCacheRead, EagainIsSilentAndTheNextCallAsksAgain) {
    fake.set_sensor_limits(sample_limits());
    fake.fail_reads("sensor_data_limits", EAGAIN);
    sensor_limits_record r;
    bool ok = false;
    fn::datacache_read(&ok, &r, "sensor_data_limits");
    EXPECT_FALSE(ok);
    fn::datacache_read(&ok, &r, "sensor_data_limits");
    EXPECT_FALSE(ok);
    // Two calls make two lookups and two reads: the entry id found by the first call is not kept
    // for the second.
    EXPECT_EQ(fake.lookups("sensor_data_limits"), 2u);
    EXPECT_EQ(fake.reads("sensor_data_limits"), 2u);
    EXPECT_THAT(fnt::logs(), IsEmpty());

    // Error 0 ends the scripted failure. The limits set at the start are still there, so the third
    // call succeeds.
    fake.fail_reads("sensor_data_limits", 0);
    fn::datacache_read(&ok, &r, "sensor_data_limits");
    EXPECT_TRUE(ok);
}

TEST_F(DataCacheRead, OtherReadErrorsAreLoggedOncePerRead) {
    struct case_ {
        const char *name;
        // Chosen freely per case and expected in front of the slash in the log line, as in
        // "3/optics". Zero is an ordinary id and must be logged like the others.
        int entry_id;
        int error;
        // The whole message, with the system's error text and number, so a change of wording in
        // the library has to be repeated here.
        const char *line;
    } cases[] = {
        {"optics", 3, EIO, "IOCTL read failed: 3/optics, error Input/output error (5)"},
        {"sensor_data", 0, ENODEV, "IOCTL read failed: 0/sensor_data, error No such device (19)"},
        {"sensor_data_limits", 17, EPERM,
         "IOCTL read failed: 17/sensor_data_limits, error Operation not permitted (1)"},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.name);
        fnt::clear_logs();
        // The contents do not matter because the read fails. One record type serves all three
        // names, and the destination r has the same type and size.
        optics_record blank{};
        fake.set_record(c.name, c.entry_id, &blank, sizeof blank);
        fake.fail_reads(c.name, c.error);
        bool ok = false;
        optics_record r;
        fn::datacache_read(&ok, &r, c.name);
        EXPECT_FALSE(ok);
        // Matches exactly one line at LOG_ERR, so a second message or another level fails too.
        // This relies on the log being cleared at the top of each round.
        EXPECT_THAT(fnt::logs(), ElementsAre(fnt::log_line{LOG_ERR, c.line}));
    }
}

// The reader only ever raises the flag. A caller that reuses one without resetting it cannot tell
// a failed read from the success before it, as the three failures below show.
TEST_F(DataCacheRead, FlagAlreadySetStillIssuesBothRequestsAndIsNeverCleared) {
    fake.set_optics(sample_optics());
    optics_record r;
    bool ok = true;
    fn::datacache_read(&ok, &r, "optics");
    EXPECT_TRUE(ok);
    EXPECT_EQ(fake.lookups("optics"), 1u);
    EXPECT_EQ(fake.reads("optics"), 1u);
    EXPECT_EQ(r.optics_value, 12.5f);

    fake.fail_reads("optics", EIO);
    fn::datacache_read(&ok, &r, "optics");
    EXPECT_TRUE(ok);
    // The count rises from 1 to 2, so a flag that is already true does not make the reader skip
    // its requests.
    EXPECT_EQ(fake.reads("optics"), 2u);
    fake.fail_reads("optics", EAGAIN);
    fn::datacache_read(&ok, &r, "optics");
    EXPECT_TRUE(ok);
    fake.set_lookup_result("optics", -1);
    fn::datacache_read(&ok, &r, "optics");
    EXPECT_TRUE(ok);
}

int open_descriptors() {
    int n = 0;
    // Walking the directory opens a descriptor of its own, which is listed too. It is there in
    // both counts being compared, so it cancels out.
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(DataCacheRead, EveryPathClosesTheDevice) {
    fake.set_sensor_data(sample_data());
    sensor_data_record r;
    bool ok = false;
    // Taken once the fake is set up, so only descriptors left behind by the four calls below can
    // change the number.
    const int before = open_descriptors();
    fn::datacache_read(&ok, &r, "sensor_data");  // success
    fn::datacache_read(&ok, &r, "optics");       // rejected lookup
    fake.fail_reads("sensor_data", EAGAIN);
    fn::datacache_read(&ok, &r, "sensor_data");
    fake.fail_reads("sensor_data", EIO);
    fn::datacache_read(&ok, &r, "sensor_data");
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(DataCacheRead, NamesBeyondTheNameFieldAreNeverSent) {
    const std::string longest(fn::datacache_max_name, 'n');
    // One character over the limit. It gets a record as well, so a refusal can only come from the
    // length check in the reader and not from an unknown name.
    const std::string too_long(fn::datacache_max_name + 1, 'n');
    sensor_data_record data = sample_data();
    fake.set_record(longest, 9, &data, sizeof data);
    fake.set_record(too_long, 10, &data, sizeof data);
    sensor_data_record r;
    bool ok = false;
    fn::datacache_read(&ok, &r, too_long.c_str());
    EXPECT_FALSE(ok);
    // Checked before the longest allowed name is tried, because that call does send a lookup.
    EXPECT_EQ(fake.total_lookups(), 0u);
    fn::datacache_read(&ok, &r, longest.c_str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(fake.lookups(longest), 1u);
}

// The fake itself must catch a request that breaks the driver's layout,
// or every check above proves nothing.
TEST_F(DataCacheRead, FakeDriverReportsMalformedRequests) {
    fake.set_sensor_data(sample_data());
    const int fd = ::open(fake.device().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    sensor_data_record r;

    // Builds a well-formed lookup, lets spoil change one thing, sends it and returns how many
    // violations the fake noted. Taking the violations also empties the list, so each call counts
    // only its own.
    auto lookup = [&](void (*spoil)(fn::datacache_lookup_request &)) {
        fn::datacache_lookup_request req;
        // The layout wants zeros in the reserved bytes and behind the name's terminator, so the
        // request starts out cleared.
        std::memset(&req, 0, sizeof req);
        std::strcpy(req.name, "sensor_data");
        spoil(req);
        ::ioctl(fd, fn::DATACACHE_IOC_LOOKUP, &req);
        return fake.take_violations().size();
    };
    auto read = [&](void (*spoil)(fn::datacache_read_request &), void *dst) {
        fn::datacache_read_request req;
        std::memset(&req, 0, sizeof req);
        req.entry_id = fnt::fake_datacache::sensor_data_id;
        req.flags = 1;
        // The request carries the destination address as an integer.
        req.destination = reinterpret_cast<uintptr_t>(dst);
        spoil(req);
        ::ioctl(fd, fn::DATACACHE_IOC_READ, &req);
        return fake.take_violations().size();
    };

    // The unspoiled request is the baseline: with zero violations here, each 1 below is due to its
    // single change.
    EXPECT_EQ(lookup([](fn::datacache_lookup_request &) {}), 0u);
    // "sensor_data" has 11 characters and its terminator at index 11, so index 15 lies in the
    // padding behind it.
    EXPECT_EQ(lookup([](fn::datacache_lookup_request &q) { q.name[15] = 'x'; }), 1u);
    EXPECT_EQ(lookup([](fn::datacache_lookup_request &q) { q.reserved[7] = 1; }), 1u);
    EXPECT_EQ(
        lookup([](fn::datacache_lookup_request &q) { std::memset(q.name, 'x', sizeof q.name); }),
        1u);
    EXPECT_EQ(read([](fn::datacache_read_request &) {}, &r), 0u);
    EXPECT_EQ(read([](fn::datacache_read_request &q) { q.flags = 0; }, &r), 1u);
    EXPECT_EQ(read([](fn::datacache_read_request &q) { q.reserved[1] = 1; }, &r), 1u);
    EXPECT_EQ(read([](fn::datacache_read_request &q) { q.entry_id = 99; }, &r), 1u);
    EXPECT_EQ(read([](fn::datacache_read_request &) {}, nullptr), 1u);
    ::close(fd);

    // Without O_CLOEXEC the descriptor would leak into programs the host
    // starts.
    const int leaky = ::open(fake.device().c_str(), O_RDONLY);
    ASSERT_GE(leaky, 0);
    // All zeros apart from the name, so the one violation counted below comes from how the file
    // was opened.
    fn::datacache_lookup_request req{};
    std::strcpy(req.name, "sensor_data");
    ::ioctl(leaky, fn::DATACACHE_IOC_LOOKUP, &req);
    ::close(leaky);
    EXPECT_EQ(fake.take_violations().size(), 1u);
}

TEST_F(DataCacheRead, RequestsOnOtherFilesAreNotTheDrivers) {
    root.write("/other", "");
    const int fd = ::open(root.at("/other").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    fn::datacache_lookup_request req{};
    std::strcpy(req.name, "sensor_data");
    int result = 0;
    // False tells the caller that the request is not the fake's to answer. The name is a valid
    // one, so the decision rests on the descriptor, and no lookup is counted.
    EXPECT_FALSE(fake.handle(fd, fn::DATACACHE_IOC_LOOKUP, &req, &result));
    ::close(fd);
    EXPECT_EQ(fake.total_lookups(), 0u);
}

// ---------------------------------------------------------------------------

class Probes : public ::testing::Test {
protected:
    void SetUp() override {
        sc_stub_clear();
        fnt::clear_logs();
    }
    // The stub's contents are global, so answers set by a probe test are dropped again before
    // other tests run.
    void TearDown() override { sc_stub_clear(); }

    void lay(const char *record) const {
        root.write(std::string("/sys/devices/virtual/datacache/datacache0/") + record, "1\n");
    }
    void unlay(const char *record) const {
        std::error_code ec;
        // Passing an error code keeps a missing node from throwing; the table test removes all
        // three nodes whether or not they were laid.
        std::filesystem::remove(
            root.at(std::string("/sys/devices/virtual/datacache/datacache0/") + record), ec);
    }

    fnt::test_root root;
};

// The data probe needs two nodes, sensor_data and sensor_data_limits, so sensor_data alone gives
// false. The limits and optics probes each depend on their own node only.
TEST_F(Probes, AttributeNodesTellWhichRecordsExist) {
    struct case_ {
        std::vector<const char *> nodes;
        bool data, limits, optics;
    } cases[] = {
        {{}, false, false, false},
        {{"sensor_data"}, false, false, false},
        {{"sensor_data_limits"}, false, true, false},
        {{"sensor_data", "sensor_data_limits"}, true, true, false},
        {{"optics"}, false, false, true},
        {{"sensor_data", "sensor_data_limits", "optics"}, true, true, true},
    };
    for (const case_ &c : cases) {
        std::string nodes;
        // The root is shared by all rounds, so nodes of the previous case have to go first.
        for (const char *n : {"sensor_data", "sensor_data_limits", "optics"}) unlay(n);
        for (const char *n : c.nodes) {
            lay(n);
            nodes += std::string(n) + " ";
        }
        SCOPED_TRACE(nodes);
        EXPECT_EQ(formatname_sensor_data_exist(), c.data);
        EXPECT_EQ(formatname_sensor_data_limits_exist(), c.limits);
        EXPECT_EQ(formatname_sensor_optics_exist(), c.optics);
    }
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

TEST_F(Probes, NothingIsCached) {
    lay("sensor_data");
    lay("sensor_data_limits");
    lay("optics");
    EXPECT_TRUE(formatname_sensor_data_exist());
    EXPECT_TRUE(formatname_sensor_optics_exist());
    // The sensor_data node stays in place, yet its probe must turn false because the limits are
    // gone.
    unlay("sensor_data_limits");
    unlay("optics");
    EXPECT_FALSE(formatname_sensor_data_exist());
    EXPECT_FALSE(formatname_sensor_data_limits_exist());
    EXPECT_FALSE(formatname_sensor_optics_exist());

    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    EXPECT_TRUE(formatname_sensor_optics_lens_name_exist());
    sc_stub_remove("LENS", "INFO");
    EXPECT_FALSE(formatname_sensor_optics_lens_name_exist());
    // One query for each of the two probes; a remembered answer would leave the count at 1.
    EXPECT_EQ(sc_stub_queries("LENS"), 2u);
}

TEST_F(Probes, LensNameNeedsExactlyOneAnswer) {
    EXPECT_FALSE(formatname_sensor_optics_lens_name_exist());
    sc_stub_set_text("LENS", "INFO", "Zoom 9-22mm");
    EXPECT_TRUE(formatname_sensor_optics_lens_name_exist());
    for (int count : {0, -1, 2}) {
        SCOPED_TRACE(count);
        // Overrides the number of answers while the text stays set, so the count alone decides:
        // none, a failure and one too many are all refused.
        sc_stub_force_count("LENS", count);
        EXPECT_FALSE(formatname_sensor_optics_lens_name_exist());
    }
    sc_stub_unforce("LENS");
    // An empty name is still a name the cache answered with.
    sc_stub_set_text("LENS", "INFO", "");
    EXPECT_TRUE(formatname_sensor_optics_lens_name_exist());
    // Other groups do not count.
    sc_stub_clear();
    // Near misses: a group whose name only begins with LENS, and the right group with a key other
    // than INFO.
    sc_stub_set_text("LENS0", "INFO", "Zoom 9-22mm");
    sc_stub_set_text("LENS", "NAME", "Zoom 9-22mm");
    EXPECT_FALSE(formatname_sensor_optics_lens_name_exist());
    EXPECT_THAT(fnt::logs(), IsEmpty());
}

}  // namespace
