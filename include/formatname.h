/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * libformatname: turns file name templates into concrete names for the
 * programs of a network camera.
 *
 * A template mixes plain text, '%' codes for strftime(3) and '#' modifiers
 * for event and device data, for example "/rec/%Y%m%d_%H%M%S_#e_#s.jpg".
 * A host creates one formatting context per event, expands any number of
 * templates against it, advances the sequence number between files and ends
 * the context with formatname_exit(), which persists the number.
 *
 * Threads: the library starts none. Each context is used by one thread at
 * a time; different contexts may be used on different threads at once, with
 * every call of this header, as may formatname_get_modifiers(),
 * formatname_release_modifiers(), formatname_check(), formatname_explain()
 * and formatname_explain_with() (each with a context of its own, or none),
 * formatname_list_all(),
 * formatname_describe_element(), get_daynight(), format_camera_info(),
 * format_optic_info() and the probes (each on its own buffers, records
 * and flags). What is shared by the whole process:
 *   - the C library's time zone, which every expansion that converts a
 *     time to local time re-reads, once (tzset()): a change of TZ shows at
 *     the next such expansion; a host changes TZ while no expansion runs;
 *   - `ignored`, which the library stores into with relaxed atomic stores
 *     from any thread; a host that reads it while calls run elsewhere reads
 *     it atomically too;
 *   - the table formatname_modifiers, which the library only reads: a host
 *     changes its rows while no formatname_get_modifiers() runs;
 *   - the environment, which the creation calls read with getenv(): a host
 *     changes it while no creation runs;
 *   - the log function (formatname_set_log_function()), which any thread
 *     may set at any time, and which receives messages of every thread.
 * Calls that open a sequence or maximum file wait for its lock, held by
 * another process or another thread of this one (creation with an event
 * identifier, formatname_claim_sequence_number(), formatname_exit() and
 * formatname_exit_checked()): the wait blocks the calling thread, and only
 * it, until the lock is free.
 *
 * Memory: an expansion into a destination of up to 4096 bytes allocates
 * nothing: its scratch buffer is on the calling thread's stack. A nested
 * dynamic text ("#D") is built in that buffer and needs one of its own
 * only when it holds time codes: on the stack for up to 1024 bytes of room
 * (5 KiB of stack for the two). A larger destination costs one allocation
 * per call, and one more for each dynamic text with time codes expanded
 * into more room than 1024 bytes; "#JA" on a camera with more than 16
 * measurement areas allocates the list it asks for (two blocks). With name
 * rules (formatname_set_name_rules()) an expansion also keeps a bit per
 * destination byte: on the stack up to 4096 bytes (512 bytes of it), from
 * the heap above.
 *
 * Stack: no call of this header needs more than 12 KiB of the calling
 * thread's stack, besides what a log function of the host's needs (the
 * deepest expansion measured on x86-64, a dynamic text holding "#JA",
 * "#XMP", a time code and "#E", takes about 12 KiB). A host that starts
 * threads with small stacks gives each one that calls the library at
 * least 16 KiB more than its own work needs.
 *
 * GLib (libglib-2.0.so.0) parses /etc/event_desc.list for "#E" and is not
 * linked: the first "#E" that has the file to parse loads it, once per
 * process, and it stays loaded. The library declares it in its ELF note
 * ".note.dlopen" (feature "event-description", priority "recommended")
 * and in its CMake package (formatname_RUNTIME_DEPENDENCIES), so that
 * packaging tools ship it; formatname.pc names no GLib, as a host builds
 * and links nothing of it. Without it "#E" gives nothing, and the first
 * "#E" that needed it logs one warning for the process: "event
 * descriptions: cannot load libglib-2.0.so.0, "#E" gives nothing: " and
 * the loader's reason. The file is opened once per description, without
 * blocking, and read only when it is a regular file of at most 64 KiB.
 *
 * The status cache client library (libstatuscache.so.1) is not linked
 * either: the first status cache query of the process takes its call
 * sc_get_group from the program's own symbols (a host that links the
 * client library, or defines the call, shares that copy with the library),
 * else loads libstatuscache.so.1 from the loader's search path, once per
 * process, and it stays loaded. The library declares it in ".note.dlopen"
 * (feature "status-cache", priority "recommended"). Without it every
 * status cache modifier gives what it gives without data, and the first
 * query logs one warning for the process: "status cache: cannot load
 * libstatuscache.so.1, the status cache modifiers give nothing: " and the
 * loader's reason.
 *
 * Logging goes to syslog(3) as the host has set it up, or to a function of
 * the host's (formatname_set_log_function()); the library never opens or
 * configures the log.
 *
 * The header is C99 and C++ clean. No call throws.
 */
#ifndef FORMATNAME_H
#define FORMATNAME_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>

#if defined(FORMATNAME_BUILDING_LIBRARY)
#define FORMATNAME_API __attribute__((visibility("default")))
#else
#define FORMATNAME_API
#endif

#ifdef __cplusplus
#define FORMATNAME_NOEXCEPT noexcept
extern "C" {
#else
#define FORMATNAME_NOEXCEPT
#endif

/*
 * The version of this header: MAJOR.MINOR.PATCH. The major version is the
 * one of the library's file name, libformatname.so.1; a minor version adds
 * calls, a patch version changes none. formatname_version() tells which
 * library a program actually runs with.
 *
 * The records of this header and the table formatname_modifiers are part
 * of the ABI as they stand: a program that uses the table holds a copy of
 * it of the size it was built with (FORMATNAME_MODIFIER_COUNT rows), and
 * the library reads the table through that copy. So a grown table, like a
 * record with a field more or a changed call, comes only with a new major
 * version and file name (libformatname.so.2); within one major version
 * the table keeps its rows, their order and its size, and a host's program
 * built against any 1.x header runs with every later 1.x library.
 *
 * So a code added in a later minor version has no row in the table and is
 * never in formatname_get_modifiers()'s list: formatname_list_all() offers
 * it (its `offered` says whether this camera can supply its data now),
 * formatname_describe() and the explanation describe it, and the tool's
 * --list shows it after the table's rows. A page that builds its offer
 * from formatname_list_all() offers every code of the library it runs
 * with.
 *
 * Each exported symbol carries the ELF version node of the release that
 * added it: FORMATNAME_1 for the calls of 1.0, FORMATNAME_1.1 for those
 * added in 1.1 (the log function, explaining a template, the whole offer,
 * the 64-bit-time forms), FORMATNAME_1.2 for those of 1.2, each node
 * inheriting the one before. A program records the nodes of the calls it
 * uses, so on an older library that lacks one it fails at start, and the
 * loader names the node ("version `FORMATNAME_1.1' not found"), instead
 * of failing at its first newer call. A release that adds calls raises
 * the minor version and adds its node FORMATNAME_<major>.<minor>; a
 * release's node never changes once that release is out.
 */
#define FORMATNAME_VERSION_MAJOR 1
#define FORMATNAME_VERSION_MINOR 2
#define FORMATNAME_VERSION_PATCH 0
#define FORMATNAME_VERSION "1.2.0"

/* The version of the loaded library, as FORMATNAME_VERSION writes it: a
 * static string, never null. */
FORMATNAME_API const char *formatname_version(void) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Logging                                                                  */
/* ------------------------------------------------------------------------ */

/*
 * A host's receiver of the library's messages: priority is the syslog(3)
 * priority the library gives the message (LOG_ERR, LOG_WARNING, LOG_INFO
 * or LOG_DEBUG of <syslog.h>), message its whole text without a line end,
 * valid only during the call, and data the pointer given with the function.
 */
typedef void (*formatname_log_function)(int priority, const char *message, void *data);

/*
 * Hands every message the library logs from now on to function, with data,
 * instead of syslog(3). A null function goes back to syslog(3), where every
 * message goes until a function is set. Returns true; false only when
 * memory runs out, with the setting left as it was.
 *
 * Threads: the setting is atomic and may be changed at any time, from any
 * thread: each message goes whole to the function set before it started,
 * with that function's data, or to syslog(3), never to a function with
 * another's data. A message that another thread is handing over while the
 * setting changes may still reach the function set before: keep what data
 * points to alive while calls that may log run elsewhere. The function may
 * be called on any thread that calls the library, on several at once, and
 * may call the library itself. Each distinct pair of function and data
 * costs a few bytes for the life of the process.
 */
FORMATNAME_API bool formatname_set_log_function(formatname_log_function function,
                                                void *data) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* The formatting context                                                   */
/* ------------------------------------------------------------------------ */

/*
 * The per-event record. Hosts hold it by pointer and may read any field.
 *
 * Every text field except file_name is a malloc()ed copy owned by the
 * context and released with free() by formatname_free(); a host that stores
 * a text of its own into such a field hands it over to the context.
 * file_name borrows the string last given to formatname().
 *
 * No call sets c_value, r_value or b_value: a host that wants them in
 * "#c", "#r"/"#R" and "#b"/"#B" writes them into the record itself.
 */
typedef struct formatname_context {
    const char *file_name;     /* borrowed from the caller of formatname() */
    char *ip_address;          /* cache of "#i", null until first use */
    char *mac_address;         /* cache of "#M"/"#m", null until first use */
    char *host_name;           /* cache of "#n", null until first use */
    char *seq_file_path;       /* sequence file of the event, or null */
    void *reserved;            /* never read, written or released */
    char *event_name;          /* "#e" */
    char *event_description;   /* cache of "#E", null until first use */
    char *trigger;             /* "#t", and the source of "#E" */
    char *motion_window;       /* "#w" */
    char *ptz_preset;          /* "#E" of a preset; from PTZPRESET of the
                                * older environment set, or the host */
    char *user_string;         /* "#u" */
    char *action_start_time;   /* "#N", carried as text */
    uint32_t sequence_number;  /* "#s", "#S"; 1 after creation */
    uint32_t max_sequence_number; /* wraps to 1 above it; 0: no maximum */
    uint32_t video_source;     /* "#v", "#V"; 0: none given */
    uint32_t c_value;          /* "#c", set by the host */
    double r_value;            /* "#r", "#R", set by the host */
    uint64_t b_value;          /* "#b", "#B", set by the host */
    bool keyed_seq_file;       /* true: "NUMBER=%u" form; false: bare "%u\n" */
} formatname_context;

/*
 * A context from explicit values, without sequence files.
 * event_name is required; video_source is decimal text (parsed as strtoul
 * with base 10 does, cut to 32 bits); the other texts may be null.
 * Every text is copied. Returns null for a null event_name or no memory
 * (nothing is logged). Release with formatname_exit() or formatname_free().
 */
FORMATNAME_API formatname_context *formatname_new(const char *event_name, const char *video_source,
                                                  const char *trigger,
                                                  const char *motion_window) FORMATNAME_NOEXCEPT;

/*
 * A context for a named event. With an event_id the sequence number is read
 * from "/var/run/event/<event_id>.seq" ("NUMBER=%u") and the maximum from
 * FORMATNAME_MAXSEQ or "/etc/event/<event_id>.maxseq" ("MAX=%u"), under the
 * file lock. A missing sequence file starts at 1; a present but unreadable
 * or malformed one makes creation fail. An event_id that names anything but
 * a plain file in those directories (one holding a '/', "." or "..", or an
 * empty one), or whose paths do not fit PATH_MAX, is refused the same way.
 * Returns the context, or null after logging "Failed to create formatname
 * instance" (null event_name, no memory) or "Failed to init sequence
 * numbers" (bad sequence file) at LOG_WARNING; the latter is followed by a
 * line with the path, what was found there or the system's error, and what
 * to do (a file that holds no number: remove it to start again at 1).
 * A maximum file that may only be read (a read-only /etc) is honoured.
 * Only regular files are read: a symbolic link, FIFO or device in place of
 * either file counts as one that cannot be opened, and is logged.
 */
FORMATNAME_API formatname_context *formatname_init_event_name(
    const char *event_name, const char *event_id, const char *video_source, const char *trigger,
    const char *motion_window, const char *user_string,
    const char *action_start_time) FORMATNAME_NOEXCEPT;

/*
 * A context from the environment. With FORMATNAME_EVENTNAME present (even
 * empty) it is formatname_init_event_name() of FORMATNAME_EVENTNAME,
 * FORMATNAME_EVENTID, FORMATNAME_VIDEOSOURCE, FORMATNAME_TRIGGER,
 * FORMATNAME_MOTION_WINDOW_NAME, FORMATNAME_USER_STRING and
 * START_PARAMETER_ACTION_START_TIMESTAMP. Otherwise it is built from the
 * older set EVENTNAME, SEQNUM_FILE, MAXSEQ, IMAGE, TRIGGER, MOTIONWINDOW and
 * PTZPRESET, which fails only for lack of memory. Returns null on failure.
 */
FORMATNAME_API formatname_context *formatname_init(void) FORMATNAME_NOEXCEPT;

/*
 * Releases the context and every text it owns (not file_name). Writes no
 * file. A null context does nothing.
 */
FORMATNAME_API void formatname_free(formatname_context *ctx) FORMATNAME_NOEXCEPT;

/*
 * Persists the sequence number to seq_file_path (when set) under the file
 * lock, syncs the file and "/var/run/event/", then releases the context.
 * A file that cannot be opened ("failed to open %s for writing: %s") or a
 * number that cannot be written and synced ("failed to write %s: %s") is
 * logged at LOG_WARNING; the context is released either way.
 * Only a regular file is written or created: a symbolic link, FIFO, device
 * or directory at the path cannot be opened, and a second line says what
 * was there.
 * A context that has claimed numbers (formatname_claim_sequence_number())
 * has stored them already: its exit writes only a number the host set or
 * advanced to since its last claim, and only while the file still holds
 * what that claim left; a number another claimer stored since is kept.
 * A null context logs "formatname_exit used with NULL argument" at
 * LOG_WARNING and does nothing else.
 */
FORMATNAME_API void formatname_exit(formatname_context *ctx) FORMATNAME_NOEXCEPT;

/*
 * formatname_exit(), telling whether the number is safe: true when it was
 * stored, when the file already held it or a newer one, or when the context
 * has no sequence file; false when it was lost (the warning above is logged;
 * the directory "/var/run/event/" missing is the common case) or for a null
 * context. The context is released either way.
 */
FORMATNAME_API bool formatname_exit_checked(formatname_context *ctx) FORMATNAME_NOEXCEPT;

/*
 * Claims a sequence number that no other claimer gets, in other processes
 * or other threads: under the lock of the sequence file it reads the
 * number the file holds, stores the next one (wrapping to 1 above the
 * context's maximum, and after 4294967295 when there is a maximum) and
 * hands out the number read. A context without a sequence file claims
 * from memory: its current number, or the next one when its last claim
 * handed out the current one already; an absent (or empty) sequence file
 * counts as holding that number.
 *
 * On success ctx->sequence_number is the claimed number, for "#s" and "#S",
 * and so is *claimed when claimed is not null; returns true. Returns false,
 * leaving the context as it was, for a null context, no memory, or a file
 * that cannot be opened ("failed to open %s for writing: %s"), read
 * ("failed to claim a sequence number from %s" and a line that tells what
 * the file holds) or written ("failed to write %s: %s"), all at LOG_WARNING.
 * Waits while the file is held by another claimer.
 */
FORMATNAME_API bool formatname_claim_sequence_number(formatname_context *ctx,
                                                     uint32_t *claimed) FORMATNAME_NOEXCEPT;

/* The current sequence number; 0 for a null context. */
FORMATNAME_API uint32_t formatname_get_sequence_number(const formatname_context *ctx) FORMATNAME_NOEXCEPT;

/* Stores number, or 1 when a maximum is set and number lies above it.
 * A null context does nothing. */
FORMATNAME_API void formatname_set_sequence_number(formatname_context *ctx,
                                                   uint32_t number) FORMATNAME_NOEXCEPT;

/* Stores the maximum (0: none); the current number is left as it is.
 * A null context does nothing. */
FORMATNAME_API void formatname_set_max_sequence_number(formatname_context *ctx,
                                                       uint32_t max) FORMATNAME_NOEXCEPT;

/* Advances the sequence number by one (32-bit wrap to 0), back to 1 above
 * the maximum; with a maximum, 4294967295 is followed by 1 as well. A null
 * context does nothing. */
FORMATNAME_API void formatname_nextstring(formatname_context *ctx) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Expansion                                                                */
/* ------------------------------------------------------------------------ */

/*
 * Expands tmpl into dst, a buffer of size bytes.
 *
 * ctx is needed by every '#' modifier that reads event data; when it is null
 * such a modifier makes the call return 0 with an empty dst. when is the
 * event time for the '%' codes, or null for none. keep lists modifier
 * characters that stay in the result as written (for "#s" in keep "s", the
 * text "#s"), or is null.
 *
 * Results:
 *   dst null, size 0, or no memory         0, dst not written
 *   tmpl null                              0, dst ""
 *   size 1                                 0, dst ""
 *   a piece did not fit                    0, dst holds the raw text so far
 *   when null                              length of the raw text
 *   when->tv_sec 0 or negative             1, dst " "
 *   local time conversion failed           0, dst not written
 *   formatted text fits and is not empty   its length
 *   formatted text too long or empty       0, dst holds the raw text
 * The raw text is at most size - 2 characters; dst is always terminated
 * when written. Without a time, "%v" and "%f" print zeros.
 *
 * Telling the results 0 apart:
 *   too small    the template gives a result above 0 with a larger dst.
 *                dst holds the raw text so far, which is "" when size is
 *                1 or 2 or the first piece alone was too long.
 *   empty        the template gives no text (it is "", or its modifiers
 *                all gave nothing): 0 and "" at any size. So does a text
 *                whose formatting is empty (a lone "%p" where the locale
 *                has no AM/PM word), with the raw text in dst.
 *   no time      localtime_r() fails for when->tv_sec (a year beyond the
 *                range of an int): dst is left as it was, as it is when
 *                memory runs out.
 * A caller that got 0 and wants to know whether room was the reason calls
 * again with a larger dst.
 *
 * How large a dst a template needs: its raw text (the template with each
 * modifier replaced by its value, '%' codes as written) plus 2 bytes, and
 * its time-formatted text plus 1. Modifiers copy texts of the camera (the
 * event description, the dynamic text, status cache values, host and
 * event names) of any length and a '%' code can grow ("%c" gives 24
 * characters), so the template alone sets no bound: size dst for the
 * longest name the caller can use (PATH_MAX for a path), and retry with a
 * larger one, up to a limit of the caller's own, where a 0 should be told
 * apart.
 */
#if defined(__GLIBC__) && defined(__TIMESIZE) && __TIMESIZE == 32
/*
 * Where the C library offers time_t in 32 or in 64 bits (32-bit ARM, MIPS,
 * PowerPC, x86), struct timeval has either width, chosen per program with
 * _TIME_BITS. The library takes both, whichever width it was built with:
 *
 *   formatstring_full, formatstring                32-bit struct timeval
 *   formatstring_full_time64, formatstring_time64  64-bit struct timeval
 *
 * A program built with _TIME_BITS=64 calls the second pair under the names
 * of the first: this header sends it there (FORMATNAME_TIME_FORMS is then
 * defined), and its layout checks fail to compile for a struct timeval of
 * neither width.
 */
#define FORMATNAME_TIME_FORMS 1

/* struct timeval of a program built with a 32-bit time_t. */
struct formatname_timeval32 {
    int32_t tv_sec;
    int32_t tv_usec;
};

#if defined(FORMATNAME_BUILDING_LIBRARY)
FORMATNAME_API int formatstring_full(char *dst, size_t size, const char *tmpl,
                                     formatname_context *ctx, const struct formatname_timeval32 *when,
                                     const char *keep) FORMATNAME_NOEXCEPT;
FORMATNAME_API int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                                const struct formatname_timeval32 *when) FORMATNAME_NOEXCEPT;
#else
#if defined(__USE_TIME_BITS64)
#define FORMATNAME_TIMEVAL_FORM "_time64"
#define FORMATNAME_TIMEVAL_SIZE 16
#else
#define FORMATNAME_TIMEVAL_FORM ""
#define FORMATNAME_TIMEVAL_SIZE 8
#endif
FORMATNAME_API int formatstring_full(char *dst, size_t size, const char *tmpl,
                                     formatname_context *ctx, const struct timeval *when,
                                     const char *keep) FORMATNAME_NOEXCEPT
    __asm__("formatstring_full" FORMATNAME_TIMEVAL_FORM);
FORMATNAME_API int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                                const struct timeval *when) FORMATNAME_NOEXCEPT
    __asm__("formatstring" FORMATNAME_TIMEVAL_FORM);
#undef FORMATNAME_TIMEVAL_FORM
#endif
#else
FORMATNAME_API int formatstring_full(char *dst, size_t size, const char *tmpl,
                                     formatname_context *ctx, const struct timeval *when,
                                     const char *keep) FORMATNAME_NOEXCEPT;

/* formatstring_full() without a keep list. */
FORMATNAME_API int formatstring(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                                const struct timeval *when) FORMATNAME_NOEXCEPT;
#endif

/* A struct timeval with 64-bit seconds, as every 64-bit CPU and a 32-bit
 * program built with _TIME_BITS=64 lay it out. */
struct formatname_timeval64 {
    int64_t tv_sec;
    int64_t tv_usec;
};

/*
 * The 64-bit-time forms of formatstring_full() and formatstring(): they
 * take the time as a struct formatname_timeval64, and every build of the
 * library exports them. A binding (Python's ctypes, a foreign function
 * interface) that cannot tell the width of the C library's time_t calls
 * these, with 64-bit seconds and microseconds, and is right on every CPU.
 * A program built with a 32-bit time_t passes a time after 2038 this way.
 * Where time_t has 64 bits they are the same functions as
 * formatstring_full() and formatstring(). A library built with a 32-bit
 * time_t cannot hold a time beyond it: it returns 0 and leaves dst
 * unwritten, as for a failed local time conversion (a time before 1901
 * counts as negative).
 */
FORMATNAME_API int formatstring_full_time64(char *dst, size_t size, const char *tmpl,
                                            formatname_context *ctx,
                                            const struct formatname_timeval64 *when,
                                            const char *keep) FORMATNAME_NOEXCEPT;
FORMATNAME_API int formatstring_time64(char *dst, size_t size, const char *tmpl,
                                       formatname_context *ctx,
                                       const struct formatname_timeval64 *when) FORMATNAME_NOEXCEPT;

/*
 * Expands tmpl for the file file_name, whose last path component starts
 * with the file's time as "SECONDS:MICROSECONDS". Stores the pointer
 * file_name into ctx->file_name (borrowed: keep the string alive while "#f"
 * may be expanded). A name without that time expands to " " (result 1).
 * A null ctx or file_name: 0 and an empty dst (when dst and size allow).
 */
FORMATNAME_API int formatname(char *dst, size_t size, const char *tmpl, formatname_context *ctx,
                              const char *file_name) FORMATNAME_NOEXCEPT;

/*
 * Name rules: what an expansion does to the values that come from data
 * (event and host names, descriptions, status cache texts, MQTT payloads,
 * the dynamic text, every modifier's output), never to the template's own
 * text. A template that names files on an SD card or a network share
 * asks for them; one that names an overlay text, where a slash is wanted,
 * does not.
 */
enum formatname_name_rules {
    /* The default: every value byte for byte as it comes. */
    FORMATNAME_NAMES_AS_IS = 0,
    /* No value adds a folder, a "." or ".." part or a control character:
     * in each value a '/', a NUL and each control character (bytes 1 to
     * 31 and 127) become '_'; a '%' stays one '%' instead of being read as
     * a time code; a part of the name that is "." or ".." and holds a
     * byte of a value has that value's dots replaced by '_'. */
    FORMATNAME_NAMES_SAFE = 1,
    /* SAFE, and nothing that exFAT, FAT32, NTFS or an SMB share refuses:
     * '\\', ':', '*', '?', '"', '<', '>' and '|' of a value become '_', a
     * value's dots and blanks at the end of a part become '_', and a part
     * whose name before its first dot is CON, PRN, AUX, NUL, COM1 to COM9
     * or LPT1 to LPT9 (in any case) and holds a byte of a value has that
     * byte replaced by '_'. Parts are cut by the slashes of the template's
     * own text, before time formatting. Length is not changed: the checker
     * reports parts that are too long (formatname_explain_with()). */
    FORMATNAME_NAMES_PORTABLE = 2
};

/*
 * Sets the name rules of every later expansion with ctx (formatstring*(),
 * formatname(), a preview of formatname_explain*()); a nested dynamic
 * text ("#D") counts as one value of the expansion that holds it. Returns
 * true; false, with nothing changed, for a null ctx, a value outside enum
 * formatname_name_rules, or no memory (a few bytes per context that has
 * rules, released with the context). A context starts with
 * FORMATNAME_NAMES_AS_IS; setting it back releases what the rules held.
 * Threads: as every call with ctx; contexts without rules pay nothing.
 */
FORMATNAME_API bool formatname_set_name_rules(formatname_context *ctx, int rules) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Sensor and optics values                                                 */
/* ------------------------------------------------------------------------ */

/* Record "sensor_data" of the data cache device: current values. */
typedef struct sensor_data_record {
    int32_t int_first;    /* type 1, "#gv" */
    int32_t int_second;   /* type 2, "#Gv" */
    int32_t tenths;       /* type 0, "#av", tenths of its unit */
    int32_t microseconds; /* type 3, "#hv" */
} sensor_data_record;

/* Record "sensor_data_limits": lower and upper limit of each value. */
typedef struct sensor_limits_record {
    int32_t int_first_low;
    int32_t int_first_high;
    int32_t int_second_low;
    int32_t int_second_high;
    int32_t tenths_low;
    int32_t tenths_high;
    int32_t microseconds_low;
    int32_t microseconds_high;
} sensor_limits_record;

/* Record "optics": 24 bytes, of which the library reads optics_value. */
typedef struct optics_record {
    uint8_t head[12];
    float optics_value; /* "#lv" */
    uint8_t tail[8];
} optics_record;

/* The value types of format_camera_info(). */
enum {
    SENSOR_VALUE_TENTHS = 0,      /* "#a?": value / 10 with "%.1f" */
    SENSOR_VALUE_INT_FIRST = 1,   /* "#g?": "%d" */
    SENSOR_VALUE_INT_SECOND = 2,  /* "#G?": "%d" */
    SENSOR_VALUE_MICROSECONDS = 3 /* "#h?": 1000000 / value with "1/%.1f" */
};

/*
 * Renders one sensor value into buf (size bytes, at least 1): which is 'v'
 * for the current value, 'l' for the lower and 'h' for the upper limit.
 * Each record is read from the data cache device while its flag is false;
 * a successful read sets the flag, so the caller may keep flags and records
 * across calls to read once. A record may be null (its values are then
 * empty); a null flag pointer gives "" without reading the device. Both
 * records are needed for every value, so both are read first.
 * Returns the number of characters stored (the text is cut to size - 1),
 * or 0 with "" in buf when there is nothing to show. buf null or size below
 * 1: 0 and nothing written.
 */
FORMATNAME_API int format_camera_info(char *buf, int size, bool *sensor_data_read,
                                      sensor_data_record *sensor_data, bool *sensor_limits_read,
                                      sensor_limits_record *sensor_limits, unsigned int type,
                                      char which) FORMATNAME_NOEXCEPT;

/*
 * Renders the optics value (which 'v', from the record "optics", read while
 * *optics_read is false) or the lens name (which 'n', from the status cache,
 * queried at every call) into buf. For 'n' the flag and the record are not
 * touched and may be null. Results as format_camera_info().
 */
FORMATNAME_API int format_optic_info(char *buf, int size, bool *optics_read, optics_record *optics,
                                     char which) FORMATNAME_NOEXCEPT;

/*
 * Writes the day/night state of video source `source` into buf (len bytes):
 * the status cache's text "DAYNIGHT" of group "DN_IS<source>", the word the
 * camera uses for the mode its image runs in, such as "day" or "night" (the
 * same text "#dn" writes for the context's video source). The text is
 * always terminated within len: one longer than len - 1 characters is cut
 * to len - 1 (the status cache cuts it), so a buffer of 19 bytes, as "#dn"
 * uses, holds 18 characters. When the status cache does not answer, all
 * len bytes are set to zero: an empty text. buf null or len 0 does
 * nothing. Nothing is returned; an empty text means no state is known.
 */
FORMATNAME_API void get_daynight(int32_t source, char *buf, uint64_t len) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Availability probes                                                      */
/* ------------------------------------------------------------------------ */

/*
 * Whether this camera has the data of the sensor and optics modifiers, for
 * a configuration page that offers only what works here (the catalogue's
 * formatname_get_modifiers() asks the same). Each call looks again; none
 * caches, logs or reads a record. The first three look for the record's
 * attribute node of the data cache device,
 * "/sys/devices/virtual/datacache/datacache0/<record>"; a camera without
 * the device has none of them.
 */

/* "sensor_data" and "sensor_data_limits" both exist: the current values
 * "#av", "#gv", "#Gv" and "#hv" can be shown (each needs both records). */
FORMATNAME_API bool formatname_sensor_data_exist(void) FORMATNAME_NOEXCEPT;
/* "sensor_data_limits" exists: the limits "#al", "#ah", "#gl", "#gh",
 * "#Gl", "#Gh", "#hl" and "#hh" can be shown. */
FORMATNAME_API bool formatname_sensor_data_limits_exist(void) FORMATNAME_NOEXCEPT;
/* "optics" exists: "#lv" can be shown. */
FORMATNAME_API bool formatname_sensor_optics_exist(void) FORMATNAME_NOEXCEPT;
/* The status cache answers for the lens name (group "LENS", key "INFO"):
 * "#ln" can be shown. One status cache query per call. */
FORMATNAME_API bool formatname_sensor_optics_lens_name_exist(void) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* The modifier catalogue                                                   */
/* ------------------------------------------------------------------------ */

/*
 * One row of the table of codes and modifiers.
 *
 * `group` sorts the rows for a page that shows them: rows of one group
 * stand together and the groups ascend through the table. The '%' codes
 * are in 0 whole dates, 1 times and zones, 2 years, 3 months, 4 weeks,
 * 5 days, 6 hours, 7 minutes and 8 seconds; then come 9 "#i" to "#TF",
 * 10 "#b" to "#F", 11 PTZ ("#x" to "#L"), 12 the event ("#e" to "#w"),
 * 13 sensor and optics values, 14 "#WB" to "#WIS", 15 "#XM", 16 "#s" to
 * "#JA", 17 "#PWR:..." and 18 "#AQ...". `marked` is a second flag carried
 * for such a page, true in rows 42 to 44 ("#U", "#TC", "#TF") and 81 to 85
 * ("#WB" to "#WIS"). The library never reads either field: a host may use
 * them as it likes, or change them.
 */
typedef struct formatname_modifier {
    bool listed;      /* offered by formatname_get_modifiers() */
    const char *text; /* the code as written in a template */
    bool marked;      /* carried for callers; not read by the library */
    int group;        /* 0 to 18; not read by the library */
} formatname_modifier;

#define FORMATNAME_MODIFIER_COUNT 111

/*
 * Every code and modifier of the published table, in a fixed order (codes
 * added since are in formatname_list_all() alone, as the version rule
 * above says). Hosts may change `listed`; formatname_get_modifiers()
 * honours what it finds.
 */
FORMATNAME_API extern formatname_modifier formatname_modifiers[FORMATNAME_MODIFIER_COUNT];

/*
 * The rows to offer on this camera: the listed rows of formatname_modifiers
 * whose data the camera can supply, in table order, then an end row whose
 * `listed` is false (only that field of it is set). Room for
 * FORMATNAME_MODIFIER_COUNT + 1 rows. The text pointers point into the
 * table's own strings. Owned by the caller: release with
 * formatname_release_modifiers(). Null when memory runs out.
 */
FORMATNAME_API formatname_modifier *formatname_get_modifiers(void) FORMATNAME_NOEXCEPT;

/* Frees a list of formatname_get_modifiers(); null does nothing. */
FORMATNAME_API void formatname_release_modifiers(formatname_modifier *list) FORMATNAME_NOEXCEPT;

/*
 * What a code means, for a camera's configuration page. Every string is
 * static and never null; an empty one says there is nothing to tell.
 */
typedef struct formatname_description {
    const char *code;     /* as a catalogue row writes it: "#TC" */
    const char *meaning;  /* what it gives, in a short English phrase */
    const char *argument; /* what must follow the code in a template, as
                           * "N: temperature sensor, from 1"; "" for nothing */
    const char *example;  /* a template using it that formatname_check()
                           * finds clean; "" for a code no modifier expands */
} formatname_description;

/*
 * The description of `code`, written exactly as a catalogue row writes it
 * ("%Y", "#TC", "#XM", "#dn"); null for a code the library does not know
 * and for null. The record is static.
 */
FORMATNAME_API const formatname_description *formatname_describe(const char *code) FORMATNAME_NOEXCEPT;

/*
 * The description of row `row` of formatname_modifiers as the library
 * ships it (a host's change of the row does not move it); null for a row
 * outside 0 to FORMATNAME_MODIFIER_COUNT - 1. The record is static.
 */
FORMATNAME_API const formatname_description *formatname_describe_row(int row) FORMATNAME_NOEXCEPT;

/*
 * The description of the longest code that `text` begins with, or null:
 * for the position of a finding, what the code there needs ("#TC0" gives
 * the description of "#TC", whose argument names the number it takes).
 * A '%' code with flags, a width or an E or O form gives the description
 * of that form where there is one ("%Ey"), else of its conversion ("%-d"
 * gives "%d"). formatname_describe_element() also tells how far the code
 * and its argument reach.
 */
FORMATNAME_API const formatname_description *formatname_describe_at(const char *text) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Template checking                                                        */
/* ------------------------------------------------------------------------ */

/* What formatname_check() reports about a template. */
enum formatname_finding_kind {
    /* A '#' sequence that no modifier expands: the engine copies it as
     * written ("#F", "#L", "#WB", "#AQCO2"), or reads only its first letter
     * ("#PWR:mom" gives the preset name, then "WR:mom"). */
    FORMATNAME_FINDING_UNEXPANDED = 1,
    /* A modifier whose form gives nothing: "#TX1", "#TC0", "#U0", "#JQ",
     * "#XMQ1", "#d" without its "n", a sensor letter without v, l or h. */
    FORMATNAME_FINDING_MALFORMED = 2,
    /* A '%' code that strftime(3) does not know. */
    FORMATNAME_FINDING_UNKNOWN_TIME_CODE = 3,
    /* The template ends inside a '%' code or a modifier ("#", "#TC", "#JA",
     * "#XMP"). */
    FORMATNAME_FINDING_UNFINISHED = 4,
    /* Nothing tells apart two files named in the same second: no sequence
     * number ("#s", "#S"), no sub-second code ("%v", "%f") and no file
     * name ("#f"). Its position is the template's length. */
    FORMATNAME_FINDING_NOT_DISTINCT = 5
};

/* One finding: its kind and the bytes of the template it covers. */
typedef struct formatname_finding {
    int kind;        /* enum formatname_finding_kind */
    size_t position; /* offset of the first byte in the template */
    size_t length;   /* bytes covered; 0 for FORMATNAME_FINDING_NOT_DISTINCT */
} formatname_finding;

/*
 * Checks a template as the engine would read it, with the keep list `keep`
 * (or null), without touching any device or file. Stores the first
 * `capacity` findings, in template order, into `findings` (which may be
 * null when capacity is 0) and returns how many there are in all, so a
 * caller can call again with more room. A null tmpl has no findings.
 */
FORMATNAME_API size_t formatname_check(const char *tmpl, const char *keep,
                                       formatname_finding *findings,
                                       size_t capacity) FORMATNAME_NOEXCEPT;

/* A short English description of a finding kind, for messages; a static
 * string, never null ("unknown finding" for a kind out of range). */
FORMATNAME_API const char *formatname_finding_text(int kind) FORMATNAME_NOEXCEPT;

/*
 * The stable name of a finding kind, for programs that read findings:
 * "unexpanded", "malformed", "unknown-time-code", "unfinished",
 * "not-distinct"; "unknown" for a kind out of range. A static string,
 * never null; the names do not change between versions.
 */
FORMATNAME_API const char *formatname_finding_name(int kind) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Explaining a template, and the whole offer                               */
/* ------------------------------------------------------------------------ */

/*
 * Finding kinds that only formatname_explain() reports, beside those of
 * enum formatname_finding_kind; formatname_finding_name() and
 * formatname_finding_text() know them too.
 */
enum {
    /* The template is empty: it names no file. */
    FORMATNAME_FINDING_EMPTY = 6,
    /* Bytes that are not UTF-8: the engine copies them as they are, a web
     * page cannot show them. One finding per run of such bytes. */
    FORMATNAME_FINDING_NOT_UTF8 = 7,
    /* The kinds below come only from formatname_explain_with(). */
    /* The name does not fit the destination: the element where the
     * expansion stops (error). */
    FORMATNAME_FINDING_DOES_NOT_FIT = 8,
    /* A part between slashes longer than the profile allows (error). */
    FORMATNAME_FINDING_PART_TOO_LONG = 9,
    /* The whole name longer than 4096 bytes (error). */
    FORMATNAME_FINDING_NAME_TOO_LONG = 10,
    /* A code whose value can hold a slash: more folders than the template
     * shows (error), or a literal '/' the profile does not allow. */
    FORMATNAME_FINDING_MAKES_FOLDERS = 11,
    /* A code or text that can put a control character into the name
     * (error). */
    FORMATNAME_FINDING_CONTROL_CHARACTER = 12,
    /* A part that is or can be "." or ".." (error). */
    FORMATNAME_FINDING_DOT_PART = 13,
    /* portable: a character that exFAT, FAT32, NTFS or SMB refuse, in the
     * text or in what a code can give (error). */
    FORMATNAME_FINDING_REFUSED_CHARACTER = 14,
    /* portable: a part that ends, or can end, in a dot or a blank (error). */
    FORMATNAME_FINDING_PART_END = 15,
    /* portable: a part named CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9
     * (error). */
    FORMATNAME_FINDING_RESERVED_NAME = 16,
    /* A value from outside the camera's own event system (MQTT, the
     * dynamic text, user strings, preset names) in a path: set name rules
     * (formatname_set_name_rules()) where the names are made (advice). */
    FORMATNAME_FINDING_OUTSIDE_VALUE = 17,
    /* The template is longer than FORMATNAME_LONGEST_TEMPLATE (error). */
    FORMATNAME_FINDING_TOO_LONG = 18
};

/*
 * What to write instead, for a finding of formatname_explain_with() on the
 * code description (the finding's description; null for text): "%Y-%m-%d"
 * for "%D", "%H%M%S" for "%T". A static string, never null; "" when there
 * is nothing to say.
 */
FORMATNAME_API const char *formatname_finding_advice(int kind, const formatname_description *description) FORMATNAME_NOEXCEPT;

/* How much a finding matters. */
enum formatname_severity {
    /* The template will not do what it says. */
    FORMATNAME_SEVERITY_ERROR = 1,
    /* It does what it says, and may not be what its writer wants. */
    FORMATNAME_SEVERITY_ADVICE = 2
};

/* The severity of a finding kind: FORMATNAME_SEVERITY_ADVICE for
 * "not-distinct", "not-utf8" and "outside-value", FORMATNAME_SEVERITY_ERROR
 * for every other kind (and for one out of range). */
FORMATNAME_API int formatname_finding_severity(int kind) FORMATNAME_NOEXCEPT;

/* "error" or "advice"; "unknown" for a value out of range. A static
 * string, never null. */
FORMATNAME_API const char *formatname_severity_name(int severity) FORMATNAME_NOEXCEPT;

/*
 * A part of a template, counted two ways: in bytes, and in UTF-16 code
 * units, which is how a browser's strings index the same text. For UTF-16
 * each byte that is not part of valid UTF-8 counts as one unit (one
 * U+FFFD); a character of four UTF-8 bytes counts two. A character counts
 * to the span that holds its first byte: in UTF-16 a span that ends inside
 * a character covers all of it, one that starts inside it none of it.
 */
typedef struct formatname_span {
    size_t position;       /* offset of the first byte */
    size_t length;         /* bytes */
    size_t position_utf16; /* UTF-16 units before it */
    size_t length_utf16;   /* UTF-16 units it covers */
} formatname_span;

/* The kinds of template elements. */
enum formatname_element_kind {
    FORMATNAME_ELEMENT_TEXT = 1,      /* plain text, copied as it is */
    FORMATNAME_ELEMENT_TIME_CODE = 2, /* a '%' code */
    FORMATNAME_ELEMENT_MODIFIER = 3   /* a '#' sequence */
};

/* "text", "time-code", "modifier"; "unknown" out of range. Static. */
FORMATNAME_API const char *formatname_element_kind_name(int kind) FORMATNAME_NOEXCEPT;

/*
 * One element of a template as the engine reads it. Spans count from the
 * start of the text that was described.
 */
typedef struct formatname_element {
    int kind;                 /* enum formatname_element_kind */
    formatname_span span;     /* the element; for a '%' code all that
                               * strftime(3) reads as one code ("%-d") */
    formatname_span flags;    /* '%' code: its flags, width and E or O
                               * ("-" of "%-d", "E" of "%Ey"); else empty */
    formatname_span argument; /* '#' modifier: what its reader takes after
                               * the code's name ("12" of "#TC12", "P1" of
                               * "#XMP1"); else empty */
    const formatname_description *description; /* static; null for text
                               * and for a sequence that no code names */
    bool kept;                /* the keep list leaves it as written */
} formatname_element;

/*
 * Describes the element that `text` begins with, as the engine reads it
 * with the keep list `keep` (or null): a '%' code, a '#' sequence, or the
 * plain text up to the next '%' or '#'. Returns false, leaving *element
 * alone, when text is null or empty or element is null.
 */
FORMATNAME_API bool formatname_describe_element(const char *text, const char *keep,
                                                formatname_element *element) FORMATNAME_NOEXCEPT;

/* One finding of formatname_explain(). */
typedef struct formatname_explained_finding {
    int kind;     /* enum formatname_finding_kind or FORMATNAME_FINDING_EMPTY,
                   * FORMATNAME_FINDING_NOT_UTF8 */
    int severity; /* enum formatname_severity */
    formatname_span span; /* length 0 for "not-distinct" and "empty" */
    const formatname_description *description; /* of the code the finding
                   * covers, for what it takes; static, or null */
} formatname_explained_finding;

/* A point in time, in 64 bits whatever width time_t has. */
typedef struct formatname_instant {
    int64_t seconds;      /* since 1970 */
    int64_t microseconds; /* 0 to 999999 */
} formatname_instant;

/*
 * What formatname_explain() tells of a template. Everything in it belongs
 * to the record and goes with formatname_explanation_free().
 */
typedef struct formatname_explanation {
    char *text;                   /* a copy of the template */
    size_t length;                /* its bytes */
    size_t length_utf16;          /* its UTF-16 units */
    formatname_element *elements; /* in template order; they cover it whole */
    size_t element_count;
    formatname_explained_finding *findings; /* in template order */
    size_t finding_count;
    size_t error_count;           /* findings of severity error */
    char *preview;                /* the name the template gives; null
                                   * when no preview was asked for */
    size_t preview_length;        /* bytes of preview */
    bool preview_complete;        /* false: the expansion gave 0 and
                                   * preview holds what it left (the raw
                                   * text) */
    const char *language;         /* the language of the descriptions'
                                   * texts, a BCP 47 tag: "en" from
                                   * formatname_explain(), the language
                                   * formatname_explain_with() found
                                   * ("de" for "de-CH"); static. Give it to
                                   * formatname_finding_text_in() and
                                   * formatname_finding_advice_in() */
} formatname_explanation;

/*
 * Explains tmpl as the engine reads it with the keep list `keep` (or
 * null): its elements, and its findings with their severities (those of
 * formatname_check(), an empty template, bytes that are not UTF-8).
 * Without ctx the call touches no device and no file. With ctx it also
 * expands the template into preview at `when` (null: now), as
 * formatstring_full() does with this camera's values; the expansion
 * stores no sequence number and moves none, but fills the caches of ctx.
 * A preview that a buffer of 1 MiB and four bytes per template byte
 * cannot hold stays incomplete.
 * Returns a record owned by the caller, to release with
 * formatname_explanation_free(); null for a null tmpl or no memory.
 */
FORMATNAME_API formatname_explanation *formatname_explain(const char *tmpl, const char *keep,
                                                          formatname_context *ctx,
                                                          const formatname_instant *when) FORMATNAME_NOEXCEPT;

/*
 * File system profiles: what the destination of a name refuses, for the
 * findings of formatname_explain_with().
 */
enum formatname_profile {
    /* Linux file systems: a part of at most 255 bytes, a name of at most
     * 4096; slashes that make folders, control characters and "." or ".."
     * parts from values are reported. */
    FORMATNAME_PROFILE_POSIX = 0,
    /* Also what exFAT, FAT32, NTFS and SMB shares refuse: the characters
     * '\\' ':' '*' '?' '"' '<' '>' '|', a part ending in a dot or a blank,
     * the names CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, and a part
     * of more than 255 UTF-16 units. */
    FORMATNAME_PROFILE_PORTABLE = 1
};

/* The longest template formatname_explain_with() explains, in bytes: no
 * destination a host or the tool uses holds the name of a longer one. */
#define FORMATNAME_LONGEST_TEMPLATE 65536

/*
 * How formatname_explain_with() explains. Set struct_size to
 * sizeof(formatname_explain_options) and zero what is not used: the
 * library reads only the first struct_size bytes, so a program built
 * against an older header, with a shorter record, gets the defaults of the
 * fields it does not know.
 */
typedef struct formatname_explain_options {
    size_t struct_size;             /* sizeof(formatname_explain_options) */
    const char *keep;               /* the keep list; null: none */
    formatname_context *ctx;        /* null: no preview; touches no device
                                     * or file */
    const formatname_instant *when; /* null: now */
    size_t destination_size;        /* the host's buffer; 0: 4096 */
    int profile;                    /* enum formatname_profile */
    const char *language;           /* the descriptions' language, as the
                                     * calls of "Languages of the
                                     * configuration texts" below take it
                                     * ("de-CH", "de_CH.UTF-8", "ja,en");
                                     * null: the environment's (LANGUAGE,
                                     * LC_MESSAGES, ...) */
} formatname_explain_options;

/*
 * formatname_explain() with options (null: all defaults), for a page that
 * knows where its names go. Beside the findings of formatname_explain():
 *   - the destination's size: with ctx the preview is expanded into
 *     destination_size bytes, as the host's own call would be, and a
 *     "does-not-fit" error covers the element where it stops fitting
 *     (preview then holds what the expansion leaves); without ctx the
 *     template's own text is measured;
 *   - "part-too-long" and "name-too-long": a part between slashes over
 *     255 bytes (portable: also over 255 UTF-16 units), a whole over 4096
 *     bytes;
 *   - what each code can give under the profile ("makes-folders",
 *     "control-character", "dot-part", "refused-character",
 *     "part-end", "reserved-name") and "outside-value" advice for a value
 *     from outside the camera's event system in a path, each with what to
 *     write instead (formatname_finding_advice()).
 * A template longer than FORMATNAME_LONGEST_TEMPLATE is not read: the
 * explanation holds its length, no elements, no preview and one
 * "too-long" error. Null for a null tmpl, an unknown profile or no memory.
 */
FORMATNAME_API formatname_explanation *formatname_explain_with(
    const char *tmpl, const formatname_explain_options *options) FORMATNAME_NOEXCEPT;

/* Releases an explanation and all it holds; null does nothing. */
FORMATNAME_API void formatname_explanation_free(formatname_explanation *explanation) FORMATNAME_NOEXCEPT;

/* One code of the whole offer. */
typedef struct formatname_offer {
    const char *code;    /* as a template writes it: "#TC", "%Y" */
    const char *section; /* "time", "text", "event", "sequence", "host
                          * value", "network", "PTZ", "temperature", "fan",
                          * "day/night", "dynamic text", "MQTT", "sensor",
                          * "optics" */
    const formatname_description *description; /* never null */
    bool offered;        /* this camera offers it now, the one rule of
                          * --list, --list --all and a page's palette:
                          * formatname_get_modifiers() lists it, or it is
                          * a sequence number ("#s", "#S"), which the
                          * engine expands on every camera, or, for a code
                          * the table has no row for (added in a later
                          * 1.x), this camera can supply its data now; the
                          * other codes the engine expands without being
                          * offered ("#c", "%t") are false and work all
                          * the same */
    const char *insert;  /* what a page inserts for it: the element of the
                          * description's example that uses the code
                          * ("#TC1"), insert_length bytes, not terminated
                          * there; the code itself where there is no
                          * example */
    size_t insert_length;
} formatname_offer;

/*
 * Every code the engine expands, by section and within a section in a
 * fixed order, each with whether this camera's catalogue offers it now
 * (one formatname_get_modifiers() per call; a code added after the table
 * was frozen asks its own probe). Stores the first `capacity`
 * into `offers` (null when capacity is 0) and returns how many there are
 * in all. Every pointer in the records is static. Returns 0 when memory
 * for the catalogue's list runs out.
 */
FORMATNAME_API size_t formatname_list_all(formatname_offer *offers, size_t capacity) FORMATNAME_NOEXCEPT;

/* ------------------------------------------------------------------------ */
/* Languages of the configuration texts                                     */
/* ------------------------------------------------------------------------ */

/*
 * What a page or a shell user reads can be had in a language per request:
 * the descriptions' meaning and argument, the section names of the whole
 * offer, the findings' texts. A `language` argument is a BCP 47 tag
 * ("de-CH", "zh-Hans"), a POSIX locale name ("de_CH.UTF-8@euro") or a
 * list of them separated by ':' (LANGUAGE's form) or ',' (an
 * Accept-Language header's; ";q=" weights are ignored, the order counts).
 * Each name falls back to its language ("de-CH" to "de"); the first name
 * with a catalogue wins, and an English one ("en-US") or none found gives
 * the texts as written in English. Null or "": the program's environment
 * at the call, as gettext reads it: LANGUAGE, unless the first set of
 * LC_ALL, LC_MESSAGES and LANG is "C" or "POSIX"; then that variable.
 *
 * The catalogues are the files <locale folder>/<name>/LC_MESSAGES/
 * libformatname.mo of the installation (its share/locale), each read once
 * at its first use and kept until the process ends. No locale of the C
 * library is used or needs to exist, setlocale() is never called, and a
 * thread's language never changes another thread's; nothing of it is on
 * the path of an expansion. Never translated: the records of
 * formatname_describe(), formatname_describe_row(),
 * formatname_describe_at(), formatname_describe_element(),
 * formatname_list_all() and formatname_explain(), formatname_finding_text(),
 * formatname_finding_advice(), the log messages and whatever an expansion
 * gives. The catalogues installed: de, es, fr, it, ja, ko, sv, zh_CN (a
 * build may install fewer).
 */

/* The language the calls below answer in for `language`: "en", "de",
 * "zh-CN". A static string, never null. */
FORMATNAME_API const char *formatname_language(const char *language) FORMATNAME_NOEXCEPT;

/*
 * formatname_list_all() in `language`: the same codes in the same order,
 * with `section` and the description's meaning and argument translated
 * (the code, its example and `insert` stay as they are). Every pointer in
 * the records lives as long as the process. formatname_list_all() gives
 * the English section names, which do not change between versions: a
 * program that keys on a section compares those.
 */
FORMATNAME_API size_t formatname_list_all_in(formatname_offer *offers, size_t capacity,
                                             const char *language) FORMATNAME_NOEXCEPT;

/* formatname_describe_at() in `language`; the record lives as long as the
 * process. */
FORMATNAME_API const formatname_description *formatname_describe_at_in(const char *text,
                                                                        const char *language) FORMATNAME_NOEXCEPT;

/* formatname_finding_text() in `language`: for an explanation's findings,
 * give it the explanation's `language`. Lives as long as the process,
 * never null. */
FORMATNAME_API const char *formatname_finding_text_in(int kind, const char *language) FORMATNAME_NOEXCEPT;

/* formatname_finding_advice() in `language` (`description` may be a record
 * of any language). Lives as long as the process, never null. */
FORMATNAME_API const char *formatname_finding_advice_in(int kind, const formatname_description *description,
                                                        const char *language) FORMATNAME_NOEXCEPT;

/* Results the library does not act on are stored here; nothing reads it.
 * Stored with relaxed atomic stores, from whichever thread makes the call.
 * The library stores only into its own variable: a program that defines a
 * global `ignored` of its own keeps whatever it puts there (and reads its
 * own, not the library's). */
FORMATNAME_API extern int ignored;

/* ------------------------------------------------------------------------ */
/* Layouts checked at compile time                                          */
/* ------------------------------------------------------------------------ */

/*
 * The data cache device writes its records whole, in these layouts, on
 * every CPU; a program whose compiler lays them out otherwise fails to
 * build here instead of reading past a record. Where both widths of
 * struct timeval exist, the program's own must be the one its calls go to.
 */
#if defined(__cplusplus)
#define FORMATNAME_ASSERT(what, why) static_assert(what, why)
#elif defined(__GNUC__)
#define FORMATNAME_ASSERT(what, why) __extension__ _Static_assert(what, why)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define FORMATNAME_ASSERT(what, why) _Static_assert(what, why)
#endif
#ifdef FORMATNAME_ASSERT
FORMATNAME_ASSERT(sizeof(sensor_data_record) == 16, "record \"sensor_data\" is 16 bytes");
FORMATNAME_ASSERT(offsetof(sensor_data_record, tenths) == 8, "\"sensor_data\": tenths at byte 8");
FORMATNAME_ASSERT(sizeof(sensor_limits_record) == 32, "record \"sensor_data_limits\" is 32 bytes");
FORMATNAME_ASSERT(offsetof(sensor_limits_record, microseconds_high) == 28,
                  "\"sensor_data_limits\": microseconds_high at byte 28");
FORMATNAME_ASSERT(sizeof(optics_record) == 24, "record \"optics\" is 24 bytes");
FORMATNAME_ASSERT(offsetof(optics_record, optics_value) == 12, "\"optics\": optics_value at byte 12");
FORMATNAME_ASSERT(sizeof(struct formatname_timeval64) == 16, "64-bit struct timeval is 16 bytes");
#if defined(FORMATNAME_TIME_FORMS)
FORMATNAME_ASSERT(sizeof(struct formatname_timeval32) == 8, "32-bit struct timeval is 8 bytes");
#if defined(FORMATNAME_TIMEVAL_SIZE)
FORMATNAME_ASSERT(sizeof(struct timeval) == FORMATNAME_TIMEVAL_SIZE,
                  "struct timeval of this program is neither form the library takes");
#endif
#endif
#undef FORMATNAME_ASSERT
#endif
#undef FORMATNAME_TIMEVAL_SIZE

#ifdef __cplusplus
}
#endif

#endif /* FORMATNAME_H */
