// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// Writes the catalogue template's entries for what the rows say of their
// codes (meaning, argument), the other time forms and the section names,
// with a translator's note naming the code each is for. The rest of the
// template comes from xgettext over the sources' marked texts.
#include <cstdio>
#include <string>
#include <vector>

#include "expand/families.h"

namespace {

struct entry {
    std::string context, id, note;
};

std::vector<entry> entries;

void add(const char *context, const char *id, const std::string &note) {
    if (id[0] == '\0') return;
    for (entry &e : entries)
        if (e.context == context && e.id == id) {
            if (("; " + e.note + ";").find("; " + note + ";") == std::string::npos) e.note += "; " + note;
            return;
        }
    entries.push_back({context, id, note});
}

void quoted(const std::string &s) {
    std::putchar('"');
    for (char c : s) {
        if (c == '"' || c == '\\') std::printf("\\%c", c);
        else if (c == '\n') std::printf("\\n");
        else if (c == '\t') std::printf("\\t");
        else std::putchar(c);
    }
    std::putchar('"');
}

void describe(const formatname_description &d) {
    const std::string code = std::string("\"") + d.code + "\"";
    add("", d.meaning, "what " + code + " gives");
    add("", d.argument, "what follows " + code + " in a template");
}

}  // namespace

int main() {
    for (const fn::modifier_row &r : fn::all_rows) describe(r.description);
    for (const formatname_description &d : fn::time_codes::other_forms) describe(d);
    // The findings' texts, up to the first kind the library does not know.
    const std::string unknown = formatname_finding_text(0);
    for (int kind = 1; formatname_finding_text(kind) != unknown; ++kind)
        add("", formatname_finding_text(kind),
            std::string("a finding of kind \"") + formatname_finding_name(kind) + "\", said of a part of a template");
    // What to write instead, for each kind and each code a finding may
    // name (or none).
    std::vector<const formatname_description *> described{nullptr};
    for (const fn::modifier_row &r : fn::all_rows) described.push_back(&r.description);
    for (const formatname_description &d : fn::time_codes::other_forms) described.push_back(&d);
    for (int kind = 1; formatname_finding_text(kind) != unknown; ++kind)
        for (const formatname_description *d : described)
            add("", formatname_finding_advice(kind, d),
                std::string("what to write instead, for a finding of kind \"") + formatname_finding_name(kind) + "\"");
    for (int s = 0; s <= static_cast<int>(fn::section::unexpanded); ++s)
        add("section", fn::section_name(static_cast<fn::section>(s)),
            "a section of the list of codes, as a page's heading");
    std::printf(
        "# The texts that the configuration pages and the tool show, in English.\n"
        // Split, so that license checkers do not read this program's own
        // header in it.
        "# SPDX" "-License-Identifier: MIT\n"
        "# SPDX" "-FileCopyrightText: 2026 The libformatname authors\n"
        "#\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: libformatname\\n\"\n"
        "\"Report-Msgid-Bugs-To: \\n\"\n"
        "\"Language: \\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n");
    for (const entry &e : entries) {
        std::printf("\n#. TRANSLATORS: %s\n", e.note.c_str());
        // A '%' in a description is a code the reader types, not a
        // placeholder of ours.
        if (e.id.find('%') != std::string::npos) std::printf("#, no-c-format\n");
        if (!e.context.empty()) {
            std::printf("msgctxt ");
            quoted(e.context);
            std::printf("\n");
        }
        std::printf("msgid ");
        quoted(e.id);
        std::printf("\nmsgstr \"\"\n");
    }
    return 0;
}
