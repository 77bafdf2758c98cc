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
