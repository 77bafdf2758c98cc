// Queries of the camera's status cache. Every family reads it through
// query_group(), which checks the count the cache reports.
#pragma once

#include <statuscache.h>

#include <cstddef>
#include <cstdint>

namespace fn {

// The most requests one query carries: the LEN area readings of "AREA
// TEMPERATURES" are addressed by one-byte keys, 1 to 255.
inline constexpr size_t max_requests = 255;

// A request for `size` bytes of `key` into `destination`.
inline sc_item request(const char *key, uint64_t size, void *destination, int32_t kind = 0) noexcept {
    sc_item item{};
    item.key = key;
    item.size = size;
    item.destination = destination;
    item.kind = kind;
    return item;
}

// Asks `group` for the `count` requests (at most max_requests) and returns
// true exactly when the cache reports that it wrote every one of them.
bool query_group(const char *group, sc_item *items, size_t count) noexcept;

// The same for a group name formatted with one unsigned number
// ("PTZ_PRESET_IS%u").
bool query_group(const char *group_format, unsigned number, sc_item *items, size_t count) noexcept;

// The status text of fan `index` (counted from 0) into `status` (16 bytes);
// all 16 bytes zero when the cache does not answer.
inline constexpr size_t fan_status_size = 16;
// The buffer "#dn" gives get_daynight(): at most 18 characters.
inline constexpr size_t daynight_size = 19;
void query_fan_status(unsigned index, char (&status)[fan_status_size]) noexcept;

}  // namespace fn
