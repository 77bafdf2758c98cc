# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Shared part of the cross toolchain files: Debian's cross compiler for
# FORMATNAME_TRIPLET, the target's libraries in a sysroot, and qemu-user to
# run what the build runs (test discovery, the tests themselves).
#
# FORMATNAME_SYSROOT names the sysroot: a directory holding the target's
# Debian packages unpacked (scripts/cross-test.sh makes one). Give it with
# -DFORMATNAME_SYSROOT=DIR or in the environment.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT FORMATNAME_SYSROOT)
  set(FORMATNAME_SYSROOT "$ENV{FORMATNAME_SYSROOT}")
endif()
if(NOT FORMATNAME_SYSROOT OR NOT IS_DIRECTORY "${FORMATNAME_SYSROOT}/usr/include")
  message(FATAL_ERROR "FORMATNAME_SYSROOT must name the target's sysroot "
                      "(scripts/cross-test.sh makes one), not '${FORMATNAME_SYSROOT}'")
endif()
# try_compile projects read this file again, without the cache.
set(ENV{FORMATNAME_SYSROOT} "${FORMATNAME_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FORMATNAME_SYSROOT)

set(CMAKE_C_COMPILER ${FORMATNAME_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FORMATNAME_TRIPLET}-g++)
set(CMAKE_SYSROOT "${FORMATNAME_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${FORMATNAME_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files and prefixes their paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${FORMATNAME_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${FORMATNAME_SYSROOT}/usr/lib/${FORMATNAME_TRIPLET}/pkgconfig:${FORMATNAME_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# The loader and the C library come from the sysroot, as a pair: a loader
# from one build with another build's libc.so.6 crashes forked children.
set(CMAKE_CROSSCOMPILING_EMULATOR ${FORMATNAME_QEMU} -L "${FORMATNAME_SYSROOT}")
