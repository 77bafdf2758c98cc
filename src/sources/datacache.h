// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The camera's data cache device: named records of sensor and optics data,
// read with two ioctl requests on "/dev/datacache0".
#pragma once

#include <linux/ioctl.h>

#include <cstddef>
#include <cstdint>

#include "formatname.h"

namespace fn {

// Request of DATACACHE_IOC_LOOKUP: the record's name, NUL-terminated and
// zero-padded. The driver answers with the entry identifier as the ioctl's
// result and may write into the request; we never read it back.
struct datacache_lookup_request {
    char name[20];
    uint8_t reserved[8];
};

// Request of DATACACHE_IOC_READ: the driver writes the whole record named by
// entry_id to destination. It carries no size, so the destination must hold
// the complete record.
struct datacache_read_request {
    int32_t entry_id;
    uint32_t flags;
    uint64_t destination;
    uint64_t reserved[2];
};

static_assert(sizeof(datacache_lookup_request) == 28, "the driver expects 28 bytes");
static_assert(sizeof(datacache_read_request) == 32, "the driver expects 32 bytes");
static_assert(offsetof(datacache_read_request, flags) == 4);
static_assert(offsetof(datacache_read_request, destination) == 8);
static_assert(offsetof(datacache_read_request, reserved) == 16);

inline constexpr unsigned long DATACACHE_IOC_LOOKUP = _IOR('+', 0, datacache_lookup_request);
inline constexpr unsigned long DATACACHE_IOC_READ = _IOR('+', 3, datacache_read_request);

// The request numbers are what _IOR gives on the camera's CPU, as its
// kernel computes them. Most CPUs share one encoding (the direction in the
// top two bits above 14 bits of size, read is 2), which gives these
// numbers; MIPS, PowerPC, SPARC and Alpha have 13 bits of size and three
// of direction, so there the numbers differ (0x401c2b00 on MIPS) and _IOR
// is the truth.
#if _IOC_DIRBITS == 2 && _IOC_SIZEBITS == 14 && _IOC_READ == 2U
static_assert(DATACACHE_IOC_LOOKUP == 0x801c2b00UL, "lookup request number of the driver");
static_assert(DATACACHE_IOC_READ == 0x80202b03UL, "read request number of the driver");
#endif
// The records' layouts are checked in formatname.h, for every program.

// The longest record name a lookup request carries.
inline constexpr size_t datacache_max_name = sizeof(datacache_lookup_request::name) - 1;

// Reads the record `name` ("sensor_data", "sensor_data_limits", "optics")
// into destination, which must hold the whole record. Sets *read_ok on
// success and never clears it; the device is read even when it is already
// set. A missing device or an unknown name is silent; EAGAIN (no data at
// present) too; any other read error is logged.
void datacache_read(bool *read_ok, void *destination, const char *name) noexcept;

}  // namespace fn
