// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The context of a preview (--explain, --serve): the one create_context()
// makes, except that a sequence file a recorder holds locked is read
// without its lock instead of waited for. A preview stores nothing, so a
// number read beside the recorder's lock can only be one behind.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"
#include "modes.h"

namespace tool {

namespace {

// The sequence file the creation would read under its lock, as the header
// names it: the event's own ("/var/run/event/<id>.seq") with an event
// identifier, else the older set's SEQNUM_FILE. Empty for none.
bool sequence_file(const settings &s, char *path, size_t room, const char *&variable) {
    const bool newer = std::getenv("FORMATNAME_EVENTNAME") != nullptr || s.field[field_event_id] != nullptr;
    if (newer) {
        variable = "FORMATNAME_EVENTID";
        const char *id = s.field[field_event_id] != nullptr ? s.field[field_event_id] : std::getenv(variable);
        if (id == nullptr || id[0] == '\0' || std::strchr(id, '/') != nullptr) return false;
        const int n = std::snprintf(path, room, "/var/run/event/%s.seq", id);
        return n > 0 && static_cast<size_t>(n) < room;
    }
    variable = "SEQNUM_FILE";
    const char *older = std::getenv(variable);
    if (older == nullptr || older[0] == '\0') return false;
    const int n = std::snprintf(path, room, "%s", older);
    return n > 0 && static_cast<size_t>(n) < room;
}

// Whether a lock of another process or open file stands on the file, and
// what number it holds, read without a lock.
bool held_number(const char *path, uint32_t &number, bool &readable) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    readable = false;
    if (held) {
        char text[32] = {};
        const ssize_t got = read(fd, text, sizeof text - 1);
        unsigned long value = 0;
        const char *digits = std::strncmp(text, "NUMBER=", 7) == 0 ? text + 7 : text;
        char *end = nullptr;
        if (got > 0 && digits[0] >= '0' && digits[0] <= '9') {
            errno = 0;
            value = std::strtoul(digits, &end, 10);
            readable = errno == 0 && value <= UINT32_MAX;
        }
        if (readable) number = static_cast<uint32_t>(value);
    }
    close(fd);
    return held;
}

}  // namespace

formatname_context *create_preview_context(const settings &s, bool &held) {
    held = false;
    char path[4096];
    const char *variable = nullptr;
    uint32_t number = 1;
    bool readable = false;
    if (!sequence_file(s, path, sizeof path, variable) || !held_number(path, number, readable))
        return create_context(s);
    held = true;
    // The context without its sequence file: the variable that names it is
    // set aside while the context is made (the tool runs one thread), and
    // an option's event identifier is left out.
    settings without = s;
    without.field[field_event_id] = nullptr;
    const char *was = std::getenv(variable);
    char *kept = was != nullptr ? strdup(was) : nullptr;
    if (was != nullptr && kept == nullptr) return nullptr;
    unsetenv(variable);
    // An identifier of the command line chose the newer set: so does the
    // event name, which it would have read as "" without a variable.
    const bool name_set_aside = s.field[field_event_id] != nullptr && std::getenv("FORMATNAME_EVENTNAME") == nullptr;
    if (name_set_aside) setenv("FORMATNAME_EVENTNAME", "", 1);
    formatname_context *ctx = create_context(without);
    if (name_set_aside) unsetenv("FORMATNAME_EVENTNAME");
    if (kept != nullptr) setenv(variable, kept, 1);
    std::free(kept);
    if (ctx != nullptr && readable) ctx->sequence_number = number;
    return ctx;
}

}  // namespace tool
