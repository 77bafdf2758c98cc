# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# 32-bit ARM, hard float, with 64-bit time_t and file offsets, as 32-bit
# camera systems are moving to. See armhf.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/armhf.cmake)
string(APPEND CMAKE_C_FLAGS_INIT " -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
string(APPEND CMAKE_CXX_FLAGS_INIT " -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
