// Sends one posted message to a window's socket, as any program could:
//   ipc_send SOCKET MSG WPARAM
// Exit code 0 when the datagram was sent.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipc/message.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ipc_send SOCKET MSG WPARAM\n");
        return 2;
    }
    ipc::Message m{ipc::Message::Kind::Post, static_cast<UINT>(std::strtoul(argv[2], nullptr, 0)),
                   static_cast<WPARAM>(std::strtoul(argv[3], nullptr, 0)), 0};
    ipc::WireMessage wire = ipc::Encode(m);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, argv[1], sizeof addr.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    if (::sendto(fd, wire.data(), wire.size(), 0, reinterpret_cast<sockaddr*>(&addr),
                 sizeof addr) != static_cast<ssize_t>(wire.size())) {
        std::fprintf(stderr, "ipc_send: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
