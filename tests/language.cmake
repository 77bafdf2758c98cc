# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The languages: the library's test reads the build's own catalogues (and
# the pseudo-language's), which it needs built first.
target_compile_definitions(language_test PRIVATE
  FORMATNAME_TEST_LOCALE_DIR="${FORMATNAME_LOCALE_BUILD_DIR}"
  FORMATNAME_TEST_GENERATED_POT="${FORMATNAME_GENERATED_POT}")
add_dependencies(language_test formatname_translations formatname_pot_generated)

add_test(NAME translations
  COMMAND ${FORMATNAME_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/project/translations_test.sh
          ${FORMATNAME_GENERATED_POT} ${PROJECT_SOURCE_DIR}/po)
set_tests_properties(translations PROPERTIES LABELS unit)
