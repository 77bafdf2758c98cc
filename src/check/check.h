// What the template checker shows of its walk, for the test that holds it
// against the engine's.
#pragma once

#include <cstddef>

namespace fn {

using element_callback = void (*)(void *arg, size_t offset, size_t consumed) noexcept;

// Walks tmpl as formatname_check() does and calls each(arg, offset,
// consumed) for every '#' and '%' element, with the characters the engine
// takes for it.
void walk_checked_elements(const char *tmpl, const char *keep, element_callback each, void *arg) noexcept;

}  // namespace fn
