// In-memory stand-in for the camera's status cache client library.
//
// The library calls sc_get_group() from code built without exceptions, so
// nothing may leave these C entry points by throwing: a store that runs out
// of memory answers like a cache that is not there.
#include "statuscache.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "statuscache_control.h"

namespace {

struct value {
    bool is_text;
    std::string bytes;  // text without its NUL, or the raw bytes
};

// Maps with transparent lookup: a query finds its group and keys without
// building a string, so that the stand-in allocates nothing once a group
// has been seen and the library's own allocations can be counted.
template <typename T>
using by_name = std::map<std::string, T, std::less<>>;

struct group {
    by_name<value> keys;
    bool forced = false;
    int forced_count = 0;
};

by_name<group> &groups() {
    static by_name<group> all;
    return all;
}

by_name<unsigned> &query_counts() {
    static by_name<unsigned> counts;
    return counts;
}

by_name<by_name<int32_t>> &last_kinds() {
    static by_name<by_name<int32_t>> kinds;
    return kinds;
}

// The entry of `name`, made on first use.
template <typename T>
T &entry(by_name<T> &map, const char *name) {
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(name, T{}).first;
    return it->second;
}

template <typename F>
void guarded(F &&f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

void set(const char *g, const char *k, value v) {
    if (g == nullptr || k == nullptr) return;
    guarded([&] { groups()[g].keys[k] = std::move(v); });
}

void set_number(const char *g, const char *k, const void *p) {
    set(g, k, value{false, std::string(static_cast<const char *>(p), 4)});
}

// Writes one value into a request's destination within its size: a text
// always ends with a NUL inside the destination, other values are cut to it.
bool write_value(const value &v, const sc_item &item) noexcept {
    if (item.destination == nullptr || item.size == 0) return false;
    char *dst = static_cast<char *>(item.destination);
    if (v.is_text) {
        size_t n = v.bytes.size() < item.size - 1 ? v.bytes.size() : item.size - 1;
        std::memcpy(dst, v.bytes.data(), n);
        dst[n] = '\0';
    } else {
        size_t n = v.bytes.size() < item.size ? v.bytes.size() : item.size;
        std::memcpy(dst, v.bytes.data(), n);
    }
    return true;
}

// "\xNN" escapes, so that a file can name the one-byte area keys. "\x00"
// stays as written: a key cannot hold a NUL.
std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            char hex[3] = {s[i + 2], s[i + 3], 0};
            char *end = nullptr;
            long b = std::strtol(hex, &end, 16);
            if (end == hex + 2 && b != 0) {
                out.push_back(static_cast<char>(b));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::string trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Whole-text numbers only: "12x", "" and values out of range are bad lines.
bool parse_long(const std::string &text, long low, long high, long &out) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

bool parse_ulong(const std::string &text, unsigned long &out) {
    if (text.empty() || text[0] == '-') return false;
    errno = 0;
    char *end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > UINT32_MAX) return false;
    out = v;
    return true;
}

bool parse_float(const std::string &text, float &out) {
    if (text.empty()) return false;
    char *end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// One "KEY = type:value" line of the current group; false for a bad line.
bool load_line(const std::string &g, const std::string &l) {
    size_t eq = l.find('=');
    if (eq == std::string::npos) return false;
    size_t colon = l.find(':', eq);
    if (colon == std::string::npos) return false;
    std::string key = unescape(trim(l.substr(0, eq)));
    std::string type = trim(l.substr(eq + 1, colon - eq - 1));
    std::string text = trim(l.substr(colon + 1));
    if (key.empty()) return false;
    if (type == "text") {
        sc_stub_set_text(g.c_str(), key.c_str(), text.c_str());
    } else if (type == "int") {
        long v;
        if (!parse_long(text, INT32_MIN, INT32_MAX, v)) return false;
        sc_stub_set_int(g.c_str(), key.c_str(), static_cast<int32_t>(v));
    } else if (type == "uint") {
        unsigned long v;
        if (!parse_ulong(text, v)) return false;
        sc_stub_set_uint(g.c_str(), key.c_str(), static_cast<uint32_t>(v));
    } else if (type == "float") {
        float v;
        if (!parse_float(text, v)) return false;
        sc_stub_set_float(g.c_str(), key.c_str(), v);
    } else if (type == "pair") {
        size_t comma = text.find(',');
        long a, b;
        if (comma == std::string::npos || !parse_long(trim(text.substr(0, comma)), INT32_MIN, INT32_MAX, a) ||
            !parse_long(trim(text.substr(comma + 1)), INT32_MIN, INT32_MAX, b))
            return false;
        int32_t pair[2] = {static_cast<int32_t>(a), static_cast<int32_t>(b)};
        sc_stub_set_bytes(g.c_str(), key.c_str(), pair, sizeof pair);
    } else {
        return false;
    }
    return true;
}

int load(FILE *f) {
    std::string current;
    int loaded = 0;
    char buf[4096];
    std::string line;
    bool overlong = false;
    while (std::fgets(buf, sizeof buf, f) != nullptr) {
        size_t n = std::strlen(buf);
        bool complete = n > 0 && buf[n - 1] == '\n';
        // A line longer than the buffer is dropped whole rather than read
        // as several lines.
        if (!complete && !std::feof(f)) {
            overlong = true;
            continue;
        }
        if (overlong) {
            overlong = false;
            continue;
        }
        std::string l = trim(buf);
        if (l.empty() || l[0] == '#') continue;
        if (l.front() == '[' && l.back() == ']') {
            current = unescape(l.substr(1, l.size() - 2));
            continue;
        }
        if (!current.empty() && load_line(current, l)) ++loaded;
    }
    return loaded;
}

}  // namespace

extern "C" {

int sc_get_group(const char *group_name, sc_item **items, int) {
    if (group_name == nullptr || items == nullptr) return -1;
    int result = -1;
    guarded([&] {
        entry(query_counts(), group_name)++;
        auto g = groups().find(group_name);
        int written = 0;
        if (g != groups().end()) {
            for (sc_item **it = items; *it != nullptr; ++it) {
                if ((*it)->key == nullptr) continue;
                entry(entry(last_kinds(), group_name), (*it)->key) = (*it)->kind;
                auto k = g->second.keys.find((*it)->key);
                if (k != g->second.keys.end() && write_value(k->second, **it)) ++written;
            }
            if (g->second.forced) written = g->second.forced_count;
        }
        result = written;
    });
    return result;
}

void sc_stub_clear(void) {
    groups().clear();
    query_counts().clear();
    last_kinds().clear();
}

void sc_stub_set_text(const char *g, const char *k, const char *text) {
    set(g, k, value{true, text ? text : ""});
}
void sc_stub_set_int(const char *g, const char *k, int32_t v) { set_number(g, k, &v); }
void sc_stub_set_uint(const char *g, const char *k, uint32_t v) { set_number(g, k, &v); }
void sc_stub_set_float(const char *g, const char *k, float v) { set_number(g, k, &v); }
void sc_stub_set_bytes(const char *g, const char *k, const void *bytes, size_t size) {
    if (bytes == nullptr && size != 0) return;
    set(g, k, value{false, std::string(static_cast<const char *>(bytes), size)});
}

void sc_stub_remove(const char *g, const char *k) {
    if (g == nullptr || k == nullptr) return;
    guarded([&] {
        auto it = groups().find(g);
        if (it != groups().end()) it->second.keys.erase(k);
    });
}

void sc_stub_force_count(const char *g, int count) {
    if (g == nullptr) return;
    guarded([&] {
        auto &grp = groups()[g];
        grp.forced = true;
        grp.forced_count = count;
    });
}

void sc_stub_unforce(const char *g) {
    if (g == nullptr) return;
    guarded([&] {
        auto it = groups().find(g);
        if (it != groups().end()) it->second.forced = false;
    });
}

unsigned sc_stub_queries(const char *g) {
    if (g == nullptr) return 0;
    unsigned n = 0;
    guarded([&] {
        auto it = query_counts().find(g);
        if (it != query_counts().end()) n = it->second;
    });
    return n;
}

int32_t sc_stub_last_kind(const char *g, const char *k) {
    if (g == nullptr || k == nullptr) return -1;
    int32_t kind = -1;
    guarded([&] {
        auto it = last_kinds().find(g);
        if (it == last_kinds().end()) return;
        auto key = it->second.find(k);
        if (key != it->second.end()) kind = key->second;
    });
    return kind;
}

int sc_stub_load_file(const char *path) {
    FILE *f = path ? std::fopen(path, "re") : nullptr;
    if (f == nullptr) return -1;
    int loaded = 0;
    guarded([&] { loaded = load(f); });
    std::fclose(f);
    return loaded;
}

}  // extern "C"
