// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The one file of the tool that knows the stand-in's control calls. The
// tool links no status cache: it looks the loader up as the library looks
// up the client library, among the program's symbols, else in
// libstatuscache.so.1 from the search path (LD_LIBRARY_PATH naming the
// folder the stand-in is installed in). Loaded into the program's global
// scope, the stand-in is then the copy the library queries.
#include "status_file.h"

#include <dlfcn.h>
#include <link.h>

#include <cerrno>
#include <cstring>

#include "messages.h"
#include "statuscache_control.h"

namespace tool {

namespace {

constexpr const char *client_library = "libstatuscache.so.1";
constexpr const char *load_call = "sc_stub_load_file";

// The stand-in's loader, or null after saying why there is none.
decltype(&sc_stub_load_file) find_loader() {
    if (void *call = dlsym(RTLD_DEFAULT, load_call)) return reinterpret_cast<decltype(&sc_stub_load_file)>(call);
    // dlmopen into the program's own namespace is dlopen, with the tool as
    // the caller whose RUNPATH is searched; the sanitizers intercept dlopen
    // and would make their runtime the caller.
    void *library = dlmopen(LM_ID_BASE, client_library, RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr) {
        const char *why = dlerror();
        say("--status-file needs the status cache stand-in, and %s cannot be loaded: %s", client_library,
            why != nullptr ? why : "unknown error");
        return nullptr;
    }
    if (void *call = dlsym(library, load_call)) return reinterpret_cast<decltype(&sc_stub_load_file)>(call);
    // The camera's own client library, or another that is not ours.
    struct link_map *map = nullptr;
    const char *where = dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr ? map->l_name : client_library;
    say("--status-file needs the status cache stand-in; the status cache client library %s has no %s", where,
        load_call);
    return nullptr;
}

}  // namespace

bool load_status_file(const char *path) {
    const auto load = find_loader();
    if (load == nullptr) return false;
    if (load(path) >= 0) return true;
    say("cannot read the status file '%s': %s", path, std::strerror(errno));
    return false;
}

}  // namespace tool
