#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <random>
#include <string>

namespace bvtest {

namespace {

// Ports below the system's range for sockets bound to port 0: no socket that another test
// (or program) opens without naming a port can take ours between the choice and its use.
constexpr uint32_t kLowestTestPort = 20000;
constexpr uint32_t kSystemPortRangeStart = 32768;  // where the system does not say
constexpr uint32_t kFewestTestPorts = 1000;
// One lock file a port, held until the process ends, so that tests running at the same
// time never pick the same port.
const char* const kPortLockFolder = "/tmp/bv-test-udp-ports";

uint32_t SystemPortRangeStart()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    uint32_t low = 0;
    if (range >> low && low > 0 && low <= 65535)
        return low;
    return kSystemPortRangeStart;
}

bool UdpPortBindable(uint16_t port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// Takes the port's lock: the descriptor, open (and the lock held) until the port is let go
// or the process ends; -1 when another process holds it.
int ClaimPort(uint16_t port)
{
    const std::string path = std::string(kPortLockFolder) + "/" + std::to_string(port);
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The system's choice for a socket bound to port 0, where no range of our own is left.
uint16_t SystemChosenPort()
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = 0;
    uint16_t port = 0;
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

}  // namespace

uint16_t FreeUdpPort()
{
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    const uint32_t end = SystemPortRangeStart();
    if (end < kLowestTestPort + kFewestTestPorts)
        return SystemChosenPort();
    // The folder of locks is shared by every user's tests on the machine. Without it the
    // ports are still outside the system's range, only not kept from each other.
    if (mkdir(kPortLockFolder, 0777) == 0)
        (void)chmod(kPortLockFolder, 01777);
    const bool locking = access(kPortLockFolder, W_OK | X_OK) == 0;
    const uint32_t count = end - kLowestTestPort;
    std::random_device random;
    const uint32_t first = random() % count;
    for (uint32_t k = 0; k < count; ++k) {
        const auto port = static_cast<uint16_t>(kLowestTestPort + (first + k) % count);
        const int claim = locking ? ClaimPort(port) : -1;
        if (locking && claim < 0)
            continue;
        if (UdpPortBindable(port))
            return port;  // the claim stays held
        if (claim >= 0)
            close(claim);
    }
    return SystemChosenPort();
}

}  // namespace bvtest
