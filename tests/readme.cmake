# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The template reference's examples (docs/templates.md) and the README's
# tour are read at run time, with the demo files they are expanded against.
if(TARGET readme_examples_test)
  target_compile_definitions(readme_examples_test PRIVATE
    FORMATNAME_TEMPLATES_DOC="${PROJECT_SOURCE_DIR}/docs/templates.md"
    FORMATNAME_README="${PROJECT_SOURCE_DIR}/README.md"
    FORMATNAME_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
endif()
if(TARGET descriptions_test)
  target_compile_definitions(descriptions_test PRIVATE
    FORMATNAME_TEMPLATES_DOC="${PROJECT_SOURCE_DIR}/docs/templates.md")
endif()

# The shell sessions of the README and of the integration guide, run with
# the built tool.
find_program(FORMATNAME_BASH bash REQUIRED)
add_test(NAME docs_console
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/docs_console_test.sh
          ${FORMATNAME_TEST_TOOL} ${PROJECT_SOURCE_DIR} README.md docs/integration.md)
set_tests_properties(docs_console PROPERTIES LABELS shell)

# The README's C example, taken out of the README when the build is
# configured, built against the shared library as a host builds it, and
# run for an event named in the environment.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md FORMATNAME_README_TEXT)
string(FIND "${FORMATNAME_README_TEXT}" "\n```c\n" FORMATNAME_C_BEGIN)
if(FORMATNAME_C_BEGIN EQUAL -1)
  message(FATAL_ERROR "README.md has no C example (a block marked c)")
endif()
math(EXPR FORMATNAME_C_BEGIN "${FORMATNAME_C_BEGIN} + 6")
string(SUBSTRING "${FORMATNAME_README_TEXT}" ${FORMATNAME_C_BEGIN} -1 FORMATNAME_C_TEXT)
string(FIND "${FORMATNAME_C_TEXT}" "\n```" FORMATNAME_C_END)
string(SUBSTRING "${FORMATNAME_C_TEXT}" 0 ${FORMATNAME_C_END} FORMATNAME_C_TEXT)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/readme_example.c CONTENT "${FORMATNAME_C_TEXT}\n" @ONLY)
add_executable(readme_c_example ${CMAKE_CURRENT_BINARY_DIR}/readme_example.c)
target_link_libraries(readme_c_example PRIVATE formatname)
target_compile_options(readme_c_example PRIVATE -Wall -Wextra -Werror)
# It must print one name and exit with status 0.
add_test(NAME readme_c_example
  COMMAND ${FORMATNAME_BASH} -c "out=$(\"$@\") && [[ $out =~ ^/rec/motion/[0-9]{8}_[0-9]{6}_00001\\.jpg$ ]]"
          readme_c_example ${FORMATNAME_TEST_EMULATOR} $<TARGET_FILE:readme_c_example>)
set_tests_properties(readme_c_example PROPERTIES LABELS unit
  ENVIRONMENT_MODIFICATION "FORMATNAME_EVENTNAME=set:motion;FORMATNAME_EVENTID=unset:")
