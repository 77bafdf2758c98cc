// Placeholder until the family is built: passes its modifiers through.
#include "expand/engine.h"

namespace fn::event_description {

step E(expansion &x, const char *at) noexcept { return {2, x.append(at, 2)}; }

}  // namespace fn::event_description
