# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The event description test checks the bundled demo configuration.
if(TARGET event_description_test)
  target_compile_definitions(event_description_test PRIVATE
    FORMATNAME_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
endif()

# The key-file calls the test watches must be in its dynamic symbol table,
# where the library looks for them before the GLib it loads itself.
if(TARGET event_description_test)
  set_target_properties(event_description_test PROPERTIES ENABLE_EXPORTS ON)
endif()
