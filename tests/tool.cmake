# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The tool's JSON writer is tested on its own, as the tool compiles it.
target_sources(json_writer_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/json_output.cpp)
target_include_directories(json_writer_test PRIVATE ${PROJECT_SOURCE_DIR}/tools)
