// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The explain call over any template and keep list: its elements cover the
// template without gap in bytes and in UTF-16 units, each is what
// formatname_describe_element() reads at its start, and every finding lies
// inside the template; explained with options under each profile and a
// small destination, the findings of names that land stay inside it too,
// in order, each with its advice. The first byte chooses the keep list,
// the rest is the template (up to its first NUL).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formatname.h"

namespace {

void require(bool what) {
    if (!what) std::abort();
}

constexpr const char *keep_lists[] = {nullptr, "", "s", "sTe#", "#PXJDU%"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const char *keep = keep_lists[data[0] % (sizeof keep_lists / sizeof keep_lists[0])];
    const std::string tmpl(reinterpret_cast<const char *>(data + 1), size - 1);
    formatname_explanation *x = formatname_explain(tmpl.c_str(), keep, nullptr, nullptr);
    require(x != nullptr);
    require(x->length == std::strlen(tmpl.c_str()));
    size_t at = 0, at16 = 0;
    for (size_t i = 0; i < x->element_count; ++i) {
        const formatname_element &e = x->elements[i];
        require(e.span.position == at && e.span.position_utf16 == at16 && e.span.length > 0);
        require(e.flags.position + e.flags.length <= at + e.span.length);
        require(e.argument.position + e.argument.length <= at + e.span.length);
        formatname_element alone{};
        require(formatname_describe_element(x->text + at, keep, &alone));
        require(alone.kind == e.kind && alone.span.length == e.span.length && alone.description == e.description);
        at += e.span.length;
        at16 += e.span.length_utf16;
    }
    require(at == x->length && at16 == x->length_utf16 && at16 <= at);
    size_t errors = 0;
    for (size_t i = 0; i < x->finding_count; ++i) {
        const formatname_explained_finding &f = x->findings[i];
        require(f.span.position + f.span.length <= x->length);
        require(f.span.position_utf16 + f.span.length_utf16 <= x->length_utf16);
        require(i == 0 || f.span.position >= x->findings[i - 1].span.position);
        errors += f.severity == FORMATNAME_SEVERITY_ERROR;
    }
    require(errors == x->error_count);
    require((x->length == 0) == (x->finding_count > 0 && x->findings[0].kind == FORMATNAME_FINDING_EMPTY));
    for (int profile : {FORMATNAME_PROFILE_POSIX, FORMATNAME_PROFILE_PORTABLE}) {
        formatname_explain_options o{};
        o.struct_size = sizeof o;
        o.keep = keep;
        o.profile = profile;
        o.destination_size = 1 + data[0] % 64;
        formatname_explanation *y = formatname_explain_with(tmpl.c_str(), &o);
        require(y != nullptr && y->element_count == x->element_count);
        size_t y_errors = 0;
        for (size_t i = 0; i < y->finding_count; ++i) {
            const formatname_explained_finding &f = y->findings[i];
            require(f.span.position + f.span.length <= y->length);
            require(f.span.position_utf16 + f.span.length_utf16 <= y->length_utf16);
            require(i == 0 || f.span.position >= y->findings[i - 1].span.position);
            require(formatname_finding_advice(f.kind, f.description) != nullptr);
            y_errors += f.severity == FORMATNAME_SEVERITY_ERROR;
        }
        require(y_errors == y->error_count && y->finding_count >= x->finding_count);
        formatname_explanation_free(y);
    }
    formatname_explanation_free(x);
    return 0;
}
