// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::network {

step i(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step m(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step M(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step n(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::network
