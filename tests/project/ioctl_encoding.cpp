// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The data cache requests where _IOR has the encoding of MIPS, PowerPC,
// SPARC and Alpha (13 bits of size, three of direction): the device's
// header builds there, and its requests are what _IOR gives.
#include "sources/datacache.h"

static_assert(fn::DATACACHE_IOC_LOOKUP == 0x401c2b00UL);
static_assert(fn::DATACACHE_IOC_READ == 0x40202b03UL);
