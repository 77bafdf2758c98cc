# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The languages: the library's test reads the build's own catalogues (and
# the pseudo-language's), which it needs built first.
target_compile_definitions(language_test PRIVATE FORMATNAME_TEST_LOCALE_DIR="${FORMATNAME_LOCALE_BUILD_DIR}")
add_dependencies(language_test formatname_translations)

add_test(NAME translations
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/translations_test.sh
          ${FORMATNAME_GENERATED_POT} ${PROJECT_SOURCE_DIR}/po)
set_tests_properties(translations PROPERTIES LABELS unit)

# The tool as shipped, but with the library's objects and the build's
# catalogues: for the tests of its answers in a language (--serve, the
# configuration page). Never installed.
get_target_property(FORMATNAME_LOCAL_TOOL_SOURCES formatname_tool SOURCES)
set(sources "")
foreach(source IN LISTS FORMATNAME_LOCAL_TOOL_SOURCES)
  if(NOT IS_ABSOLUTE "${source}")
    set(source ${PROJECT_SOURCE_DIR}/tools/${source})
  endif()
  list(APPEND sources ${source})
endforeach()
pkg_check_modules(FORMATNAME_LOCAL_JSONC REQUIRED IMPORTED_TARGET json-c)
add_executable(formatname_tool_local ${sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/language/local_catalogues.cpp)
set_target_properties(formatname_tool_local PROPERTIES OUTPUT_NAME formatname
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/local)
# The reader and the language come from the library's objects, as the
# library's own texts do: one folder of catalogues for both.
target_link_libraries(formatname_tool_local PRIVATE formatname_objects PkgConfig::FORMATNAME_LOCAL_JSONC)
get_target_property(FORMATNAME_LOCAL_TOOL_DEFINITIONS formatname_tool COMPILE_DEFINITIONS)
if(FORMATNAME_LOCAL_TOOL_DEFINITIONS)
  target_compile_definitions(formatname_tool_local PRIVATE ${FORMATNAME_LOCAL_TOOL_DEFINITIONS})
endif()
target_compile_definitions(formatname_tool_local PRIVATE FORMATNAME_TEST_LOCALE_DIR="${FORMATNAME_LOCALE_BUILD_DIR}")
target_include_directories(formatname_tool_local PRIVATE ${PROJECT_SOURCE_DIR}/tools)
add_dependencies(formatname_tool_local formatname_translations)
set(FORMATNAME_LOCAL_TOOL $<TARGET_FILE:formatname_tool_local>)
if(FORMATNAME_TEST_EMULATOR)
  set(FORMATNAME_LOCAL_TOOL ${FORMATNAME_TEST_EMULATOR} $<TARGET_FILE:formatname_tool_local>)
endif()

add_test(NAME tool_languages
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool_language_test.sh ${FORMATNAME_LOCAL_TOOL})
set_tests_properties(tool_languages PROPERTIES LABELS shell)

add_test(NAME translations_install
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/translations_install_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(translations_install PROPERTIES LABELS project)
