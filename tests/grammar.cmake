# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The checker against the engine: one test links its own copy of the
# library's objects, built with the engine's step observer, which the
# shipped library does not have.
add_library(formatname_objects_observed OBJECT ${FORMATNAME_SOURCES})
target_include_directories(formatname_objects_observed
  PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(formatname_objects_observed PRIVATE FORMATNAME_BUILDING_LIBRARY
  PUBLIC FORMATNAME_OBSERVE_STEPS)
target_compile_options(formatname_objects_observed PRIVATE ${FORMATNAME_WARNINGS} -fno-exceptions -fno-rtti)
target_link_libraries(formatname_objects_observed PUBLIC statuscache PkgConfig::GLIB)

file(GLOB FORMATNAME_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_executable(grammar_agreement_test ${CMAKE_CURRENT_SOURCE_DIR}/grammar/agreement_test.cpp
  ${FORMATNAME_TEST_SUPPORT_SOURCES})
target_include_directories(grammar_agreement_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
  ${PROJECT_SOURCE_DIR}/fuzz)
target_compile_definitions(grammar_agreement_test PRIVATE
  FORMATNAME_CORPUS_DIR="${PROJECT_SOURCE_DIR}/fuzz/corpus")
target_link_libraries(grammar_agreement_test PRIVATE formatname_objects_observed GTest::gtest_main
  ${CMAKE_DL_LIBS})
target_compile_options(grammar_agreement_test PRIVATE -Wall -Wextra)
gtest_discover_tests(grammar_agreement_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
