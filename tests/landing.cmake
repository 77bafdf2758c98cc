# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The table of what each code can give, in the template reference, is held
# against the rows.
if(TARGET landing_test)
  target_compile_definitions(landing_test PRIVATE
    FORMATNAME_TEMPLATES_DOC="${PROJECT_SOURCE_DIR}/docs/templates.md")
endif()
