// --list: the codes the camera offers, bare, with their descriptions
// (--long) or as JSON.
#include <cstdio>

#include "formatname.h"
#include "json_output.h"
#include "messages.h"
#include "modes.h"
#include "output.h"

namespace tool {

namespace {

// The sequence numbers are not offered by the catalogue's table, yet every
// camera expands them and --check asks for one: the list offers them too.
constexpr const char *always_offered[] = {"#s", "#S"};

// One code of the list: its text, or with --long a line with its
// description, or with --json an entry.
void list_entry(const settings &s, json::writer &w, const char *code) {
    const formatname_description *d = formatname_describe(code);
    if (s.json) {
        w.begin_object();
        w.member("code", code);
        w.member("description", d ? d->meaning : "");
        w.member("argument", d ? d->argument : "");
        w.member("example", d ? d->example : "");
        w.end_object();
    } else if (s.long_list) {
        print("%-6s %s", code, d ? d->meaning : "");
        if (d && d->argument[0] != '\0') print("; takes %s", d->argument);
        if (d && d->example[0] != '\0') print("; example: %s", d->example);
        print("\n");
    } else {
        emit(code, '\n');
    }
}

}  // namespace

int list_modifiers(const settings &s) {
    formatname_modifier *list = formatname_get_modifiers();
    if (list == nullptr) {
        say("the list of modifiers is not available");
        return 1;
    }
    json::writer w(stdout);
    if (s.json) w.begin_array(json::layout::lines);
    // The list ends at its first row that is not listed; the library gives
    // it room for every row of the table and the end row.
    for (size_t i = 0; i <= FORMATNAME_MODIFIER_COUNT && list[i].listed && !output_failed(); ++i)
        list_entry(s, w, list[i].text ? list[i].text : "");
    formatname_release_modifiers(list);
    for (const char *code : always_offered) list_entry(s, w, code);
    if (s.json) w.end_array();
    return 0;
}

}  // namespace tool
