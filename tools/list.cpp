// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// --list: the codes the camera offers, bare, with their descriptions
// (--long) or as a JSON answer; with --all every code the engine expands,
// by section.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "answers.h"
#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"
#include "text.h"

namespace tool {

namespace {

// The columns a terminal gives text: a character of the wide East Asian
// scripts takes two, a byte that continues a UTF-8 character none.
int columns(const char *text) {
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if ((*p & 0xc0) == 0x80) continue;
        unsigned c = *p;
        if (*p >= 0xe0 && *p < 0xf0 && p[1] != 0 && p[2] != 0) c = (*p & 0x0f) << 12 | (p[1] & 0x3f) << 6 | (p[2] & 0x3f);
        const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
                          (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
                          (c >= 0xffe0 && c <= 0xffe6);
        n += wide ? 2 : 1;
    }
    return n;
}

// text, then blanks up to `width` columns.
void padded(const char *text, int width) {
    print("%s", text);
    for (int n = columns(text); n < width; ++n) print(" ");
}

}  // namespace

int list_modifiers(const settings &s) {
    if (s.json) {
        json::writer w(stdout);
        begin_answer(w, "list");
        const bool ok = list_members(w, s.all, environment_language());
        w.end_object();
        if (!ok) say("the list of modifiers is not available");
        return ok ? 0 : 1;
    }
    const size_t n = formatname_list_all(nullptr, 0);
    auto *offers = static_cast<formatname_offer *>(std::malloc((n == 0 ? 1 : n) * sizeof(formatname_offer)));
    if (offers == nullptr || n == 0 || formatname_list_all(offers, n) != n) {
        std::free(offers);
        say("the list of modifiers is not available");
        return 1;
    }
    // Without --all: the catalogue's offer in its own order, then what else
    // this camera offers, in the whole offer's order: the sequence numbers,
    // which every camera expands and which --check asks for, and the codes
    // the published table has no row for (added since it was frozen).
    formatname_modifier *list = nullptr;
    if (!s.all) {
        list = formatname_get_modifiers();
        if (list == nullptr) {
            std::free(offers);
            say("the list of modifiers is not available");
            return 1;
        }
    }
    // In the environment's language the descriptions and, with --all, the
    // section names.
    const language l = environment_language();
    if (s.all && l != nullptr && formatname_list_all_in(offers, n, l) != n) {
        std::free(offers);
        say("the list of modifiers is not available");
        return 1;
    }
    auto line = [&s, l](const char *code, const formatname_description *d, const char *section, bool offered) {
        d = described(d, l);
        if (!s.long_list && !s.all) {
            emit(code, '\n');
            return;
        }
        print("%-6s", code);
        if (s.all) {
            print(" ");
            padded(section, 12);
            // TRANSLATORS: two columns of --list --all, as wide as each other.
            print(" %s", offered ? _("offered    ") : _("not offered"));
        }
        print(" %s", d ? d->meaning : "");
        if (s.long_list && d && d->argument[0] != '\0') print(_("; takes %s"), d->argument);
        if (s.long_list && d && d->example[0] != '\0') print(_("; example: %s"), d->example);
        print("\n");
    };
    if (s.all) {
        for (size_t i = 0; i < n && !output_failed(); ++i)
            line(offers[i].code, offers[i].description, offers[i].section, offers[i].offered);
    } else {
        // The list ends at its first row that is not listed; the library
        // gives it room for every row of the table and the end row.
        size_t listed = 0;
        for (; listed <= FORMATNAME_MODIFIER_COUNT && list[listed].listed && !output_failed(); ++listed) {
            const char *code = list[listed].text ? list[listed].text : "";
            line(code, formatname_describe(code), "", true);
        }
        auto in_list = [list, listed](const char *code) {
            for (size_t i = 0; i < listed; ++i)
                if (list[i].text != nullptr && std::strcmp(list[i].text, code) == 0) return true;
            return false;
        };
        for (size_t i = 0; i < n && !output_failed(); ++i)
            if (offers[i].offered && !in_list(offers[i].code)) line(offers[i].code, offers[i].description, "", true);
    }
    formatname_release_modifiers(list);
    std::free(offers);
    return 0;
}

}  // namespace tool
