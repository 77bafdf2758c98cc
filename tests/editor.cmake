# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The tool as a configuration page's backend runs it, and the page itself
# in a browser against a real web server.
find_program(FORMATNAME_BASH bash REQUIRED)
add_test(NAME tool_editor
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/tool_editor_test.sh ${FORMATNAME_TEST_TOOL})
set_tests_properties(tool_editor PROPERTIES SKIP_RETURN_CODE 77)
# The page's tool reads the build's catalogues (tests/language.cmake), so
# that the page shows in the browser's languages.
set(FORMATNAME_PAGE_TOOL $<TARGET_FILE:formatname_tool_local>)
if(FORMATNAME_TEST_EMULATOR)
  set(FORMATNAME_PAGE_TOOL ${CMAKE_CURRENT_BINARY_DIR}/emulated-local/formatname)
  file(GENERATE OUTPUT ${FORMATNAME_PAGE_TOOL}
    CONTENT "#!/bin/sh\nexec${words} '$<TARGET_FILE:formatname_tool_local>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endif()
add_test(NAME config_page
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/config_page_test.sh ${FORMATNAME_PAGE_TOOL})
set_tests_properties(config_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS browser)
