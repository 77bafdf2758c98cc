// Placeholder until the catalogue is built.
#include "formatname.h"

extern "C" {
formatname_modifier formatname_modifiers[FORMATNAME_MODIFIER_COUNT] = {};
formatname_modifier *formatname_get_modifiers(void) noexcept { return nullptr; }
void formatname_release_modifiers(formatname_modifier *) noexcept {}
}
