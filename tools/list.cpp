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

namespace tool {

int list_modifiers(const settings &s) {
    if (s.json) {
        json::writer w(stdout);
        begin_answer(w, "list");
        const bool ok = list_members(w, s.all);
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
    auto line = [&s](const char *code, const formatname_description *d, const char *section, bool offered) {
        if (!s.long_list && !s.all) {
            emit(code, '\n');
            return;
        }
        print("%-6s", code);
        if (s.all) print(" %-12s %s", section, offered ? "offered    " : "not offered");
        print(" %s", d ? d->meaning : "");
        if (s.long_list && d && d->argument[0] != '\0') print("; takes %s", d->argument);
        if (s.long_list && d && d->example[0] != '\0') print("; example: %s", d->example);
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
