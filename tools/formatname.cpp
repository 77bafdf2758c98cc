// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// formatname: expands file name templates from a shell.
//
// A host of the public API like any camera program: it creates one
// formatting context (from the environment, with options replacing single
// fields), expands each template for one or more successive files, and ends
// the context, which persists the sequence number where the context has a
// sequence file.
//
// It also checks templates (--check), explains them for a configuration
// page (--explain), answers a page's backend line by line (--serve) and
// lists the modifiers the camera offers (--list).
//
// Exit status: 0 when every template expanded, 1 when one did not (it did
// not fit, expanded to nothing or to a single blank), the context could not
// be created, the sequence number could not be stored, a check found
// something or the output could not be written, 2 for bad usage, 3 when a
// file's number could not be claimed (it and the files after it get no
// name).
//
// main() reads the command line (options.cpp, from the option rows of
// option_table.cpp, one per option) and hands the settings to one mode, a
// file each (expand.cpp, check.cpp, explain.cpp, serve.cpp,
// list.cpp); JSON output goes through one writer (json_output.h) and one
// set of answers (answers.h), messages through messages.h.
//
// The tool needs nothing of the C++ runtime: a camera's flash has no room
// for libstdc++, so it keeps to plain arrays and the C library.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "messages.h"
#include "modes.h"
#include "options.h"
#include "output.h"

#if defined(FORMATNAME_TOOL_STATUS_FILE)
#include "status_file.h"
#endif

namespace {

// A descriptor 0-2 that the caller closed would be the next file the
// library opens, and the tool's names and messages would be written into
// a sequence file: each closed one gets /dev/null. Names that have nowhere
// to go are reported as a write error, as on a full disk.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null != fd) {
            // Without /dev/null nothing is safe to open; stderr may be the
            // one missing, so the status says it.
            if (null >= 0) close(null);
            std::_Exit(1);
        }
        if (fd == 1) tool::output_lost(EBADF);
    }
}

}  // namespace

int main(int argc, char **argv) {
    using namespace tool;
    open_standard_descriptors();
    settings s = parse_arguments(argc, argv);
    start_messages(s.debug);

#if defined(FORMATNAME_TOOL_STATUS_FILE)
    if (s.status_file != nullptr && !load_status_file(s.status_file)) {
        end_messages();
        return 2;
    }
#endif

    int status;
    if (s.check)
        status = check_templates(s);
    else if (s.explain)
        status = explain_templates(s);
    else if (s.serve)
        status = serve_requests(s);
    else if (s.list)
        status = list_modifiers(s);
    else
        status = expand_templates(s);
    if (!output_written() && status == 0) status = 1;
    release_settings(s);
    end_messages();
    return status;
}
