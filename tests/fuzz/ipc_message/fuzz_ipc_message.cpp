// The datagrams a window's owner reads: any bytes parse to a message or to
// nothing, and a message parsed goes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ipc/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto m = ipc::ParseMessage(data, size);
    if (m) {
        ipc::WireMessage again = ipc::Encode(*m);
        if (size != again.size() || std::memcmp(again.data(), data, size) != 0) std::abort();
    }
    return 0;
}
