// The template checker: reads a template the way the engine does, element
// by element with the same consumption rules, and reports what would not
// come out as its writer meant. It queries no device and reads no file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formatname.h"
#include "ignored.h"

namespace {

class checker {
public:
    checker(const char *tmpl, const char *keep, formatname_finding *out, size_t capacity) noexcept
        : t_(tmpl), keep_(keep), out_(out), capacity_(capacity) {}

    size_t run() noexcept {
        size_t i = 0;
        while (t_[i] != '\0') {
            if (t_[i] == '%') {
                i = time_code(i);
            } else if (t_[i] == '#') {
                i = modifier(i);
            } else {
                ++i;
            }
        }
        if (!distinct_) report(FORMATNAME_FINDING_NOT_DISTINCT, i, 0);
        return count_;
    }

private:
    void report(int kind, size_t position, size_t length) noexcept {
        if (count_ < capacity_ && out_ != nullptr) out_[count_] = formatname_finding{kind, position, length};
        ++count_;
    }

    // The characters from `from` on, up to `length` of them, that the
    // template still has.
    size_t bounded(size_t from, size_t length) const noexcept {
        size_t n = 0;
        while (n < length && t_[from + n] != '\0') ++n;
        return n;
    }

    // strftime's conversions, with glibc's flags, width and E/O forms. The
    // engine copies '%' and the next character and reads on as plain text,
    // so a code is whole only when its flags and width hold no '#' or '%'.
    size_t time_code(size_t i) noexcept {
        const char c2 = t_[i + 1];
        if (c2 == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, 1);
            return i + 1;
        }
        if (c2 == 'v' || c2 == 'f') {
            distinct_ = true;
            return i + 2;
        }
        if (c2 == 't' || c2 == '%') return i + 2;
        size_t j = i + 1;
        // Only the character right after '%' can be a '#' flag; a later '#'
        // starts a modifier and cuts the code.
        while (t_[j] != '\0' && std::strchr("_-0^#", t_[j]) != nullptr && (t_[j] != '#' || j == i + 1)) ++j;
        while (t_[j] >= '0' && t_[j] <= '9') ++j;
        char alternative = '\0';
        if (t_[j] == 'E' || t_[j] == 'O') alternative = t_[j++];
        const char conversion = t_[j];
        if (conversion == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, j - i);
            return j;
        }
        if (!known_conversion(alternative, conversion)) {
            report(FORMATNAME_FINDING_UNKNOWN_TIME_CODE, i, j - i + 1);
            return i + 2;
        }
        return j + 1;
    }

    static bool known_conversion(char alternative, char c) noexcept {
        if (alternative == 'E') return std::strchr("cCxXyY", c) != nullptr;
        if (alternative == 'O') return std::strchr("bBhdeHIkmMSuUVwWy", c) != nullptr;
        return std::strchr("aAbBcCdDeFgGhHIjklmMnpPrRsStTuUVwWxXyYzZ", c) != nullptr;
    }

    // The length of the longest catalogue name that stands at i, or 2.
    size_t catalogue_length(size_t i) const noexcept {
        size_t best = 2;
        for (const formatname_modifier &row : formatname_modifiers) {
            if (row.text == nullptr || row.text[0] != '#') continue;
            size_t n = std::strlen(row.text);
            if (n > best && std::strncmp(t_ + i, row.text, n) == 0) best = n;
        }
        return best;
    }

    size_t digits(unsigned n) const noexcept {
        char buf[16];
        int k = std::snprintf(buf, sizeof buf, "%u", n);
        return k > 0 ? static_cast<size_t>(k) : 1;
    }

    size_t modifier(size_t i) noexcept {
        const char c = t_[i + 1];
        if (c == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, 1);
            return i + 1;
        }
        if (keep_ != nullptr && std::strchr(keep_, c) != nullptr) return i + 2;
        const char c2 = t_[i + 2];
        switch (c) {
        case '#':
        case 'e': case 'N': case 't': case 'u': case 'w':
        case 'v': case 'V': case 'c': case 'r': case 'R': case 'b': case 'B':
        case 'E': case 'i': case 'm': case 'M': case 'n':
        case 'p': case 'x': case 'y': case 'z': case 'Z':
            return i + 2;
        case 's': case 'S': case 'f':
            distinct_ = true;
            return i + 2;
        case 'P':
            if (std::strncmp(t_ + i + 2, "WR:", 3) == 0) report(FORMATNAME_FINDING_UNEXPANDED, i, catalogue_length(i));
            return i + 2;
        case 'T':
            return temperature(i);
        case 'J':
            return image_temperature(i);
        case 'U':
            return fan(i);
        case 'd':
            if (c2 == 'n') return i + 3;
            report(c2 == '\0' ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, 2);
            return i + 2;
        case 'D':
            if (!std::isdigit(static_cast<unsigned char>(c2))) return i + 2;
            return std::isdigit(static_cast<unsigned char>(t_[i + 3])) ? i + 4 : i + 3;
        case 'X':
            return mqtt(i);
        case 'a': case 'g': case 'G': case 'h':
            if (c2 != '\0' && std::strchr("vlh", c2) != nullptr) return i + 3;
            report(c2 == '\0' ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, 2);
            return i + 2;
        case 'l':
            if (c2 == '\0') {
                report(FORMATNAME_FINDING_UNFINISHED, i, 2);
                return i + 2;
            }
            if (c2 != 'v' && c2 != 'n') report(FORMATNAME_FINDING_MALFORMED, i, 3);
            return i + 3;
        default:
            report(FORMATNAME_FINDING_UNEXPANDED, i, catalogue_length(i));
            return i + 2;
        }
    }

    size_t temperature(size_t i) noexcept {
        if (t_[i + 2] == '\0' || t_[i + 3] == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, bounded(i, 4));
            return i + 2;
        }
        char letter = '\0';
        unsigned n = 0;
        if (std::sscanf(t_ + i + 1, "T%c%u", &letter, &n) < 2 || (letter != 'C' && letter != 'F') || n == 0) {
            report(FORMATNAME_FINDING_MALFORMED, i, 4);
            return i + 4;
        }
        return i + bounded(i, 3 + digits(n));
    }

    size_t image_temperature(size_t i) noexcept {
        const char letter = t_[i + 2];
        if (letter == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, 2);
            return i + 2;
        }
        if (letter == 'C' || letter == 'F') return i + 3;
        if (letter != 'A') {
            report(FORMATNAME_FINDING_MALFORMED, i, 2);
            return i + 2;
        }
        char c = '\0';
        int before = -1, after = -1, area = 0;
        fn::store_ignored(std::sscanf(t_ + i + 2, "%c%n%2i%n", &c, &before, &area, &after));
        int taken = before >= 0 && after >= 0 ? after - before : 0;
        if ((taken == 1 && area >= 0) || (taken == 2 && area >= 10)) return i + 3 + taken;
        report(t_[i + 3] == '\0' ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, 3);
        return i + 3;
    }

    size_t fan(size_t i) noexcept {
        if (t_[i + 2] == '\0') {
            report(FORMATNAME_FINDING_UNFINISHED, i, 2);
            return i + 2;
        }
        unsigned n = 0;
        if (std::sscanf(t_ + i + 1, "U%u", &n) < 1 || n == 0) {
            report(FORMATNAME_FINDING_MALFORMED, i, 3);
            return i + 3;
        }
        return i + bounded(i, 2 + digits(n));
    }

    size_t mqtt(size_t i) noexcept {
        if (t_[i + 2] != 'M') {
            size_t n = bounded(i, 3);
            report(n < 3 ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, n);
            return i + n;
        }
        const char which = t_[i + 3];
        if (which != 'P' && which != 'D') {
            size_t n = bounded(i, 4);
            report(n < 4 ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, n);
            return i + n;
        }
        const char *number = t_ + i + 4;
        char *end = nullptr;
        long topic = std::strtol(number, &end, 10);
        if (end == number) {
            size_t n = bounded(i, 5);
            report(n < 5 ? FORMATNAME_FINDING_UNFINISHED : FORMATNAME_FINDING_MALFORMED, i, n);
            return i + n;
        }
        return i + (static_cast<uint32_t>(topic) <= 9 ? 5 : 6);
    }

    const char *t_;
    const char *keep_;
    formatname_finding *out_;
    size_t capacity_;
    size_t count_ = 0;
    bool distinct_ = false;
};

}  // namespace

extern "C" {

size_t formatname_check(const char *tmpl, const char *keep, formatname_finding *findings,
                        size_t capacity) noexcept {
    if (tmpl == nullptr) return 0;
    return checker(tmpl, keep, findings, capacity).run();
}

const char *formatname_finding_text(int kind) noexcept {
    switch (kind) {
    case FORMATNAME_FINDING_UNEXPANDED:
        return "no modifier expands this as written";
    case FORMATNAME_FINDING_MALFORMED:
        return "this modifier gives nothing as written";
    case FORMATNAME_FINDING_UNKNOWN_TIME_CODE:
        return "unknown time code";
    case FORMATNAME_FINDING_UNFINISHED:
        return "the template ends inside this code";
    case FORMATNAME_FINDING_NOT_DISTINCT:
        return "two files of one second get the same name: add #s, #S, %v, %f or #f";
    default:
        return "unknown finding";
    }
}

}  // extern "C"
