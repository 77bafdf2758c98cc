# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# 64-bit IBM Z: a big-endian target. See cross.cmake for FORMATNAME_SYSROOT;
# scripts/cross-test.sh builds and tests with it.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FORMATNAME_TRIPLET s390x-linux-gnu)
set(FORMATNAME_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
