// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Linked into the tests' build of the tool (the tool's sources with the
// library's objects): the library reads the build's catalogues instead of
// the install's, before main() runs.
#include "language/language.h"

namespace {

[[maybe_unused]] const bool pointed = [] {
    fn::language::set_folder(FORMATNAME_TEST_LOCALE_DIR);
    return true;
}();

}  // namespace
