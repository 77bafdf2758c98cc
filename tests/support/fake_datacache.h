// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// A fake of the camera's data cache driver for tests.
//
// While a fake_datacache lives it lays a regular file at the test root's
// "/dev/datacache0", so the library's open() succeeds, and answers the two
// data cache requests issued on a descriptor of that file: the lookup by
// name and the read into the caller's buffer. Every request is checked byte
// for byte against the driver's layout; a request that breaks it is kept as
// a violation, and violations still present when the fake goes away fail
// the running test.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "formatname.h"
#include "test_support.h"

namespace fnt {

class fake_datacache {
public:
    // The entry identifiers the fake gives the three records by default.
    static constexpr int sensor_data_id = 1;
    static constexpr int sensor_limits_id = 2;
    static constexpr int optics_id = 3;

    explicit fake_datacache(const test_root &root);
    ~fake_datacache();
    fake_datacache(const fake_datacache &) = delete;
    fake_datacache &operator=(const fake_datacache &) = delete;

    // Scripts the record `name`: its lookup returns entry_id, and a read
    // writes exactly these bytes to the destination.
    void set_record(const std::string &name, int entry_id, const void *bytes, size_t size);
    void set_sensor_data(const sensor_data_record &r) {
        set_record("sensor_data", sensor_data_id, &r, sizeof r);
    }
    void set_sensor_limits(const sensor_limits_record &r) {
        set_record("sensor_data_limits", sensor_limits_id, &r, sizeof r);
    }
    void set_optics(const optics_record &r) { set_record("optics", optics_id, &r, sizeof r); }
    void remove_record(const std::string &name);

    // A lookup of `name` returns `result` (negative: the driver rejects the
    // name, errno ENOENT) instead of the entry identifier; a non-negative
    // result makes reads of that entry answer for `name`.
    void set_lookup_result(const std::string &name, int result);
    // Every read of `name` fails with `error` (EAGAIN, EIO, ...); 0 lets
    // reads succeed again.
    void fail_reads(const std::string &name, int error);

    // Removes the device node, as on a camera without the driver.
    void remove_device();

    // Requests seen since construction or the last reset_counts().
    unsigned lookups(const std::string &name) const;
    unsigned reads(const std::string &name) const;
    unsigned total_lookups() const;
    unsigned total_reads() const;
    void reset_counts();

    // Violations of the request layout seen so far. take_violations()
    // hands them over and forgets them, for tests that send bad requests
    // on purpose.
    const std::vector<std::string> &violations() const { return violations_; }
    std::vector<std::string> take_violations();

    // The path of the device node.
    const std::string &device() const { return device_; }

    // Called by the ioctl() interposer.
    bool handle(int fd, unsigned long request, void *arg, int *result);

private:
    struct record {
        bool present = false;
        int entry_id = 0;
        int lookup_result = 0;
        bool lookup_overridden = false;
        int read_error = 0;
        std::string bytes;
    };

    bool is_device(int fd) const;
    int lookup(const unsigned char *req);
    int read(const unsigned char *req);
    void violation(const std::string &what);

    std::string device_;
    unsigned long dev_ = 0;
    unsigned long ino_ = 0;
    std::map<std::string, record> records_;
    std::map<std::string, unsigned> lookups_;
    std::map<std::string, unsigned> reads_;
    std::vector<std::string> violations_;
};

}  // namespace fnt
