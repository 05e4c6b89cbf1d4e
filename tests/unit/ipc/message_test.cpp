/*
 * Checks the fixed wire form of a Message, which Encode writes and ParseMessage reads back. One
 * test sends messages through both, one pins the exact bytes, and one damages a valid message in
 * many ways and expects no result. The pinned bytes matter because a change made to both functions
 * alike would still pass the round trip.
 */
#include "ipc/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ipc::Message;

TEST(Message, SurvivesTheWire) {
    // The rows reach the limits of the fields: all 32 bits set in the message and wParam, a
    // negative lParam and the largest 64-bit one. A field narrowed or read with the wrong sign
    // would not compare equal.
    const std::vector<Message> messages = {
        {Message::Kind::Post, 0x0111, 203, 0},
        {Message::Kind::Post, 0x0010, 0, 0},
        {Message::Kind::Post, 0xFFFFFFFFu, 0xFFFFFFFFu, -1},
        {Message::Kind::Post, 1, 2, static_cast<LPARAM>(0x7FFFFFFFFFFFFFFFll)},
        {Message::Kind::Destroy, 0, 0, 0},
    };
    for (const Message& m : messages) {
        ipc::WireMessage wire = ipc::Encode(m);
        auto back = ipc::ParseMessage(wire.data(), wire.size());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, m);
    }
}

TEST(Message, HasAFixedLittleEndianLayout) {
    ipc::WireMessage wire = ipc::Encode({Message::Kind::Post, 0x0111, 0xCB, 0x0102});
    // Four bytes of magic, the version, the kind and two reserved bytes, then the message at 4 + 4
    // = 8, wParam at 12 and an eight-byte lParam at 16. Low bytes come first, so 0x0111 is stored
    // as 11 01.
    const unsigned char expected[ipc::kMessageSize] = {'G',  'L',  'I', 'M', 1,    1, 0, 0,
                                                       0x11, 0x01, 0,   0,   0xCB, 0, 0, 0,
                                                       0x02, 0x01, 0,   0,   0,    0, 0, 0};
    EXPECT_EQ(std::memcmp(wire.data(), expected, sizeof expected), 0);
}

TEST(Message, AnythingMalformedIsNoMessage) {
    ipc::WireMessage good = ipc::Encode({Message::Kind::Post, 0x0111, 203, 0});
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Copies the valid message and alters one byte, so a refusal can only be due to that byte.
    auto changed = [&](std::size_t at, unsigned char value) {
        std::vector<unsigned char> b(good.begin(), good.end());
        b[at] = value;
        return b;
    };
    std::vector<unsigned char> longer(good.begin(), good.end());
    longer.push_back(0);
    ipc::WireMessage destroy = ipc::Encode({Message::Kind::Destroy, 0, 0, 0});
    std::vector<unsigned char> destroyWithData(destroy.begin(), destroy.end());
    // Byte 12 is the low byte of wParam, which has to be zero in a Destroy.
    destroyWithData[12] = 1;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"one byte long", longer},
        {"other magic", changed(0, 'g')},
        {"other version", changed(4, 2)},
        {"kind 0", changed(5, 0)},
        {"kind 3", changed(5, 3)},
        {"reserved byte set", changed(6, 1)},
        {"other reserved byte set", changed(7, 0x80)},
        {"a destruction that carries data", destroyWithData},
        {"text", std::vector<unsigned char>(24, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ipc::ParseMessage(c.bytes.data(), c.bytes.size()).has_value());
    }
    // The size is right here, so the null pointer has to be noticed before the first byte is read.
    EXPECT_FALSE(ipc::ParseMessage(nullptr, ipc::kMessageSize).has_value());
}

}  // namespace
