// The datagram that carries one posted message, or the news that the window
// was destroyed, from one program to the owner of a window. Fixed size, fixed
// byte order; anything else is not a message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/wintypes.h"

namespace ipc {

struct Message {
    enum class Kind : std::uint8_t { Post = 1, Destroy = 2 };
    Kind kind = Kind::Post;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    friend bool operator==(const Message&, const Message&) = default;
};

inline constexpr std::size_t kMessageSize = 24;
using WireMessage = std::array<unsigned char, kMessageSize>;

WireMessage Encode(const Message& message);
// The message in data, or none when data is not exactly one well-formed message.
std::optional<Message> ParseMessage(const void* data, std::size_t size);

}  // namespace ipc
