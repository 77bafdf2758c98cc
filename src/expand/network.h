// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// The camera's network identity: IP address, MAC address, host name.
#pragma once

#include "expand/row.h"

namespace fn::network {

// One reader serves all four codes: each is '#' and one letter, so it answers two characters
// without looking at the template.
element read_identity(const char *at) noexcept;
step ip_address(expansion &, const char *) noexcept;
// Shares the context's cached address with mac_address, so whichever runs first fetches it;
// "02:00:00:AB:CD:EF" gives "AB:CD:EF".
step mac_tail(expansion &, const char *) noexcept;
step mac_address(expansion &, const char *) noexcept;
// When the name cannot be fetched, the code is still consumed and the expansion goes on with
// nothing written.
step host_name(expansion &, const char *) noexcept;

inline constexpr modifier_row rows[] = {
    {.description = {"#i",
                      "IP address: the first IPv4 address that is not loopback or link-local, else the first such "
                      "IPv6 address, else unknown",
                      "", "#i_#s"},
     .part = section::network,
     .read = read_identity,
     .expand = ip_address,
     .needs_context = true,
     .can_hold = holds::colon},
    {.description = {"#m", "last three octets of the MAC address of eth0", "", "#m_#s"},
     .part = section::network,
     .read = read_identity,
     .expand = mac_tail,
     .needs_context = true,
     .can_hold = holds::colon},
    {.description = {"#M", "MAC address of eth0", "", "#M_#s"},
     .part = section::network,
     .read = read_identity,
     .expand = mac_address,
     .needs_context = true,
     .can_hold = holds::colon},
    {.description = {"#n", "host name", "", "#n_#s"},
     .part = section::network,
     .read = read_identity,
     .expand = host_name,
     .needs_context = true},
};

}  // namespace fn::network
