// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The expansion engine over everything a template can meet: the input
// chooses the destination size, the keep list, the context's texts and
// numbers, the event time, the contents of the status cache and of the
// data cache device, and then the template itself.
//
// Whatever the input, the result never exceeds size - 1, the destination is
// terminated within size bytes whenever the call writes it, and a non-zero
// result is the length of the text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine_world.h"
#include "formatname.h"
#include "fuzz_input.h"
#include "test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static fnt::test_root root;
    setenv("TZ", "UTC", 1);
    fnt::clear_logs();
    fuzz::input in(data, size);
    fuzz::engine_world w(in, root);
    if (!w.ready) return 0;
    const size_t dst_size = w.dst_size;

    // Exactly size bytes, so that the sanitizer sees any write past them.
    char *dst = static_cast<char *>(std::malloc(dst_size));
    std::memset(dst, 0x55, dst_size);
    int n = w.by_file_name() ? formatname(dst, dst_size, w.tmpl.c_str(), w.ctx, w.file_name.c_str())
                             : formatstring_full(dst, dst_size, w.tmpl.c_str(), w.ctx, w.when, w.keep_list());

    // FUZZ_SHOW=1 prints each case's outcome, to see what a seed exercises.
    static const bool show = std::getenv("FUZZ_SHOW") != nullptr;
    if (show) std::fprintf(stderr, "[%s] -> %d [%.*s]\n", w.tmpl.c_str(), n, static_cast<int>(dst_size), dst);
    if (n < 0 || static_cast<size_t>(n) > dst_size - 1) std::abort();
    const bool terminated = std::memchr(dst, '\0', dst_size) != nullptr;
    if (n > 0 && (!terminated || std::strlen(dst) != static_cast<size_t>(n))) std::abort();
    if (!terminated) {
        // Only a time that local time cannot convert leaves dst unwritten.
        struct tm local;
        time_t seconds = w.when_value.tv_sec;
        if (w.when == nullptr || seconds <= 0 || localtime_r(&seconds, &local) != nullptr) std::abort();
    }
    if (!w.device.violations().empty()) std::abort();

    formatname_finding findings[8];
    if (formatname_check(w.tmpl.c_str(), w.keep_list(), findings, 8) == 0 && w.tmpl.empty())
        std::abort();  // an empty template always misses a distinct part

    std::free(dst);
    return 0;
}
