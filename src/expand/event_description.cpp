// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#E": a sentence that tells what fired the event, built from the coded
// trigger text and the words and formats of "/etc/event_desc.list".
//
// The sentence is built on first use and kept in the context. A trigger
// that yields none is tried again at the next "#E", reading the file anew.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include "log.h"
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cerrno>
#include <cstring>

#include "copy_text.h"
#include "descriptor.h"
#include "dlopen_note.h"
#include "expand/event_description.h"
#include "sources/paths.h"

namespace fn::event_description {

namespace {

constexpr const char *event_value_keys[] = {"active", "inactive", "high", "low", "start", "stop"};
enum word { active, inactive, high, low, start, stop };

constexpr const char *event_description_keys[] = {"videoloss", "boot",  "manual",
                                                  "motion",    "input", "preset"};
enum description { videoloss, boot, manual, motion, input, preset };

constexpr size_t key_count = 6;

}  // namespace

// GLib by its file name; tests name one that cannot be loaded.
const char *glib_library = "libglib-2.0.so.0";

namespace {

// The few GLib types the key-file calls below take, as GLib 2 lays them
// out for every program (its ABI does not change within the major
// version): the library loads GLib and needs none of its headers to build.
struct GKeyFile;
using gboolean = int;
using gchar = char;
using gsize = size_t;
using gpointer = void *;
enum GKeyFileFlags { G_KEY_FILE_NONE = 0 };
struct GError {
    uint32_t domain;  // GQuark
    int code;
    gchar *message;
};

// GLib's key-file parser, loaded when "#E" first parses the file: a program
// that never describes an event, such as the tool naming one file, does not
// pay for loading GLib at its start. Each call is looked up first where the
// program's own symbols are (a host or test that defines or already loaded
// it), then in the GLib loaded here. Without GLib the file counts as one
// that does not load. The library stays loaded for the life of the process.
struct key_file_calls {
    GKeyFile *(*key_file_new)(void);
    gboolean (*load_from_data)(GKeyFile *, const gchar *, gsize, GKeyFileFlags, GError **);
    gchar *(*get_string)(GKeyFile *, const gchar *, const gchar *, GError **);
    void (*key_file_unref)(GKeyFile *);
    void (*error_free)(GError *);
    void (*free)(gpointer);
};

key_file_calls glib_calls;
bool glib_loaded = false;
pthread_once_t glib_once = PTHREAD_ONCE_INIT;

// GLib, declared for packaging tools: a camera image that ships the
// library ships GLib too.
FORMATNAME_DLOPEN_NOTE("[{\\\"feature\\\":\\\"event-description\\\","
                       "\\\"description\\\":\\\"Event descriptions (#E) read from /etc/event_desc.list\\\","
                       "\\\"priority\\\":\\\"recommended\\\",\\\"soname\\\":[\\\"libglib-2.0.so.0\\\"]}]");

template <typename F>
bool find(void *library, const char *name, F &call) noexcept {
    void *address = dlsym(RTLD_DEFAULT, name);
    if (address == nullptr) address = dlsym(library, name);
    call = reinterpret_cast<F>(address);
    return call != nullptr;
}

// A camera whose image lacks GLib has a file that asks for descriptions and
// gets none: worth one warning per process, with the loader's reason.
void load_glib() noexcept {
    void *library = dlopen(glib_library, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char *why = dlerror();
        fn::log_message(LOG_WARNING, "event descriptions: cannot load %s, \"#E\" gives nothing: %s", glib_library,
                        why != nullptr ? why : "unknown error");
        return;
    }
    key_file_calls &c = glib_calls;
    glib_loaded = find(library, "g_key_file_new", c.key_file_new) &&
                  find(library, "g_key_file_load_from_data", c.load_from_data) &&
                  find(library, "g_key_file_get_string", c.get_string) &&
                  find(library, "g_key_file_unref", c.key_file_unref) && find(library, "g_error_free", c.error_free) &&
                  find(library, "g_free", c.free);
    if (!glib_loaded)
        fn::log_message(LOG_WARNING, "event descriptions: cannot load %s, \"#E\" gives nothing: it lacks the key-file calls",
                        glib_library);
}

// The calls, or null where GLib cannot be loaded.
const key_file_calls *glib() noexcept {
    pthread_once(&glib_once, load_glib);
    return glib_loaded ? &glib_calls : nullptr;
}

// The texts of one build, each as the file gives it or null. They belong to
// the build and are released at its end; there are none without GLib.
struct values {
    char *word[key_count] = {};
    char *text[key_count] = {};

    values() = default;
    values(const values &) = delete;
    values &operator=(const values &) = delete;
    ~values() {
        const key_file_calls *g = glib_loaded ? &glib_calls : nullptr;
        if (g == nullptr) return;
        for (size_t k = 0; k < key_count; ++k) {
            g->free(word[k]);
            g->free(text[k]);
        }
    }
};

// The file's bytes, read once for both groups of a build. A real file of
// words and sentences is a few hundred bytes; the bound keeps a file gone
// wrong (or /dev/zero linked there) from being read without end.
constexpr size_t list_limit = 65536;

struct list_file {
    char *bytes = nullptr;  // null when the file could not be read
    size_t length = 0;
    char why_text[128] = "";
    const char *why = "";   // why it could not be read

    list_file() = default;
    list_file(const list_file &) = delete;
    list_file &operator=(const list_file &) = delete;
    ~list_file() { std::free(bytes); }

    void fail(int error) noexcept { why = error_text(error, why_text); }
};

// Opened once, without blocking, and checked on that descriptor: a FIFO
// with no writer put there, or one renamed over the file at any moment,
// never stalls "#E", and a device is never read. The parser gets the bytes
// read here, never the path.
void read_list(const char *path, list_file &f) noexcept {
    const owned_fd file(open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    const int fd = file.get();
    if (fd < 0) {
        f.fail(errno);
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        f.fail(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        f.why = "not a regular file";
        return;
    }
    if (st.st_size > static_cast<off_t>(list_limit)) {
        f.why = "larger than 65536 bytes";
        return;
    }
    // One byte more than the bound tells a file that grew past it.
    auto *bytes = static_cast<char *>(std::malloc(list_limit + 1));
    if (bytes == nullptr) {
        f.fail(ENOMEM);
        return;
    }
    size_t length = 0;
    while (length <= list_limit) {
        const ssize_t n = read(fd, bytes + length, list_limit + 1 - length);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            f.fail(errno);
            std::free(bytes);
            return;
        }
        length += static_cast<size_t>(n);
    }
    if (length > list_limit) {
        f.why = "larger than 65536 bytes";
        std::free(bytes);
        return;
    }
    f.bytes = bytes;
    f.length = length;
}

// One group of the file, parsed on its own from the bytes read. A file that
// is missing, unreadable, malformed, too large or not a regular file, or
// lacks the group or a key, leaves the values null. A camera without the
// file is normal, so a file that does not load is told at debug level only,
// with the reason: the one hint a developer gets when "#E" stays empty.
void read_group(const list_file &f, const char *path, const char *group, const char *const keys[],
                char *out[]) noexcept {
    if (f.bytes == nullptr) {
        fn::log_message(LOG_DEBUG, "event descriptions: cannot load %s: %s", path, f.why);
        return;
    }
    const key_file_calls *g = glib();
    if (g == nullptr) return;
    GKeyFile *file = g->key_file_new();
    if (file == nullptr) return;
    struct file_owner {
        const key_file_calls *g;
        GKeyFile *file;
        ~file_owner() { g->key_file_unref(file); }
    } owner{g, file};
    GError *error = nullptr;
    if (!g->load_from_data(file, f.bytes, f.length, G_KEY_FILE_NONE, &error)) {
        fn::log_message(LOG_DEBUG, "event descriptions: cannot load %s: %s", path,
                        error != nullptr ? error->message : "unknown error");
        if (error != nullptr) g->error_free(error);
        return;
    }
    for (size_t k = 0; k < key_count; ++k) out[k] = g->get_string(file, group, keys[k], nullptr);
}

// What a description format may print, argument by argument. A format is
// only used when each conversion matches the argument its key passes in
// that position:
//   unsigned long: d i u o x X with the length modifier l and no other
//   unsigned int:  d i u o x X with no length modifier
//   text:          s with no length modifier (ls would read wide characters)
// Numbers take the flags - + space # 0 and '; a text takes only - (the
// others are undefined for s). Width and precision are digits only: "*"
// would read an argument that is not passed, and "$" positions are refused
// so that every conversion lines up with its own argument. "%%" counts as
// a percent sign only as two adjacent percent signs. %n, %m, %c, %p, the
// floating conversions, every other length modifier, a lone '%' at the end
// and more conversions than the key passes make the format count as absent.
enum class argument { unsigned_long, unsigned_int, text };

// A width or precision: at most 4095, since no sentence that goes into a
// file name can use more, and a larger width would only make the print
// allocate and fill megabytes of padding.
bool digits(const char *&p) noexcept {
    constexpr unsigned long largest = 4095;
    unsigned long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (value > largest) return false;
        ++p;
    }
    return true;
}

bool format_matches(const char *format, const argument *arguments, size_t count) noexcept {
    size_t used = 0;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;

        bool only_minus = true;
        while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) {
            if (*p != '-') only_minus = false;
            ++p;
        }
        if (!digits(p)) return false;
        if (*p == '.') {
            ++p;
            if (!digits(p)) return false;
        }
        // A '*' or '$' lands here, since neither is a digit or a conversion.
        bool long_modifier = false;
        if (*p == 'l') {
            long_modifier = true;
            ++p;
        }
        const char conversion = *p;
        if (conversion == '\0' || used == count) return false;
        const bool integer = std::strchr("diouxX", conversion) != nullptr;
        switch (arguments[used++]) {
            case argument::unsigned_long:
                if (!integer || !long_modifier) return false;
                break;
            case argument::unsigned_int:
                if (!integer || long_modifier) return false;
                break;
            case argument::text:
                if (conversion != 's' || long_modifier || !only_minus) return false;
                break;
        }
    }
    return true;
}

// Prints a checked format with every argument of its key into a new heap
// text; null when printing fails or memory is short.
char *print(const char *format, ...) noexcept {
    va_list ap;
    va_start(ap, format);
    va_list again;
    va_copy(again, ap);
    char *text = nullptr;
    int n = std::vsnprintf(nullptr, 0, format, ap);
    if (n >= 0) {
        text = static_cast<char *>(std::malloc(static_cast<size_t>(n) + 1));
        if (text != nullptr && std::vsnprintf(text, static_cast<size_t>(n) + 1, format, again) != n) {
            std::free(text);
            text = nullptr;
        }
    }
    va_end(again);
    va_end(ap);
    return text;
}

// A format from the file, or null when it is missing or refused.
const char *checked(const values &v, description key, const argument *arguments, size_t count) noexcept {
    const char *format = v.text[key];
    if (format == nullptr || !format_matches(format, arguments, count)) return nullptr;
    return format;
}

// A checked format whose "l" conversions print "ll": a 64-bit number where
// unsigned long has 32 bits. Null when memory is short.
char *widened(const char *format) noexcept {
    char *wide = static_cast<char *>(std::malloc(2 * std::strlen(format) + 1));
    if (wide == nullptr) return nullptr;
    char *out = wide;
    for (const char *p = format; *p != '\0';) {
        const bool percent = *p == '%';
        *out++ = *p++;
        if (!percent) continue;
        if (*p == '%') {
            *out++ = *p++;
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0'.123456789", *p) != nullptr) *out++ = *p++;
        if (*p == 'l') *out++ = 'l';
    }
    *out = '\0';
    return wide;
}

char *video_loss(const values &v, const char *trigger) noexcept {
    if (std::strchr(trigger, '\\') == nullptr) return nullptr;
    static constexpr argument arguments[] = {argument::unsigned_long};
    const char *format = checked(v, videoloss, arguments, 1);
    if (format == nullptr) return nullptr;
    // Inputs are counted from zero in the trigger and from one on the
    // camera's connectors. The number is read and counted in 64 bits, as a
    // 64-bit camera's unsigned long holds it; where long has 32 bits the
    // format prints it as unsigned long long.
    const uint64_t input_number = static_cast<uint64_t>(std::strtoull(trigger + 1, nullptr, 10)) + 1;
    if constexpr (sizeof(unsigned long) >= sizeof(uint64_t)) {
        return print(format, static_cast<unsigned long>(input_number));
    } else {
        char *wide = widened(format);
        if (wide == nullptr) return nullptr;
        char *text = print(wide, static_cast<unsigned long long>(input_number));
        std::free(wide);
        return text;
    }
}

char *motion_event(const values &v, const formatname_context *ctx, const char *trigger) noexcept {
    static constexpr argument arguments[] = {argument::text, argument::text};
    const char *format = checked(v, motion, arguments, 2);
    if (format == nullptr) return nullptr;
    const char *state = v.word[std::strchr(trigger, '/') != nullptr ? start : stop];
    if (state == nullptr) return nullptr;
    // A motion event without a window name gets an empty name, not a
    // placeholder word that would read as a real window.
    const char *window = ctx->motion_window != nullptr ? ctx->motion_window : "";
    return print(format, state, window);
}

char *start_up(const values &v, const char *trigger) noexcept {
    if (std::strchr(trigger, '/') == nullptr) return nullptr;
    // Plain text: a percent sign in it is meant as one.
    if (v.text[boot] == nullptr) return nullptr;
    return copy_text(v.text[boot]);
}

char *preset_event(const values &v, const formatname_context *ctx, const char *trigger) noexcept {
    if (std::strchr(trigger, '/') == nullptr) return nullptr;
    static constexpr argument arguments[] = {argument::text, argument::unsigned_int};
    const char *format = checked(v, preset, arguments, 2);
    if (format == nullptr) return nullptr;
    const char *name = ctx->ptz_preset != nullptr ? ctx->ptz_preset : trigger;
    return print(format, name, static_cast<unsigned int>(ctx->video_source));
}

// "(1,2," growing into a list of fixed capacity. An entry that would pass
// the capacity gives up the whole description: a list that silently lost
// ports would name the wrong ones.
template <size_t capacity>
struct io_list {
    char text[capacity];
    size_t length = 1;
    bool overflow = false;

    // Set by hand: clang 14 copies the wrong array size for a string
    // literal member initialiser that depends on the template argument.
    io_list() noexcept {
        text[0] = '(';
        text[1] = '\0';
    }

    bool empty() const noexcept { return length == 1; }

    void add(const char *format, ...) noexcept {
        if (overflow) return;
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(text + length, capacity - length, format, ap);
        va_end(ap);
        if (n < 0 || static_cast<size_t>(n) >= capacity - length) {
            overflow = true;
            text[length] = '\0';
            return;
        }
        length += static_cast<size_t>(n);
    }

    // The last comma becomes the closing parenthesis.
    void close() noexcept { text[length - 1] = ')'; }
};

// The state word of an I/O token, by what the token holds anywhere.
const char *token_state(const values &v, const char *token) noexcept {
    if (std::strchr(token, '\\') != nullptr) return v.word[inactive];
    if (std::strchr(token, '/') != nullptr) return v.word[active];
    if (std::strchr(token, 'H') != nullptr) return v.word[high];
    if (std::strchr(token, 'L') != nullptr) return v.word[low];
    return nullptr;
}

char *io_ports(const values &v, const char *trigger) noexcept {
    char *copy = copy_text(trigger);
    if (copy == nullptr) return nullptr;

    io_list<128> ports;
    io_list<1024> states;
    int64_t last_port = 0;
    char *rest = copy;
    while (rest != nullptr) {
        char *token = strsep(&rest, ";");
        if (*token == '\0') break;
        // The number starts at the token's third character. A token of one
        // character has none and reads as a text without digits: port 1,
        // the same as a two-character token.
        const char *number = token[1] != '\0' ? token + 2 : token + 1;
        // In 64 bits on every camera: "-2" is 2^64 - 2, so the port is -1.
        uint64_t port = static_cast<uint64_t>(std::strtoull(number, nullptr, 10)) + 1;
        last_port = static_cast<int64_t>(port);
        ports.add("%" PRId64 ",", last_port);
        const char *state = token_state(v, token);
        if (state != nullptr) states.add("%s,", state);
    }
    std::free(copy);

    if (ports.overflow || states.overflow || ports.empty() || states.empty()) return nullptr;
    ports.close();
    states.close();

    // Ports above 4 are the camera's virtual (manual) inputs.
    static constexpr argument arguments[] = {argument::text, argument::text};
    const char *format = checked(v, last_port > 4 ? manual : input, arguments, 2);
    if (format == nullptr) return nullptr;
    return print(format, ports.text, states.text);
}

// A new heap text describing the event of the context, or null. Reads the
// file's two groups afresh every time and changes nothing in the context.
char *build_event_description(const formatname_context *ctx) noexcept {
    values v;
    char path[paths::fixed_path_size];
    paths::join(path, sizeof path, paths::event_desc_list);
    list_file file;
    read_list(path, file);
    read_group(file, path, "EVENT_VALUES", event_value_keys, v.word);
    read_group(file, path, "EVENT_DESCRIPTIONS", event_description_keys, v.text);

    const char *trigger = ctx->trigger;
    if (trigger == nullptr) return nullptr;
    const size_t length = std::strlen(trigger);
    if (length < 4) return nullptr;
    switch (trigger[0]) {
        case 'V': return video_loss(v, trigger);
        case 'M': return motion_event(v, ctx, trigger);
        case 'B': return start_up(v, trigger);
        default: break;
    }
    if (length == 4) return nullptr;
    switch (trigger[0]) {
        case 'I': return io_ports(v, trigger);
        case 'P': return preset_event(v, ctx, trigger);
        default: return nullptr;
    }
}

}  // namespace

element read_description(const char *) noexcept { return {2, shape::whole}; }

step description(expansion &x, const char *) noexcept {
    formatname_context *ctx = x.ctx();
    if (ctx->event_description == nullptr) {
        if (ctx->trigger == nullptr) return {2, true};
        ctx->event_description = build_event_description(ctx);
        if (ctx->event_description == nullptr) return {2, true};
    }
    // The sentence stays in the context even when it does not fit here.
    return put(x, ctx->event_description, 2);
}

}  // namespace fn::event_description
