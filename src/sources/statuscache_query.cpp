#include "sources/statuscache_query.h"

#include <cstdio>
#include <cstring>

#include "formatname.h"
#include "ignored.h"

namespace fn {

bool query_group(const char *group, sc_item *items, size_t count) noexcept {
    if (count > max_requests) return false;
    sc_item *list[max_requests + 1];
    for (size_t i = 0; i < count; ++i) list[i] = &items[i];
    list[count] = nullptr;
    int written = sc_get_group(group, list, 0);
    return written >= 0 && static_cast<size_t>(written) == count;
}

bool query_group(const char *group_format, unsigned number, sc_item *items, size_t count) noexcept {
    // The longest group name formatted here, "DYNAMIC_TEXT_IS_IND" with ten
    // digits, fits easily.
    char group[64];
    fn::store_ignored(std::snprintf(group, sizeof group, group_format, number));
    return query_group(group, items, count);
}

void query_fan_status(unsigned index, char (&status)[fan_status_size]) noexcept {
    sc_item item = request("FAN STATUS", fan_status_size, status);
    if (!query_group("FAN_%u", index, &item, 1)) std::memset(status, 0, fan_status_size);
}

}  // namespace fn

extern "C" void get_daynight(int32_t source, char *buf, uint64_t len) noexcept {
    if (buf == nullptr || len == 0) return;
    sc_item item = fn::request("DAYNIGHT", len, buf);
    if (!fn::query_group("DN_IS%u", static_cast<unsigned>(source), &item, 1)) std::memset(buf, 0, len);
}
