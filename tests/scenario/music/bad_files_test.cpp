// Files the player cannot play: it ends quietly with a clear message, leaves
// no window behind and never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ipc/remote_window.h"
#include "music_world.h"

namespace {

// Reads the whole track in binary mode, so no byte is altered. A track that cannot be opened gives
// an empty string.
std::string Track(const char* name) {
    std::ifstream in(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row of the table. Where bytes is empty the loop writes nothing, which serves both the
// missing file and the folder made beforehand.
struct BadFile {
    const char* what;
    const char* name;
    std::function<std::string()> bytes;  // none: the file is missing
    const char* message;                 // a part of the error text
};

TEST(BadFiles, EndThePlayerQuietly) {
    const std::string good = Track("1.MOD");
    // The cuts at 600 and 1084 bytes only damage a track longer than that; an unreadable track,
    // being empty, also stops here.
    ASSERT_GT(good.size(), 2000u);
    const std::vector<BadFile> cases = {
        {"a missing file", "NOSUCH.MOD", nullptr, "cannot open the music file \"NOSUCH.MOD\""},
        {"an empty file", "EMPTY.MOD", [] { return std::string(); }, "is not a music module"},
        {"a text file", "README.MOD", [] { return std::string("Just some text.\r\n"); },
         "is not a music module"},
        {"garbage", "NOISE.MOD", [] { return std::string(3000, '\xA5'); }, "is not a music module"},
        {"a module cut inside its header", "CUT1.MOD", [&] { return good.substr(0, 600); },
         "is not a music module"},
        {"a module with only its header", "CUT2.MOD", [&] { return good.substr(0, 1084); },
         "is cut short"},
        {"a module cut inside its patterns", "CUT3.MOD", [&] { return good.substr(0, 5000); },
         "is cut short"},
        {"a module cut inside its samples", "CUT4.MOD",
         [&] { return good.substr(0, good.size() - 100); }, "is cut short"},
        {"an order table naming absent patterns", "ORDERS.MOD",
         [&] {
             std::string b = good;
             // The order table begins at byte 952, so this makes its entry 100 name pattern 90.
             // The file has no data for that pattern, and the player reports it like a file that
             // ends too early.
             b[952 + 100] = 90;
             return b;
         },
         "is cut short"},
        {"a folder", "FOLDER.MOD", nullptr, "is not a file"},
    };
    // One world serves all the cases and its transcript keeps growing, so each case needs a file
    // name of its own: the error is looked up by that name.
    MusicWorld world;
    std::filesystem::create_directory(world.issue() + "/FOLDER.MOD");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes) {
            // The stream closes at the end of this block, so the bytes are in the file before the
            // player starts.
            std::ofstream out(world.issue() + "/" + c.name, std::ios::binary);
            out << c.bytes();
        }
        pid_t pid = world.Start({"winmod", c.name});
        auto ended = world.WaitEnd(pid);
        ASSERT_TRUE(ended) << "the player did not end";
        // The code is an exit code only if the player exited by itself; otherwise it is the signal
        // number.
        EXPECT_TRUE(ended->exited) << "killed by signal " << ended->code;
        EXPECT_EQ(ended->code, 1);
        auto error = world.WaitEvent([&](const QJsonObject& e) {
            return e.value("ev") == "error" && e.value("text").toString().contains(c.name);
        });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->value("text").toString().contains(c.message))
            << error->value("text").toString().toStdString();
        EXPECT_TRUE(ipc::FindWindows("WINMOD").empty());
    }
}

TEST(BadFiles, ARemoteCommandForAMissingFileLeavesNoPlayer) {
    MusicWorld world;
    // The world holds tracks 1 to 3 only. The remote still returns 0; the failure shows in the
    // player's own exit event, which may come after the remote has ended, hence the wait.
    EXPECT_EQ(world.Run({"tunectl", "4.MOD"}), 0);
    auto exited = world.WaitEvent([](const QJsonObject& e) {
        return e.value("ev") == "exit" && e.value("code").toInt() == 1;
    });
    ASSERT_TRUE(exited) << "the player did not end";
    EXPECT_TRUE(ipc::FindWindows("WINMOD").empty());
    // Nor does it stand in the way of the next track.
    EXPECT_EQ(world.Run({"tunectl", "1.MOD"}), 0);
    EXPECT_TRUE(world.WaitPlayer("playing", "1.MOD"));
}

TEST(BadFiles, ABitFlippedModuleNeverCrashesThePlayer) {
    std::string good = Track("2.MOD");
    MusicWorld world;
    // Flips in the sample headers and the sample data: the layout stays
    // whole, the content is damaged. The player plays it or refuses it.
    for (std::size_t step : {37u, 101u, 997u}) {
        SCOPED_TRACE(step);
        std::string b = good;
        for (std::size_t i = 20; i < b.size(); i += step)
            if (i < 950 || i >= 1084 + 4 * 1024) b[i] = static_cast<char>(b[i] ^ 0x5A);
        std::string name = "FLIP" + std::to_string(step) + ".MOD";
        // The temporary stream closes at the end of this statement, before the player opens the
        // file.
        std::ofstream(world.issue() + "/" + name, std::ios::binary) << b;
        pid_t pid = world.Start({"winmod", name});
        // Matching on the pid keeps out the events of the earlier steps, which are still in the
        // transcript.
        auto outcome = world.WaitEvent([&](const QJsonObject& e) {
            return e.value("pid").toInt() == pid &&
                   (e.value("ev") == "audio" || e.value("ev") == "error");
        });
        ASSERT_TRUE(outcome);
        // A player that has begun to play must be told to close, while one that refused the file
        // ends without help. The wait below then serves both, and the exit code is left open.
        if (outcome->value("ev") == "audio") {
            auto windows = ipc::FindWindows("WINMOD");
            ASSERT_EQ(windows.size(), 1u);
            ipc::PostMessage(windows[0], WM_CLOSE, 0, 0);
        }
        auto ended = world.WaitEnd(pid);
        ASSERT_TRUE(ended);
        EXPECT_TRUE(ended->exited) << "killed by signal " << ended->code;
    }
}

}  // namespace
