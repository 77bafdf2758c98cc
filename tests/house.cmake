# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The house test reads the tree's own header, reference and map.
if(TARGET house_test)
  target_compile_definitions(house_test PRIVATE FORMATNAME_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
