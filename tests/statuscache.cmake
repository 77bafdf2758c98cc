# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The status cache tests read the bundled demo file.
target_compile_definitions(statuscache_standin_test PRIVATE
  FORMATNAME_DEMO_STATUSCACHE="${PROJECT_SOURCE_DIR}/demo/statuscache.txt")

# The library links the client library by name, as it would link the
# camera's own, and defines none of its calls.
if(NOT FORMATNAME_SYSTEM_STATUSCACHE)
  add_test(NAME statuscache_linked_by_name
    COMMAND sh -c "readelf -d \"$1\" | grep -q 'NEEDED.*\\[libstatuscache\\.so\\.1\\]' && nm -D --undefined-only \"$1\" | grep -qw sc_get_group && ! nm -D --defined-only \"$1\" | grep -qw sc_get_group"
            sh $<TARGET_FILE:formatname>)
  set_tests_properties(statuscache_linked_by_name PROPERTIES LABELS unit)
endif()

# The stand-in is built and installed by default; like the camera's own
# client library it needs no C++ runtime on the camera.
if(NOT FORMATNAME_SYSTEM_STATUSCACHE AND NOT FORMATNAME_SANITIZE)
  add_test(NAME statuscache_needs_no_cxx_runtime
    COMMAND sh -c "readelf -d \"$1\" | grep NEEDED && ! readelf -d \"$1\" | grep NEEDED | grep -E 'libstdc\\+\\+|libgcc_s'"
            sh $<TARGET_FILE:statuscache>)
  set_tests_properties(statuscache_needs_no_cxx_runtime PROPERTIES LABELS unit)
endif()
