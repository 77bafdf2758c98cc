# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# 32-bit ARM, hard float (Debian armhf), with the C library's default 32-bit
# time_t. See cross.cmake for FORMATNAME_SYSROOT; scripts/cross-test.sh
# builds and tests with it.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(FORMATNAME_TRIPLET arm-linux-gnueabihf)
set(FORMATNAME_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
