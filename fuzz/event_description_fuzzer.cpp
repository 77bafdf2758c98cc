// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#E" over a hostile trigger and a hostile "/etc/event_desc.list": the
// input holds the context's texts and number, then the file's text.
#include <cstdlib>
#include <cstring>
#include <string>

#include "formatname.h"
#include "fuzz_input.h"
#include "test_support.h"

namespace {

char *copy(const std::string &s) { return strdup(s.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static fnt::test_root root;
    // The captured syslog lines of the inputs before: a long run would
    // otherwise end in an out-of-memory report of the capture's own.
    fnt::clear_logs();
    fuzz::input in(data, size);

    formatname_context *ctx = formatname_new("event", nullptr, nullptr, nullptr);
    if (ctx == nullptr) return 0;
    ctx->trigger = copy(in.text(255));
    if (in.flag()) ctx->motion_window = copy(in.text(64));
    if (in.flag()) ctx->ptz_preset = copy(in.text(64));
    ctx->video_source = in.u32();
    size_t dst_size = 1 + in.u16() % 2048;
    root.write("/etc/event_desc.list", in.rest());

    char *dst = static_cast<char *>(std::malloc(dst_size));
    for (int round = 0; round < 2; ++round) {
        int n = formatstring(dst, dst_size, "#E|#E", ctx, nullptr);
        if (n < 0 || static_cast<size_t>(n) >= dst_size || std::strlen(dst) >= dst_size) std::abort();
        if (n > 0 && std::strlen(dst) != static_cast<size_t>(n)) std::abort();
    }
    std::free(dst);
    formatname_free(ctx);
    return 0;
}
