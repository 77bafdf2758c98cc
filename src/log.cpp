#include "log.h"

#include <cstdarg>

namespace fn {

void log_message(int priority, const char *fmt, ...) noexcept {
  va_list ap;
  va_start(ap, fmt);
  vsyslog(priority, fmt, ap);
  va_end(ap);
}

} // namespace fn
