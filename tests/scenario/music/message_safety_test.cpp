// What reaches a running player's window that is not a proper command from
// its own user: malformed datagrams, unknown commands, another user's message.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "ipc/message.h"
#include "ipc/remote_window.h"
#include "music_world.h"

namespace {

bool SendRaw(const std::string& path, const std::vector<unsigned char>& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr),
                       sizeof addr) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

std::vector<unsigned char> Wire(ipc::Message m) {
    ipc::WireMessage w = ipc::Encode(m);
    return {w.begin(), w.end()};
}

class MessageSafety : public testing::Test {
  protected:
    void SetUp() override {
        player = world.Start({"winmod", "1.MOD"});
        ASSERT_TRUE(world.WaitPlayer("playing", "1.MOD", player));
        auto windows = ipc::FindWindows("WINMOD");
        ASSERT_EQ(windows.size(), 1u);
        window = windows[0];
    }

    // Closes the player with a proper message and gives the player events it
    // wrote, in order, as states.
    std::vector<std::string> CloseAndListStates() {
        EXPECT_TRUE(ipc::PostMessage(window, WM_CLOSE, 0, 0));
        auto ended = world.WaitEnd(player);
        EXPECT_TRUE(ended && ended->exited && ended->code == 0);
        std::vector<std::string> states;
        for (const QJsonObject& e : world.Events())
            if (e.value("ev") == "player" && e.value("pid").toInt() == player)
                states.push_back(e.value("state").toString().toStdString());
        return states;
    }

    MusicWorld world;
    pid_t player = 0;
    ipc::RemoteWindow window;
};

TEST_F(MessageSafety, MalformedAndUnknownMessagesAreIgnored) {
    using ipc::Message;
    std::vector<unsigned char> stop = Wire({Message::Kind::Post, WM_COMMAND, 203, 0});
    auto changed = [&](std::size_t at, unsigned char v) {
        auto b = stop;
        b[at] = v;
        return b;
    };
    std::vector<unsigned char> longer = stop;
    longer.resize(65000, 0xAB);
    const std::vector<std::vector<unsigned char>> junk = {
        {},
        {'S', 'T', 'O', 'P'},
        std::vector<unsigned char>(stop.begin(), stop.end() - 1),
        longer,
        changed(0, 'X'),
        changed(4, 0),
        changed(5, 7),
        changed(6, 1),
        Wire({Message::Kind::Post, WM_COMMAND, 999, 0}),
        Wire({Message::Kind::Post, 0x0200, 203, 0}),
        Wire({Message::Kind::Post, WM_INITDIALOG, 0, 0}),
    };
    for (const auto& bytes : junk) EXPECT_TRUE(SendRaw(window.path(), bytes));
    // A proper stop after all of it is still taken: the player read past the
    // junk and is alive. (Sent waiting for room: the queue holds only a few
    // datagrams, and the junk may not all be read yet.)
    EXPECT_TRUE(SendRaw(window.path(), stop));
    ASSERT_TRUE(world.WaitPlayer("stopped", "1.MOD", player));
    EXPECT_TRUE(world.Alive(player));
    EXPECT_EQ(CloseAndListStates(), (std::vector<std::string>{"playing", "stopped", "closed"}));
}

TEST_F(MessageSafety, AMessageFromAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root (setpriv); not run as this user";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    // Open the way to the socket for user nobody, as a careless setup might:
    // then only the check of the sender's credentials keeps the message out.
    ASSERT_EQ(::chmod(world.runtimeBase().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(world.runtimeFolder().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(window.path().c_str(), 0666), 0);
    std::string sender = std::string(GLIMMORA_BIN_DIR) + "/ipc_send";
    std::string command = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " + sender +
                          " '" + window.path() + "' 273 203";
    int sent = std::system(command.c_str());
    ASSERT_EQ(::chmod(world.runtimeFolder().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(world.runtimeBase().c_str(), 0700), 0);
    if (sent != 0) GTEST_SKIP() << "user nobody could not run " << sender << " here";
    // The same message from this user right behind it is taken, so the
    // player has read (and refused) the other user's message first.
    EXPECT_TRUE(ipc::PostMessage(window, WM_COMMAND, 202, 0));
    ASSERT_TRUE(world.WaitEvent(
        [&](const QJsonObject&) { return world.CountPlayer("playing", player) == 2; }));
    EXPECT_EQ(CloseAndListStates(), (std::vector<std::string>{"playing", "playing", "closed"}));
}

}  // namespace
