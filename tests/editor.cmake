# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The tool as a configuration page's backend runs it, and the page itself
# in a browser against a real web server.
find_program(FORMATNAME_BASH bash REQUIRED)
add_test(NAME tool_editor
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool_editor_test.sh ${FORMATNAME_TEST_TOOL})
set_tests_properties(tool_editor PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME config_page
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/config_page_test.sh ${FORMATNAME_TEST_TOOL})
set_tests_properties(config_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS browser)
