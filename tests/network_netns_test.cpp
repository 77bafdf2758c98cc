// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The libformatname authors
// "#i", "#M", "#m", "#n" against the real kernel: a forked child moves into
// a private network and UTS namespace, makes a veth pair whose one end is
// eth0 with a known MAC address and IPv4 address, sets a known host name,
// and expands the four modifiers with every fake passing through to libc.
//
// The peer end stays down, so eth0 never has a carrier and nothing is sent
// anywhere; the namespace and its links vanish with the child.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fake_net.h"
#include "context.h"
#include "expand.h"
#include "formatname.h"
#include "test_support.h"

namespace {

constexpr char test_host_name[] = "fn-netns-cam";
constexpr unsigned char test_mac[6] = {0x02, 0x00, 0x00, 0xab, 0xcd, 0xef};
constexpr char test_address[] = "192.0.2.10";
constexpr char test_netmask[] = "255.255.255.0";

std::string error_text(const char *what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

struct netlink_request {
    struct nlmsghdr header;
    struct ifinfomsg info;
    char attributes[256];
};

struct rtattr *add_attribute(struct nlmsghdr *h, size_t capacity, unsigned short type,
                             const void *data, size_t length) {
    size_t attribute_length = RTA_LENGTH(length);
    if (NLMSG_ALIGN(h->nlmsg_len) + RTA_ALIGN(attribute_length) > capacity) return nullptr;
    auto *a = reinterpret_cast<struct rtattr *>(reinterpret_cast<char *>(h) + NLMSG_ALIGN(h->nlmsg_len));
    a->rta_type = type;
    a->rta_len = static_cast<unsigned short>(attribute_length);
    if (data != nullptr) std::memcpy(RTA_DATA(a), data, length);
    else std::memset(RTA_DATA(a), 0, length);
    h->nlmsg_len = static_cast<uint32_t>(NLMSG_ALIGN(h->nlmsg_len) + RTA_ALIGN(attribute_length));
    return a;
}

void end_nest(struct nlmsghdr *h, struct rtattr *nest) {
    nest->rta_len = static_cast<unsigned short>(reinterpret_cast<char *>(h) + h->nlmsg_len -
                                                reinterpret_cast<char *>(nest));
}

// Creates the pair name/peer with name's MAC address set; "" or the error.
std::string create_veth(const char *name, const char *peer) {
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return error_text("netlink socket", errno);
    netlink_request request;
    std::memset(&request, 0, sizeof request);
    struct nlmsghdr *h = &request.header;
    h->nlmsg_len = NLMSG_LENGTH(sizeof(struct ifinfomsg));
    h->nlmsg_type = RTM_NEWLINK;
    h->nlmsg_flags = NLM_F_REQUEST | NLM_F_CREATE | NLM_F_EXCL | NLM_F_ACK;
    h->nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    const size_t cap = sizeof request;
    add_attribute(h, cap, IFLA_IFNAME, name, std::strlen(name) + 1);
    add_attribute(h, cap, IFLA_ADDRESS, test_mac, sizeof test_mac);
    struct rtattr *link_info = add_attribute(h, cap, IFLA_LINKINFO, nullptr, 0);
    add_attribute(h, cap, IFLA_INFO_KIND, "veth", 4);
    struct rtattr *info_data = add_attribute(h, cap, IFLA_INFO_DATA, nullptr, 0);
    struct rtattr *peer_info = add_attribute(h, cap, VETH_INFO_PEER, nullptr, sizeof(struct ifinfomsg));
    struct rtattr *peer_name = add_attribute(h, cap, IFLA_IFNAME, peer, std::strlen(peer) + 1);
    if (link_info == nullptr || info_data == nullptr || peer_info == nullptr || peer_name == nullptr) {
        close(fd);
        return "netlink request too long";
    }
    end_nest(h, peer_info);
    end_nest(h, info_data);
    end_nest(h, link_info);

    struct sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &request, h->nlmsg_len, 0, reinterpret_cast<struct sockaddr *>(&kernel), sizeof kernel) < 0) {
        int error = errno;
        close(fd);
        return error_text("netlink send", error);
    }
    alignas(struct nlmsghdr) char reply[4096];
    ssize_t n = recv(fd, reply, sizeof reply, 0);
    int error = errno;
    close(fd);
    if (n < 0) return error_text("netlink receive", error);
    auto *answer = reinterpret_cast<struct nlmsghdr *>(reply);
    if (n < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(struct nlmsgerr))) || answer->nlmsg_type != NLMSG_ERROR)
        return "unexpected netlink answer";
    auto *result = static_cast<struct nlmsgerr *>(NLMSG_DATA(answer));
    if (result->error != 0) return error_text("creating the veth pair", -result->error);
    return "";
}

// Gives an interface an IPv4 address (when address is set) and brings it
// up; "" or the error.
std::string configure(const char *name, const char *address, const char *netmask) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return error_text("socket", errno);
    struct ifreq r;
    std::string failure;
    auto request = [&](unsigned long code, const char *what) {
        if (failure.empty() && ioctl(fd, code, &r) != 0) failure = error_text(what, errno);
    };
    auto set_address = [&](struct sockaddr *where, const char *text) {
        auto *in = reinterpret_cast<struct sockaddr_in *>(where);
        in->sin_family = AF_INET;
        inet_pton(AF_INET, text, &in->sin_addr);
    };
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
    if (address != nullptr) {
        set_address(&r.ifr_addr, address);
        request(SIOCSIFADDR, "SIOCSIFADDR");
        set_address(&r.ifr_netmask, netmask);
        request(SIOCSIFNETMASK, "SIOCSIFNETMASK");
    }
    request(SIOCGIFFLAGS, "SIOCGIFFLAGS");
    r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP);
    request(SIOCSIFFLAGS, "SIOCSIFFLAGS");
    close(fd);
    return failure;
}

// Runs in the child. The report is line based: "skip TEXT", "fail TEXT",
// or "result TEXT", "log PRIORITY TEXT" lines and one "calls ..." line.
std::string run_in_private_namespace() {
    if (unshare(CLONE_NEWNET | CLONE_NEWUTS) != 0)
        return "skip " + error_text("unshare(CLONE_NEWNET|CLONE_NEWUTS) failed "
                                    "(needs root and namespace support)",
                                    errno);
    if (sethostname(test_host_name, std::strlen(test_host_name)) != 0)
        return "skip " + error_text("sethostname in the private UTS namespace failed", errno);
    std::string failure = create_veth("eth0", "fnpeer0");
    if (!failure.empty()) {
        // qemu-user running a big-endian program on a little-endian host
        // answers the link creation so: it does not translate the request.
        std::string why = "skip no veth pair in the private network namespace: " + failure;
        if (failure.find(std::strerror(EOPNOTSUPP)) != std::string::npos)
            why += " (the answer of an emulator that does not translate this netlink request, such as "
                   "qemu-user for a CPU of the other byte order)";
        return why;
    }
    failure = configure("lo", nullptr, nullptr);
    if (failure.empty()) failure = configure("eth0", test_address, test_netmask);
    if (!failure.empty()) return "fail " + failure;

    fnt::reset_net_fakes();
    fnt::clear_logs();
    fnt::context_ptr ctx = fnt::bare_context();
    const fnt::expanded e = fnt::expand("#i|#M|#m|#n", ctx.get(), 512);
    std::ostringstream report;
    report << "result " << (e.result > 0 ? e.text : "") << "\n";
    for (const fnt::log_line &line : fnt::logs()) report << "log " << line.priority << " " << line.text << "\n";
    fnt::net_calls calls = fnt::net_call_counts();
    report << "calls " << calls.getifaddrs << " " << calls.freeifaddrs << " " << calls.hwaddr << " "
           << calls.gethostname << " " << calls.hwaddr_socket_inet_dgram << " "
           << calls.hwaddr_socket_cloexec << " " << calls.hwaddr_interface << "\n";
    return report.str();
}

TEST(NetworkNamespace, RealKernelIdentity) {
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        std::string report = run_in_private_namespace();
        const char *p = report.data();
        size_t left = report.size();
        while (left > 0) {
            ssize_t n = write(pipe_fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string report;
    char buffer[1024];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;

    if (report.rfind("skip ", 0) == 0) GTEST_SKIP() << report.substr(5);
    ASSERT_NE(report.rfind("fail ", 0), 0u) << report.substr(5);

    std::string result;
    std::vector<fnt::log_line> logs;
    std::string calls;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("result ", 0) == 0) result = line.substr(7);
        if (line.rfind("calls ", 0) == 0) calls = line.substr(6);
        if (line.rfind("log ", 0) == 0) {
            std::istringstream fields(line.substr(4));
            fnt::log_line entry;
            fields >> entry.priority;
            fields.get();
            std::getline(fields, entry.text);
            logs.push_back(entry);
        }
    }

    EXPECT_EQ(result, "192.0.2.10|02:00:00:AB:CD:EF|AB:CD:EF|fn-netns-cam");
    // getifaddrs, freeifaddrs, the hardware address request and gethostname
    // each went once through the interposers to libc, on an AF_INET datagram
    // socket opened close-on-exec.
    EXPECT_EQ(calls, "1 1 1 1 1 1 eth0");
    // The kernel lists lo before eth0: each addressed entry of lo is
    // skipped, and the walk ends at eth0's address.
    ASSERT_GE(logs.size(), 2u);
    EXPECT_EQ(logs.back(), (fnt::log_line{LOG_DEBUG, "address from inet_ntop: 192.0.2.10"}));
    for (size_t k = 0; k + 1 < logs.size(); ++k)
        EXPECT_EQ(logs[k], (fnt::log_line{LOG_DEBUG, "skipping, lo is a loopback device"}));
}

}  // namespace
