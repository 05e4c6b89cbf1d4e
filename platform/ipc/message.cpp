/*
 * Turns a Message into its fixed wire form and back. ParseMessage checks size, header and kind
 * before it reads the numbers, and one failed check rejects the whole input.
 */
#include "ipc/message.h"

#include <cstring>

namespace ipc {
namespace {

// Layout: "GLIM", version, kind, two zero bytes, msg (u32), wParam (u32),
// lParam (i64), all little-endian.
constexpr unsigned char kMagic[4] = {'G', 'L', 'I', 'M'};
constexpr unsigned char kVersion = 1;

// Writes the lowest byte first whatever the host's own byte order: 0x0102 in 4 bytes becomes 02 01
// 00 00.
void Put(unsigned char* p, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t Get(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    // The byte is widened before the shift, because an 8-byte value needs shifts of up to 56 bits,
    // more than an int can take.
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

}  // namespace

WireMessage Encode(const Message& m) {
    // The zero fill also sets bytes 6 and 7, which ParseMessage requires to be zero.
    WireMessage w{};
    std::memcpy(w.data(), kMagic, 4);
    w[4] = kVersion;
    w[5] = static_cast<unsigned char>(m.kind);
    Put(&w[8], m.msg, 4);
    Put(&w[12], m.wParam, 4);
    Put(&w[16], static_cast<std::uint64_t>(m.lParam), 8);
    return w;
}

std::optional<Message> ParseMessage(const void* data, std::size_t size) {
    if (data == nullptr || size != kMessageSize) return std::nullopt;
    const auto* p = static_cast<const unsigned char*>(data);
    if (std::memcmp(p, kMagic, 4) != 0 || p[4] != kVersion || p[6] != 0 || p[7] != 0)
        return std::nullopt;
    Message m;
    switch (p[5]) {
        case static_cast<unsigned char>(Message::Kind::Post):
            m.kind = Message::Kind::Post;
            break;
        case static_cast<unsigned char>(Message::Kind::Destroy):
            m.kind = Message::Kind::Destroy;
            break;
        default:
            return std::nullopt;
    }
    m.msg = static_cast<UINT>(Get(p + 8, 4));
    m.wParam = static_cast<WPARAM>(Get(p + 12, 4));
    // Going through int64_t keeps the sign: eight FF bytes come back as -1.
    m.lParam = static_cast<LPARAM>(static_cast<std::int64_t>(Get(p + 16, 8)));
    // A destruction carries nothing else.
    if (m.kind == Message::Kind::Destroy && (m.msg != 0 || m.wParam != 0 || m.lParam != 0))
        return std::nullopt;
    return m;
}

}  // namespace ipc
