# Tests of what lies around the library: its exported ABI, the install as a
# host project sees it, and the command-line tool run from a shell.
find_program(FORMATNAME_BASH bash REQUIRED)

# Exactly the listed symbols, under the version node of the linker script.
# Where struct timeval comes in two widths, the library has the calls that
# take one in both forms (see formatname.h).
include(CheckCSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR}/include)
check_c_source_compiles("#include <formatname.h>
#ifndef FORMATNAME_TIME_FORMS
#error one width of struct timeval
#endif
int main(void) { return 0; }" FORMATNAME_HAS_TIME_FORMS)
unset(CMAKE_REQUIRED_INCLUDES)
set(FORMATNAME_EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt)
if(FORMATNAME_HAS_TIME_FORMS)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt exports_all)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/exports-time64.txt exports_time64)
  set(FORMATNAME_EXPORTS ${CMAKE_CURRENT_BINARY_DIR}/exports.txt)
  file(WRITE ${FORMATNAME_EXPORTS} "${exports_all}${exports_time64}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt ${CMAKE_CURRENT_SOURCE_DIR}/exports-time64.txt)
endif()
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
          ${CMAKE_C_COMPILER} "${FORMATNAME_CONSUMER_FLAGS}")

if(FORMATNAME_SYSTEM_STATUSCACHE)
  set(FORMATNAME_TOOL_STATUSCACHE system)
else()
  set(FORMATNAME_TOOL_STATUSCACHE statuscache)
endif()
add_test(NAME tool
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool_test.sh
          $<TARGET_FILE:formatname_tool> ${FORMATNAME_TOOL_STATUSCACHE})

set_tests_properties(exports install PROPERTIES LABELS project)
set_tests_properties(tool PROPERTIES LABELS shell)
# Configuring and building the CMake consumer takes a while on a slow machine.
set_tests_properties(install PROPERTIES TIMEOUT 300)
