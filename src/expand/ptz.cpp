// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::ptz {

step p(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step P(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step x(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step y(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step z(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step Z(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::ptz
