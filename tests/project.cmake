# Tests of what lies around the library: its exported ABI, the install as a
# host project sees it, and the command-line tool run from a shell.
find_program(FORMATNAME_BASH bash REQUIRED)

# Exactly the listed symbols, under the version node of the linker script.
add_test(NAME exports
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/exports_test.sh
          $<TARGET_FILE:formatname> ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt
          ${PROJECT_SOURCE_DIR}/cmake/formatname.map)

# A consumer built against a DESTDIR install. A sanitizer build's library
# needs the sanitizer runtime loaded first, so the consumer gets the flags.
if(FORMATNAME_SANITIZE)
  set(FORMATNAME_CONSUMER_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=all")
else()
  set(FORMATNAME_CONSUMER_FLAGS "")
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
