// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The heap counter leaves out what the test fakes allocate while they
// answer a request. A program linked without the fakes has none to leave
// out, and this is the whole of their state it needs.
#include "interpose.h"

namespace fnt {
thread_local int fake_depth = 0;
}
