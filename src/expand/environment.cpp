// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::environment {

step T(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step J(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step U(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step d(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::environment
