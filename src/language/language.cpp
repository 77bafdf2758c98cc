// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
#include "language/language.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "language/mo.h"

#ifndef FORMATNAME_LOCALE_DIR
#define FORMATNAME_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace fn::language {

struct catalogue {
    char name[32];  // the folder's name: "de", "zh_CN"
    char tag[32];   // "de", "zh-CN"
    unsigned char *bytes;
    mo_catalogue mo;
    std::atomic<void *> extra;
};

namespace {

// Catalogues of the installed languages, read once and kept: a camera
// installs a few. A name whose file is missing is looked up again each
// time (an open() that fails); one whose file is no catalogue is kept as
// such, so a broken file is not read again at every request.
constexpr size_t room = 32;
struct slot {
    char name[32];
    catalogue *found;  // null: the file is no catalogue
};
slot slots[room];
std::atomic<size_t> slot_count{0};
pthread_mutex_t slots_lock = PTHREAD_MUTEX_INITIALIZER;

char folder[PATH_MAX] = FORMATNAME_LOCALE_DIR;
// A catalogue larger than this is no catalogue of ours.
constexpr size_t size_limit = 8u << 20;

unsigned char *read_file(const char *path, size_t &size) noexcept {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    unsigned char *bytes = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<unsigned long long>(st.st_size) <= size_limit) {
        const size_t want = static_cast<size_t>(st.st_size);
        bytes = static_cast<unsigned char *>(std::malloc(want));
        size_t got = 0;
        while (bytes != nullptr && got < want) {
            const ssize_t n = read(fd, bytes + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank while it was read is read as far as it went.
        size = got;
    }
    close(fd);
    return bytes;
}

// Reads the catalogue of `name`; null when there is no file (missing is
// true) or it is no catalogue.
catalogue *load(const char *name, bool &missing) noexcept {
    char path[PATH_MAX];
    missing = true;
    const int n = std::snprintf(path, sizeof path, "%s/%s/LC_MESSAGES/libformatname.mo", folder, name);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) return nullptr;
    size_t size = 0;
    unsigned char *bytes = read_file(path, size);
    if (bytes == nullptr) {
        // A file that is there but cannot be read is no catalogue either.
        missing = access(path, F_OK) != 0;
        return nullptr;
    }
    missing = false;
    auto *c = static_cast<catalogue *>(std::calloc(1, sizeof(catalogue)));
    if (c == nullptr || !mo_open(bytes, size, &c->mo)) {
        std::free(c);
        std::free(bytes);
        return nullptr;
    }
    c->bytes = bytes;
    std::snprintf(c->name, sizeof c->name, "%s", name);
    std::snprintf(c->tag, sizeof c->tag, "%s", name);
    for (char *p = c->tag; *p != '\0'; ++p)
        if (*p == '_') *p = '-';
    return c;
}

// The catalogue of `name`, read at its first use.
const catalogue *lookup(const char *name) noexcept {
    const size_t seen = slot_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < seen; ++i)
        if (std::strcmp(slots[i].name, name) == 0) return slots[i].found;
    pthread_mutex_lock(&slots_lock);
    const size_t now = slot_count.load(std::memory_order_relaxed);
    for (size_t i = seen; i < now; ++i)
        if (std::strcmp(slots[i].name, name) == 0) {
            pthread_mutex_unlock(&slots_lock);
            return slots[i].found;
        }
    const catalogue *result = nullptr;
    // When every slot is taken, nothing more is read: the languages a
    // camera installs fit many times over.
    if (now < room) {
        bool missing = true;
        catalogue *c = load(name, missing);
        if (!missing) {
            std::snprintf(slots[now].name, sizeof slots[now].name, "%s", name);
            slots[now].found = c;
            slot_count.store(now + 1, std::memory_order_release);
            result = c;
        }
    }
    pthread_mutex_unlock(&slots_lock);
    return result;
}

bool is_alpha(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_alnum(char c) noexcept { return is_alpha(c) || is_digit(c); }
char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One language name taken apart. Only letters and digits get into a part,
// so no name reaches outside the locale folder.
struct name_parts {
    char language[4] = {};  // "de", lower case
    char script[5] = {};    // "Hans", BCP 47 only
    char region[4] = {};    // "CH", upper case, or "419"
    char modifier[16] = {}; // "euro", POSIX only
    bool c_locale = false;  // "C", "POSIX"
};

size_t run_of(const char *s, size_t n, bool (*ok)(char)) noexcept {
    size_t k = 0;
    while (k < n && ok(s[k])) ++k;
    return k;
}

// Parses s[0, n): "ll[_CC][.codeset][@modifier]" or "ll[-Ssss][-CC][-...]".
bool parse(const char *s, size_t n, name_parts &p) noexcept {
    if ((n == 1 && s[0] == 'C') || (n == 5 && std::strncmp(s, "POSIX", 5) == 0) ||
        (n > 2 && std::strncmp(s, "C.", 2) == 0)) {
        p.c_locale = true;
        return true;
    }
    size_t k = run_of(s, n, is_alpha);
    if (k < 2 || k > 3) return false;
    for (size_t i = 0; i < k; ++i) p.language[i] = lower(s[i]);
    size_t at = k;
    if (at < n && s[at] == '_') {
        ++at;
        k = run_of(s + at, n - at, is_alnum);
        if (k < 2 || k > 3) return false;
        for (size_t i = 0; i < k; ++i) p.region[i] = upper(s[at + i]);
        at += k;
    } else {
        // BCP 47 subtags after '-': a script of four letters, a region of
        // two letters or three digits; variants and extensions are dropped.
        while (at < n && s[at] == '-') {
            ++at;
            k = run_of(s + at, n - at, is_alnum);
            if (k == 0) return false;
            if (k == 4 && p.script[0] == '\0' && p.region[0] == '\0' && run_of(s + at, k, is_alpha) == 4) {
                p.script[0] = upper(s[at]);
                for (size_t i = 1; i < 4; ++i) p.script[i] = lower(s[at + i]);
            } else if (p.region[0] == '\0' && ((k == 2 && run_of(s + at, k, is_alpha) == 2) ||
                                               (k == 3 && run_of(s + at, k, is_digit) == 3))) {
                for (size_t i = 0; i < k; ++i) p.region[i] = upper(s[at + i]);
            } else if (k == 1) {
                return true;  // an extension ("-u-...", "-x-..."): the rest is its
            }
            at += k;
        }
        return at == n || s[at] == '-';
    }
    if (at < n && s[at] == '.') {
        ++at;
        while (at < n && s[at] != '@') ++at;  // the codeset: our texts are UTF-8
    }
    if (at < n && s[at] == '@') {
        ++at;
        k = run_of(s + at, n - at, is_alnum);
        if (k == 0 || k >= sizeof p.modifier) return false;
        std::memcpy(p.modifier, s + at, k);
        at += k;
    }
    return at == n;
}

bool english(const name_parts &p) noexcept { return p.c_locale || std::strcmp(p.language, "en") == 0; }

// The catalogue for one name, trying it from the most precise form to the
// least; null when there is none.
const catalogue *find_one(const name_parts &p) noexcept {
    char name[32];
    auto named = [&name](const char *language, const char *region, const char *modifier) {
        std::snprintf(name, sizeof name, "%s%s%s%s%s", language, region[0] ? "_" : "", region,
                      modifier[0] ? "@" : "", modifier);
        return lookup(name);
    };
    if (p.region[0] != '\0') {
        if (p.modifier[0] != '\0')
            if (const catalogue *c = named(p.language, p.region, p.modifier)) return c;
        if (const catalogue *c = named(p.language, p.region, "")) return c;
    }
    // Chinese in the simplified script is catalogued as zh_CN; the
    // traditional script (zh-Hant, zh-TW, zh-HK) is not to fall back to it.
    const bool chinese = std::strcmp(p.language, "zh") == 0;
    if (chinese && (std::strcmp(p.script, "Hant") == 0 ||
                    (p.script[0] == '\0' && (std::strcmp(p.region, "TW") == 0 || std::strcmp(p.region, "HK") == 0 ||
                                             std::strcmp(p.region, "MO") == 0))))
        return nullptr;
    if (p.modifier[0] != '\0')
        if (const catalogue *c = named(p.language, "", p.modifier)) return c;
    if (const catalogue *c = named(p.language, "", "")) return c;
    if (chinese && std::strcmp(p.region, "CN") != 0) return named("zh", "CN", "");
    return nullptr;
}

// The environment's languages, as gettext reads them.
const char *from_environment() noexcept {
    const char *locale = nullptr;
    for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(v);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    if (locale != nullptr && (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 ||
                              std::strncmp(locale, "C.", 2) == 0))
        return nullptr;
    const char *list = std::getenv("LANGUAGE");
    if (list != nullptr && list[0] != '\0') return list;
    return locale;
}

}  // namespace

const catalogue *find(const char *languages) noexcept {
    if (languages == nullptr || languages[0] == '\0') languages = from_environment();
    if (languages == nullptr) return nullptr;
    for (const char *at = languages; *at != '\0';) {
        size_t n = std::strcspn(at, ":,");
        const char *next = at[n] != '\0' ? at + n + 1 : at + n;
        // An Accept-Language entry: blanks around it, a weight after it.
        size_t start = 0;
        while (start < n && (at[start] == ' ' || at[start] == '\t')) ++start;
        size_t end = start;
        while (end < n && at[end] != ';' && at[end] != ' ' && at[end] != '\t') ++end;
        name_parts p;
        // English is the texts as written: no catalogue is looked for.
        if (end > start && parse(at + start, end - start, p)) {
            if (english(p)) return nullptr;
            if (const catalogue *c = find_one(p)) return c;
        }
        at = next;
    }
    return nullptr;
}

const char *tag(const catalogue *c) noexcept { return c == nullptr ? "en" : c->tag; }

const char *text(const catalogue *c, const char *english) noexcept {
    if (c == nullptr || english == nullptr) return english;
    const char *t = mo_find(c->mo, english);
    return t != nullptr ? t : english;
}

const char *text(const catalogue *c, const char *context, const char *english) noexcept {
    if (c == nullptr || english == nullptr || english[0] == '\0') return english;
    if (context == nullptr) return text(c, english);
    // The catalogue's key: the context, '\4', the text.
    char key[512];
    const int n = std::snprintf(key, sizeof key, "%s\4%s", context, english);
    if (n < 0 || static_cast<size_t>(n) >= sizeof key) return english;
    const char *t = mo_find(c->mo, key);
    return t != nullptr ? t : english;
}

void *extra(const catalogue *c) noexcept {
    return c == nullptr ? nullptr : c->extra.load(std::memory_order_acquire);
}

void *set_extra(const catalogue *c, void *value) noexcept {
    if (c == nullptr) return nullptr;
    void *expected = nullptr;
    auto &slot_of_c = const_cast<catalogue *>(c)->extra;
    if (slot_of_c.compare_exchange_strong(expected, value, std::memory_order_acq_rel)) return value;
    return expected;
}

void set_folder(const char *f) noexcept {
    std::snprintf(folder, sizeof folder, "%s", f == nullptr ? FORMATNAME_LOCALE_DIR : f);
}

void forget_all() noexcept {
    pthread_mutex_lock(&slots_lock);
    const size_t n = slot_count.load(std::memory_order_relaxed);
    for (size_t i = 0; i < n; ++i) {
        if (slots[i].found != nullptr) {
            std::free(slots[i].found->bytes);
            std::free(slots[i].found->extra.load());
            std::free(slots[i].found);
        }
        slots[i] = slot{};
    }
    slot_count.store(0, std::memory_order_release);
    pthread_mutex_unlock(&slots_lock);
}

}  // namespace fn::language
