// Placeholder until the context is built.
#include <cstdlib>
#include "formatname.h"

extern "C" {
formatname_context *formatname_new(const char *, const char *, const char *, const char *) noexcept { return nullptr; }
formatname_context *formatname_init_event_name(const char *, const char *, const char *, const char *,
                                               const char *, const char *, const char *) noexcept { return nullptr; }
formatname_context *formatname_init(void) noexcept { return nullptr; }
void formatname_free(formatname_context *ctx) noexcept { std::free(ctx); }
void formatname_exit(formatname_context *ctx) noexcept { std::free(ctx); }
uint32_t formatname_get_sequence_number(const formatname_context *ctx) noexcept { return ctx ? ctx->sequence_number : 0; }
void formatname_set_sequence_number(formatname_context *, uint32_t) noexcept {}
void formatname_set_max_sequence_number(formatname_context *, uint32_t) noexcept {}
void formatname_nextstring(formatname_context *) noexcept {}
}
