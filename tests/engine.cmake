# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Heap allocations per expansion call, counted by interposing malloc: not
# with the sanitizers, which bring their own allocator.
if(NOT FORMATNAME_SANITIZE)
  add_executable(alloc_count_test alloc/alloc_count_test.cpp alloc/counting_malloc.cpp)
  target_include_directories(alloc_count_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/alloc)
  target_link_libraries(alloc_count_test PRIVATE formatname_test_support formatname_objects GTest::gtest_main)
  gtest_discover_tests(alloc_count_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endif()
