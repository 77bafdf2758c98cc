// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::sensors {

step a(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step g(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step G(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step h(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step l(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::sensors
