// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "sources/statuscache_client.h"

#if !defined(FORMATNAME_STATUSCACHE_LINKED)

#include <dlfcn.h>
#include <pthread.h>

#include "dlopen_note.h"
#include "log.h"

namespace fn {

// The client library by its file name, and its call; tests name ones that
// cannot be found.
const char *status_cache_library = "libstatuscache.so.1";
constexpr const char *default_call = "sc_get_group";
const char *status_cache_call = default_call;

}  // namespace fn

// Referred to weakly: the reference needs no definition anywhere, and it
// is what a host's own definition needs to be seen. The linker exports a
// host program's call only when a library of its link refers to it, and a
// static link binds it here directly.
#pragma weak sc_get_group

// Declared for packaging tools: a camera image that ships the library
// ships the status cache client too.
FORMATNAME_DLOPEN_NOTE("[{\\\"feature\\\":\\\"status-cache\\\","
                       "\\\"description\\\":\\\"PTZ, temperature, fan, day/night, dynamic text, MQTT and lens "
                       "values read from the status cache\\\","
                       "\\\"priority\\\":\\\"recommended\\\",\\\"soname\\\":[\\\"libstatuscache.so.1\\\"]}]");

namespace fn {

namespace {

// What a status cache that is not there answers: nothing written.
int no_status_cache(const char *, sc_item **, int) noexcept { return -1; }

// A camera image without the client library loses every status cache
// value: worth one warning per process, with the loader's reason.
void find_client() noexcept {
    // What the loader bound the reference to (a host's call or the client
    // library the program links; a test that names another call skips
    // it), else what has joined the program's global scope since.
    void *call = status_cache_call == default_call ? reinterpret_cast<void *>(&sc_get_group) : nullptr;
    if (call == nullptr) call = dlsym(RTLD_DEFAULT, status_cache_call);
    if (call == nullptr) {
        // Loaded for the life of the process, its symbols kept to
        // ourselves: the host's own names stay the host's.
        void *library = dlopen(status_cache_library, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            const char *why = dlerror();
            log_message(LOG_WARNING, "status cache: cannot load %s, the status cache modifiers give nothing: %s",
                        status_cache_library, why != nullptr ? why : "unknown error");
        } else {
            call = dlsym(library, status_cache_call);
            if (call == nullptr)
                log_message(LOG_WARNING, "status cache: %s has no %s, the status cache modifiers give nothing",
                            status_cache_library, status_cache_call);
        }
    }
    resolved_get_group.store(call != nullptr ? reinterpret_cast<get_group_call>(call) : no_status_cache,
                             std::memory_order_release);
}

pthread_once_t client_once = PTHREAD_ONCE_INIT;

int first_get_group(const char *group, sc_item **items, int flags) noexcept {
    pthread_once(&client_once, find_client);
    return resolved_get_group.load(std::memory_order_acquire)(group, items, flags);
}

}  // namespace

constinit std::atomic<get_group_call> resolved_get_group{first_get_group};

}  // namespace fn

#endif
