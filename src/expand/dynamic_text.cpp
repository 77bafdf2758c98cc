// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::dynamic_text {

step D(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }
step X(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::dynamic_text
