# The event description test checks the bundled demo configuration.
if(TARGET event_description_test)
  target_compile_definitions(event_description_test PRIVATE
    FORMATNAME_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
endif()
