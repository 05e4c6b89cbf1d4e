// Windows registered and found within one process: the lookup, the order,
// posting, destruction, stale entries and what the owner drops.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ipc/registration.h"
#include "ipc/remote_window.h"
#include "ipc/runtime_folder.h"
#include "tests/support/temp_issue.h"

namespace {

using ipc::Message;

bool Exists(const std::string& path) {
    // lstat does not follow links, so the check is about the directory entry itself, whether or
    // not anybody listens on it.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The count includes "." and ".." and the descriptor that opendir itself uses. These are the same
// in each call, so only the difference between two counts means anything.
int OpenFiles() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    while (d && ::readdir(d)) ++n;
    if (d) ::closedir(d);
    return n;
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is never written, so the path stays
    // terminated. It has to fit into sun_path less that one byte.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    return addr;
}

// Sends raw bytes to a window's socket, with optional ancillary data.
bool SendRaw(const std::string& path, const void* data, std::size_t size,
             const void* control = nullptr, std::size_t controlSize = 0) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = Address(path);
    iovec iov{const_cast<void*>(data), size};
    msghdr mh{};
    mh.msg_name = &addr;
    mh.msg_namelen = sizeof addr;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    // sendmsg only reads through this pointer, so the cast is harmless. Null with size 0 sends no
    // ancillary data.
    mh.msg_control = const_cast<void*>(control);
    mh.msg_controllen = controlSize;
    // A datagram goes out whole or not at all. Comparing with the size also lets an empty
    // datagram, for which sendmsg returns 0, count as sent.
    bool ok = ::sendmsg(fd, &mh, 0) == static_cast<ssize_t>(size);
    ::close(fd);
    return ok;
}

// Each test gets a runtime folder of its own, so windows of other tests or of a running player are
// not found.
class Windows : public testing::Test {
  protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1); }
    // The caller has to keep the returned object: the entry disappears from the folder when the
    // registration ends.
    static ipc::WindowRegistration Register(const char* cls) {
        std::string error;
        auto r = ipc::WindowRegistration::Register(cls, &error);
        EXPECT_TRUE(r) << error;
        return std::move(*r);
    }
    TempIssue temp;
};

TEST_F(Windows, AreFoundByClassWithoutCase) {
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
    auto reg = Register("WINMOD");
    for (const char* cls : {"WINMOD", "winmod", "WinMod"}) {
        ipc::RemoteWindow w = ipc::FindWindow(cls, nullptr);
        ASSERT_TRUE(w) << cls;
        EXPECT_EQ(w.path(), reg.path());
        EXPECT_EQ(w.pid(), ::getpid());
    }
    // The whole class name must match, neither a beginning of it nor a longer name, and a null
    // class does not stand for any window.
    EXPECT_FALSE(ipc::FindWindow("WINMO", nullptr));
    EXPECT_FALSE(ipc::FindWindow("WINMODX", nullptr));
    EXPECT_FALSE(ipc::FindWindow(nullptr, nullptr));
    // Windows here have no titles.
    EXPECT_FALSE(ipc::FindWindow("WINMOD", "WinMOD"));
}

TEST_F(Windows, PostedMessagesArriveInOrderWithoutWaiting) {
    // Owner and sender share one thread here, so a post that waited for the owner to read would
    // hang the test. Next likewise returns at once, with nothing, when the queue is empty.
    auto reg = Register("WINMOD");
    ipc::RemoteWindow w = ipc::FindWindow("WINMOD", nullptr);
    EXPECT_FALSE(reg.Next());
    EXPECT_TRUE(ipc::PostMessage(w, WM_COMMAND, 203, 0));
    EXPECT_TRUE(ipc::PostMessage(w, WM_COMMAND, 202, 7));
    // The negative lParam shows that the sign survives the trip.
    EXPECT_TRUE(ipc::PostMessage(w, WM_CLOSE, 0, -5));
    std::vector<Message> got;
    while (auto m = reg.Next()) got.push_back(*m);
    std::vector<Message> expected = {{Message::Kind::Post, WM_COMMAND, 203, 0},
                                     {Message::Kind::Post, WM_COMMAND, 202, 7},
                                     {Message::Kind::Post, WM_CLOSE, 0, -5}};
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(ipc::PostMessage(ipc::RemoteWindow(), WM_CLOSE, 0, 0));
}

TEST_F(Windows, AFullQueueRefusesAPostInsteadOfWaiting) {
    auto reg = Register("WINMOD");
    ipc::RemoteWindow w = ipc::FindWindow("WINMOD", nullptr);
    // Nobody reads during the loop, so the queue has to fill up and the post has to fail by
    // itself. The limit of a million ends the loop if it never does.
    int posted = 0;
    while (posted < 1000000 && ipc::PostMessage(w, WM_COMMAND, 202, 0)) ++posted;
    EXPECT_LT(posted, 1000000);
    EXPECT_GT(posted, 0);
    // The owner still reads what was queued.
    EXPECT_TRUE(reg.Next());
}

TEST_F(Windows, TheOldestRegistrationIsFoundFirst) {
    // Both entries have the same class and process id, so only the order part of their names tells
    // which is older.
    auto first = Register("WINMOD");
    auto second = Register("WINMOD");
    auto other = Register("OTHER");
    EXPECT_EQ(ipc::FindWindow("WINMOD", nullptr).path(), first.path());
    auto all = ipc::FindWindows("WINMOD");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path(), first.path());
    EXPECT_EQ(all[1].path(), second.path());
    // Destroying the oldest window makes the next one the first found and leaves the window of the
    // other class alone.
    EXPECT_TRUE(ipc::DestroyWindow(all[0]));
    EXPECT_EQ(ipc::FindWindow("WINMOD", nullptr).path(), second.path());
    EXPECT_TRUE(other.StillRegistered());
}

TEST_F(Windows, DestructionIsImmediateAndTheOwnerLearnsOfIt) {
    auto reg = Register("WINMOD");
    ipc::RemoteWindow w = ipc::FindWindow("WINMOD", nullptr);
    // Posted before the destruction, so the owner must receive it first. The result further down
    // shows that queued messages outlive the entry in the folder.
    ipc::PostMessage(w, WM_COMMAND, 203, 0);
    EXPECT_TRUE(ipc::DestroyWindow(w));
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
    EXPECT_FALSE(Exists(reg.path()));
    EXPECT_FALSE(reg.StillRegistered());
    auto m1 = reg.Next();
    auto m2 = reg.Next();
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->kind, Message::Kind::Post);
    EXPECT_EQ(m2->kind, Message::Kind::Destroy);
    // The handle still names the old path, but the entry is gone, so a second destruction reports
    // failure.
    EXPECT_FALSE(ipc::DestroyWindow(w));
    EXPECT_FALSE(ipc::DestroyWindow(ipc::RemoteWindow()));
}

TEST_F(Windows, TheOwnerNoticesALostDestructionByItsMissingEntry) {
    auto reg = Register("WINMOD");
    EXPECT_TRUE(reg.StillRegistered());
    // Removing the entry by hand stands for a destruction whose message never reached the owner.
    // StillRegistered must therefore look at the folder and not rely on the queue.
    ASSERT_EQ(::unlink(reg.path().c_str()), 0);
    EXPECT_FALSE(reg.StillRegistered());
}

TEST_F(Windows, AnEndedRegistrationLeavesNothingBehind) {
    std::string path;
    {
        // The inner block ends the registration, so the checks after it see what its destructor
        // leaves.
        auto reg = Register("WINMOD");
        path = reg.path();
        EXPECT_TRUE(Exists(path));
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
}

TEST_F(Windows, AStaleEntryIsNotFoundAndIsRemoved) {
    auto folder = ipc::RuntimeFolder();
    ASSERT_TRUE(folder);
    // What a player killed without a chance to clean up leaves: a socket file
    // that nobody receives on, older than any live window.
    std::string stale = *folder + "/WINMOD-0000000000000001-99999";
    // bind creates the socket file, and closing the descriptor does not remove it. That is exactly
    // the state a killed process leaves.
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr = Address(stale);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(Exists(stale));
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
    EXPECT_FALSE(Exists(stale));

    // Binding to the same path works only because the lookup above removed the file; otherwise
    // bind would fail with "address in use". This time a live window exists too, and the lookup
    // has to get past the older stale entry to reach it.
    ASSERT_EQ(::bind(fd = ::socket(AF_UNIX, SOCK_DGRAM, 0), reinterpret_cast<sockaddr*>(&addr),
                     sizeof addr),
              0);
    ::close(fd);
    auto live = Register("WINMOD");
    EXPECT_EQ(ipc::FindWindow("WINMOD", nullptr).path(), live.path());
    EXPECT_FALSE(Exists(stale));
}

TEST_F(Windows, EntriesThatAreNoSocketsAreLeftAlone) {
    // Called first so that the folder exists with its private mode before the file is written into
    // it.
    auto folder = ipc::RuntimeFolder();
    ASSERT_TRUE(folder);
    std::string plain = *folder + "/WINMOD-0000000000000001-4242";
    temp.write("glimmora/WINMOD-0000000000000001-4242", "x");
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
    // The name is a valid window name, but cleaning up may remove only dead sockets, never
    // somebody's plain file.
    EXPECT_TRUE(Exists(plain));
}

TEST_F(Windows, MalformedDatagramsAreDroppedWithoutHarm) {
    auto reg = Register("WINMOD");
    ipc::WireMessage good = ipc::Encode({Message::Kind::Post, WM_COMMAND, 202, 0});
    std::string junk = "STOP";
    std::vector<unsigned char> longer(good.begin(), good.end());
    // The first bytes are a valid message. A receiver that cut the datagram to the message size
    // without noticing would take it for a good one.
    longer.resize(4096, 0xEE);
    ipc::WireMessage badKind = good;
    badKind[5] = 9;
    EXPECT_TRUE(SendRaw(reg.path(), junk.data(), junk.size()));
    // Receiving an empty datagram returns 0, which must not be taken for the end of the queue.
    EXPECT_TRUE(SendRaw(reg.path(), "", 0));
    EXPECT_TRUE(SendRaw(reg.path(), good.data(), good.size() - 1));
    EXPECT_TRUE(SendRaw(reg.path(), longer.data(), longer.size()));
    EXPECT_TRUE(SendRaw(reg.path(), badKind.data(), badKind.size()));
    EXPECT_TRUE(SendRaw(reg.path(), good.data(), good.size()));
    // One call has to skip the five bad datagrams and return the sixth. If Next gave up at the
    // first bad one, the owner would miss a good message behind it.
    auto m = reg.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->wParam, 202u);
    EXPECT_FALSE(reg.Next());
    EXPECT_TRUE(reg.StillRegistered());
}

TEST_F(Windows, FilesPassedAlongAreClosed) {
    auto reg = Register("WINMOD");
    // Counted after registering, so the window's own descriptors are part of both counts.
    int before = OpenFiles();
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    ipc::WireMessage good = ipc::Encode({Message::Kind::Post, WM_COMMAND, 202, 0});
    // The buffer is read as a cmsghdr and needs its alignment. CMSG_SPACE includes the padding
    // after the data, while CMSG_LEN below does not.
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(2 * sizeof(int))] = {};
    cmsghdr* c = reinterpret_cast<cmsghdr*>(control);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    std::memcpy(CMSG_DATA(c), pipefd, sizeof pipefd);
    ASSERT_TRUE(SendRaw(reg.path(), good.data(), good.size(), control, sizeof control));
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    EXPECT_TRUE(reg.Next());
    // The message itself is taken, but the two descriptors that arrived with it must be closed, or
    // a sender could use up the owner's descriptors.
    EXPECT_EQ(OpenFiles(), before);
}

TEST_F(Windows, AMessageWithAnotherUsersCredentialsIsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may send another user's credentials";
    auto reg = Register("WINMOD");
    ipc::WireMessage good = ipc::Encode({Message::Kind::Post, WM_COMMAND, 203, 0});
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))] = {};
    cmsghdr* c = reinterpret_cast<cmsghdr*>(control);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_CREDENTIALS;
    c->cmsg_len = CMSG_LEN(sizeof(ucred));
    // The process id is real and only user and group differ. The kernel lets a privileged process
    // send such credentials, hence the check for root at the top.
    ucred forged{::getpid(), 65534, 65534};
    std::memcpy(CMSG_DATA(c), &forged, sizeof forged);
    ASSERT_TRUE(SendRaw(reg.path(), good.data(), good.size(), control, sizeof control));
    EXPECT_FALSE(reg.Next());
    // The same message with the sender's own credentials is taken.
    ASSERT_TRUE(SendRaw(reg.path(), good.data(), good.size()));
    EXPECT_TRUE(reg.Next());
}

TEST_F(Windows, ASocketOfAnotherUserIsNotFound) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a socket to another user";
    auto reg = Register("WINMOD");
    // The socket is alive and its name valid, so the owner of the file is the only reason not to
    // find it.
    ASSERT_EQ(::chown(reg.path().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
}

TEST_F(Windows, RegistrationFailsCleanlyWhenTheFolderIsNotPrivate) {
    auto folder = ipc::RuntimeFolder();
    ASSERT_TRUE(folder);
    // The folder was private when it was created, so its mode must be checked again on each use,
    // by registering and by looking up alike.
    ASSERT_EQ(::chmod(folder->c_str(), 0755), 0);
    std::string error;
    EXPECT_FALSE(ipc::WindowRegistration::Register("WINMOD", &error));
    EXPECT_NE(error.find("other users"), std::string::npos) << error;
    EXPECT_FALSE(ipc::FindWindow("WINMOD", nullptr));
}

}  // namespace
