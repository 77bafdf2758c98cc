// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "sources/datacache.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include "log.h"
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "sources/paths.h"

namespace fn {

void datacache_read(bool *read_ok, void *destination, const char *name) noexcept {
    if (read_ok == nullptr || destination == nullptr || name == nullptr) return;
    const size_t name_length = std::strlen(name);
    if (name_length > datacache_max_name) return;

    char device[paths::fixed_path_size];
    if (!paths::join(device, sizeof device, paths::datacache_device)) return;
    const int fd = ::open(device, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;

    // The driver takes the whole 20-byte name field: the bytes behind the
    // name are zero, never stack leftovers.
    datacache_lookup_request lookup;
    std::memset(&lookup, 0, sizeof lookup);
    std::memcpy(lookup.name, name, name_length);
    const int entry_id = ::ioctl(fd, DATACACHE_IOC_LOOKUP, &lookup);
    if (entry_id >= 0) {
        datacache_read_request read;
        std::memset(&read, 0, sizeof read);
        read.entry_id = entry_id;
        read.flags = 1;
        read.destination = reinterpret_cast<uintptr_t>(destination);
        if (::ioctl(fd, DATACACHE_IOC_READ, &read) >= 0) {
            *read_ok = true;
        } else {
            const int error = errno;
            // EAGAIN: the driver has no data at present, and the next read
            // asks again; not worth a log line.
            if (error != EAGAIN) {
                char text[128];
                const char *reason = error_text(error, text);
                fn::log_message(LOG_ERR, "IOCTL read failed: %d/%s, error %s (%d)", entry_id, name, reason,
                       error);
            }
        }
    }
    ::close(fd);
}

}  // namespace fn
