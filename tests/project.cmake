# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Tests of what lies around the library: its exported ABI, the install as a
# host project sees it, and the command-line tool run from a shell.
find_program(FORMATNAME_BASH bash REQUIRED)

# Exactly the listed symbols, under the version node of the linker script.
# Where struct timeval comes in two widths, the calls that take one have
# both forms (see formatname.h); the time_hosts test below needs to know.
include(CheckCSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR}/include)
check_c_source_compiles("#include <formatname.h>
#ifndef FORMATNAME_TIME_FORMS
#error one width of struct timeval
#endif
int main(void) { return 0; }" FORMATNAME_HAS_TIME_FORMS)
unset(CMAKE_REQUIRED_INCLUDES)
set(FORMATNAME_EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt)
add_test(NAME exports
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/exports_test.sh
          $<TARGET_FILE:formatname> ${FORMATNAME_EXPORTS}
          ${PROJECT_SOURCE_DIR}/cmake/formatname.map)

# A consumer built against a DESTDIR install. A sanitizer build's library
# needs the sanitizer runtime loaded first, so the consumer gets the flags.
if(FORMATNAME_SANITIZE)
  set(FORMATNAME_CONSUMER_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=all")
else()
  set(FORMATNAME_CONSUMER_FLAGS "")
endif()
# A cross build's consumer finds the target's libraries in the sysroot.
if(CMAKE_SYSROOT)
  string(PREPEND FORMATNAME_CONSUMER_FLAGS "--sysroot=${CMAKE_SYSROOT} ")
endif()
add_test(NAME install
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/install_test.sh
          ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_INSTALL_PREFIX}
          ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_INCLUDEDIR} ${CMAKE_INSTALL_BINDIR}
          ${CMAKE_INSTALL_MANDIR} ${CMAKE_INSTALL_DATAROOTDIR}
          ${CMAKE_C_COMPILER} "${FORMATNAME_CONSUMER_FLAGS}" ${FORMATNAME_TEST_EMULATOR})

if(FORMATNAME_SYSTEM_STATUSCACHE)
  set(FORMATNAME_TOOL_STATUSCACHE system)
else()
  set(FORMATNAME_TOOL_STATUSCACHE statuscache)
endif()
add_test(NAME tool
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool_test.sh
          ${FORMATNAME_TEST_TOOL} ${FORMATNAME_TOOL_STATUSCACHE})

# No shipped binary needs the C++ runtime (the stand-in's own check is in
# statuscache.cmake). A sanitizer build's library does, through the
# sanitizer's instrumentation, so only a plain build tells.
if(NOT FORMATNAME_SANITIZE)
  add_test(NAME runtime
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/runtime_test.sh
            $<TARGET_FILE:formatname> $<TARGET_FILE:formatname_tool>)
  set_tests_properties(runtime PROPERTIES LABELS project)
endif()

# The manual pages against --help and the header; the bash completion
# against --help.
find_program(FORMATNAME_PYTHON python3)
if(FORMATNAME_PYTHON)
  add_test(NAME manpages
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/manpages_test.sh
            ${FORMATNAME_TEST_TOOL} ${PROJECT_SOURCE_DIR} ${FORMATNAME_PYTHON})
  set_tests_properties(manpages PROPERTIES LABELS project)
else()
  message(STATUS "No python3: the manual pages are not checked against --help and the header")
endif()
add_test(NAME completion
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/completion_test.sh
          ${FORMATNAME_TEST_TOOL} ${PROJECT_SOURCE_DIR}/completion/formatname)

set_tests_properties(exports install PROPERTIES LABELS project)
set_tests_properties(completion PROPERTIES LABELS shell)
set_tests_properties(tool PROPERTIES LABELS shell)
# Configuring and building the CMake consumer takes a while on a slow machine.
set_tests_properties(install PROPERTIES TIMEOUT 300)

# Camera programs built with either width of struct timeval against the
# library (see formatname.h).
include(CheckTypeSize)
check_type_size(time_t FORMATNAME_TIME_T_SIZE)
if(FORMATNAME_TIME_T_SIZE EQUAL 8)
  set(FORMATNAME_WIDE_TIME 1)
else()
  set(FORMATNAME_WIDE_TIME 0)
endif()
if(FORMATNAME_HAS_TIME_FORMS)
  set(FORMATNAME_TIME_FORMS_FLAG 1)
else()
  set(FORMATNAME_TIME_FORMS_FLAG 0)
endif()
add_test(NAME time_hosts
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/time_host_test.sh
          ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR}
          $<TARGET_FILE_DIR:formatname> $<TARGET_FILE_DIR:statuscache>
          ${FORMATNAME_WIDE_TIME} ${FORMATNAME_TIME_FORMS_FLAG} "${FORMATNAME_CONSUMER_FLAGS}"
          ${FORMATNAME_TEST_EMULATOR})
set_tests_properties(time_hosts PROPERTIES LABELS project)

# The data cache requests under the other _IOR encoding, compiled only.
if(CMAKE_SYSROOT)
  set(FORMATNAME_SYNTAX_SYSROOT --sysroot=${CMAKE_SYSROOT})
endif()
add_test(NAME ioctl_other_encoding
  COMMAND ${CMAKE_CXX_COMPILER} ${FORMATNAME_SYNTAX_SYSROOT} -std=c++20 -fsyntax-only
          -D_IOC_SIZEBITS=13 -D_IOC_DIRBITS=3 -D_IOC_NONE=1U -D_IOC_READ=2U -D_IOC_WRITE=4U
          -I${PROJECT_SOURCE_DIR}/include -I${PROJECT_SOURCE_DIR}/src
          ${CMAKE_CURRENT_SOURCE_DIR}/project/ioctl_encoding.cpp)
set_tests_properties(ioctl_other_encoding PROPERTIES LABELS project)

# A program that needs a later version node, started on a library without it.
add_test(NAME symbol_versions
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/symbol_versions_test.sh
          ${CMAKE_C_COMPILER} ${PROJECT_SOURCE_DIR} $<TARGET_FILE:formatname> $<TARGET_FILE_DIR:statuscache>
          ${FORMATNAME_EXPORTS} "${FORMATNAME_CONSUMER_FLAGS}" ${FORMATNAME_TEST_EMULATOR})
set_tests_properties(symbol_versions PROPERTIES LABELS project)

# A host program with a global `ignored` of its own.
add_test(NAME ignored_host
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/ignored_host_test.sh
          ${CMAKE_C_COMPILER} ${PROJECT_SOURCE_DIR} $<TARGET_FILE:formatname>
          $<TARGET_FILE_DIR:statuscache> "${FORMATNAME_CONSUMER_FLAGS}" ${FORMATNAME_TEST_EMULATOR})
set_tests_properties(ignored_host PROPERTIES LABELS project)

# GLib, loaded at run time, declared for packaging tools.
if(FORMATNAME_PYTHON)
  add_test(NAME dlopen_note
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/dlopen_note_test.sh
            $<TARGET_FILE:formatname> ${PROJECT_BINARY_DIR}/formatname.pc ${FORMATNAME_PYTHON})
  set_tests_properties(dlopen_note PROPERTIES LABELS project)
endif()

# A configure for the library alone, as packagers and host projects run it
# (on the build machine: a cross build's compilers need its toolchain file).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME configure
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/configure_test.sh
            ${PROJECT_SOURCE_DIR} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  set_tests_properties(configure PROPERTIES LABELS project TIMEOUT 300)
  # The library built from two copies of the sources, compared.
  add_test(NAME reproducible
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/reproducible_test.sh
            ${PROJECT_SOURCE_DIR} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} "${CMAKE_BUILD_TYPE}")
  set_tests_properties(reproducible PROPERTIES LABELS project TIMEOUT 600)
endif()

# The ABI against its baseline, for every build type (a copy with debug
# information where the build type gives none), where the baseline
# describes this kind of build: GCC, not sanitized, on the baseline's CPU.
find_program(FORMATNAME_ABIDIFF abidiff)
if(NOT FORMATNAME_ABIDIFF)
  message(STATUS "No abidiff (abigail-tools): the ABI is not compared with its baseline")
elseif(NOT EXISTS ${FORMATNAME_ABI_BASELINE})
  message(STATUS "No ABI baseline for ${CMAKE_SYSTEM_PROCESSOR}: the ABI is not compared")
elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR FORMATNAME_SANITIZE OR FORMATNAME_THREAD_SANITIZER)
  message(STATUS "The ABI baseline describes a GCC build without sanitizers: the ABI is not compared")
else()
  add_test(NAME abi
    COMMAND ${CMAKE_COMMAND} -DMODE=check ${FORMATNAME_ABI_ARGS} -P ${PROJECT_SOURCE_DIR}/cmake/abi.cmake)
  set_tests_properties(abi PROPERTIES LABELS project)
endif()

# The binding example of docs/packaging.md, in Python with ctypes. A
# sanitizer build's library cannot be loaded into the interpreter, nor a
# cross build's into the build machine's.
if(FORMATNAME_PYTHON AND NOT FORMATNAME_SANITIZE AND NOT FORMATNAME_THREAD_SANITIZER AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME packaging_doc
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/packaging_doc_test.sh
            ${PROJECT_SOURCE_DIR} $<TARGET_FILE_DIR:formatname> $<TARGET_FILE_DIR:statuscache> ${FORMATNAME_PYTHON})
  set_tests_properties(packaging_doc PROPERTIES LABELS project)
endif()

# The source tarball, and the library built and tested from it. Once per
# machine's build is enough: not in the sanitizer builds nor a cross build,
# and it builds a tree of its own on two processors.
if(NOT FORMATNAME_SANITIZE AND NOT FORMATNAME_THREAD_SANITIZER AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME dist
    COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/dist_test.sh
            ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} 2)
  set_tests_properties(dist PROPERTIES LABELS "project;release" PROCESSORS 2 TIMEOUT 1200)
endif()

# The Debian package's symbols file against the built library's symbols
# and version nodes.
add_test(NAME debian_symbols
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/debian_symbols_test.sh
          $<TARGET_FILE:formatname> ${PROJECT_SOURCE_DIR}/packaging/debian/libformatname1.symbols)
set_tests_properties(debian_symbols PROPERTIES LABELS project)

# The Debian, Yocto and Buildroot packages against the CMake options, the
# version and the license they build.
add_test(NAME packaging_options
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/packaging_options_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging_options PROPERTIES LABELS project)
