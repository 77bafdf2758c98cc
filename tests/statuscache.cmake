# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The status cache tests read the bundled demo file.
target_compile_definitions(statuscache_standin_test PRIVATE
  FORMATNAME_DEMO_STATUSCACHE="${PROJECT_SOURCE_DIR}/demo/statuscache.txt")

# The library finds the client library at run time: it links none, defines
# none of its calls, and refers to sc_get_group only weakly (so that a host
# defining the call exports it).
if(NOT FORMATNAME_SYSTEM_STATUSCACHE)
  add_test(NAME statuscache_found_at_run_time
    COMMAND sh -c "! readelf -d \"$1\" | grep 'NEEDED.*libstatuscache' && nm -D --undefined-only \"$1\" | grep -q ' w sc_get_group$' && ! nm -D --defined-only \"$1\" | grep -w 'sc_[a-z_]*'"
            sh $<TARGET_FILE:formatname>)
  set_tests_properties(statuscache_found_at_run_time PROPERTIES LABELS unit)
endif()

# The stand-in may be installed on a development machine or a camera;
# like the camera's own client library it needs no C++ runtime.
if(NOT FORMATNAME_SYSTEM_STATUSCACHE AND NOT FORMATNAME_SANITIZE)
  add_test(NAME statuscache_needs_no_cxx_runtime
    COMMAND sh -c "readelf -d \"$1\" | grep NEEDED && ! readelf -d \"$1\" | grep NEEDED | grep -E 'libstdc\\+\\+|libgcc_s'"
            sh $<TARGET_FILE:statuscache>)
  set_tests_properties(statuscache_needs_no_cxx_runtime PROPERTIES LABELS unit)
endif()
