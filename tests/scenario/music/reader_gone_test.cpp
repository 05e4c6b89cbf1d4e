// The music never outlives the reader that started it, however the reader
// ends; started by hand, with no reader, it plays until it is closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "core/reader_process.h"
#include "music_world.h"

namespace {

using std::chrono::seconds;

// The reader's files beside the three tracks; its catalogue names one
// article, which may be missing.
void WriteReaderFiles(const MusicWorld& world, bool withCatalogue, const char* article) {
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(world.issue() + "/" + name, std::ios::binary) << text;
    };
    for (const char* name : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "ART.TXT"})
        write(name, "text\r\n");
    if (withCatalogue)
        write("GLIMMORA.CFG", std::string("Issue\r\n_01One\r\n$NOINTRO\r\nART.TXT\r\n\r\n*\r\n") +
                                  "Article\r\n" + article + "\r\nNUL\r\n$$END$$\r\n");
}

void UseScriptDriver(const MusicWorld& world, const std::string& script) {
    std::string path = world.issue() + "/../" + std::to_string(::getpid()) + "-script.txt";
    std::ofstream(path) << script;
    ::setenv("GLIMMORA_DRIVER", "script", 1);
    ::setenv("GLIMMORA_SCRIPT", path.c_str(), 1);
}

// The process id of the first player the transcript names.
pid_t FirstPlayer(MusicWorld& world) {
    auto start = world.WaitEvent([](const QJsonObject& e) {
        return e.value("ev") == "start" && e.value("program") == "winmod";
    });
    return start ? static_cast<pid_t>(start->value("pid").toInt()) : 0;
}

class ReaderGone : public testing::Test {
  protected:
    void SetUp() override { ::unsetenv(reader_process::kVariable); }
    void TearDown() override {
        ::unsetenv("GLIMMORA_DRIVER");
        ::unsetenv("GLIMMORA_SCRIPT");
        ::unsetenv("QT_QPA_PLATFORM");
    }
};

TEST_F(ReaderGone, ThePlayerEndsWhenTheReaderEndsWithoutClosingIt) {
    struct Case {
        const char* how;
        bool catalogue;
        const char* article;
        const char* script;
        int exitCode;
    } cases[] = {
        {"a missing article file", true, "MISSING.TXT", "answer ok\n", 0},
        {"the run-time error box", false, "", "answer ok\n", 2},
        {"the script runs out", true, "ART.TXT", "", 125},
        // CLOSE is sent within milliseconds of the start, before the player is there.
        {"a whole reading at once", true, "ART.TXT", "key enter\nclose\nkey enter\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MusicWorld world;
        WriteReaderFiles(world, c.catalogue, c.article);
        UseScriptDriver(world, c.script);
        EXPECT_EQ(world.Run({"glimview"}), c.exitCode);
        pid_t player = FirstPlayer(world);
        ASSERT_GT(player, 0) << "the reader started no player";
        auto ended = world.WaitEnd(player, seconds(2));
        ASSERT_TRUE(ended) << "the player plays on after its reader has ended";
        EXPECT_TRUE(ended->exited);
        EXPECT_EQ(ended->code, 0);
        auto closed = world.WaitEvent([&](const QJsonObject& e) {
            return e.value("ev") == "player" && e.value("state") == "closed" &&
                   e.value("pid").toInt() == player;
        });
        ASSERT_TRUE(closed);
        EXPECT_TRUE(closed->value("reason") == "reader ended" || closed->value("reason") == "close")
            << closed->value("reason").toString().toStdString();
    }
}

TEST_F(ReaderGone, AReaderKilledWhileTheMusicPlaysTakesThePlayerWithIt) {
    MusicWorld world;
    WriteReaderFiles(world, true, "ART.TXT");
    // The desktop driver waits at the welcome text for as long as it takes.
    ::setenv("GLIMMORA_DRIVER", "qt", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_t reader = world.Start({"glimview"});
    auto playing = world.WaitPlayer("playing", "1.MOD");
    ASSERT_TRUE(playing) << "no music started";
    auto player = static_cast<pid_t>(playing->value("pid").toInt());
    ASSERT_TRUE(world.WaitAudio(player, kSecondBytes / 4));
    ASSERT_TRUE(world.Alive(reader));

    ::kill(reader, SIGKILL);
    ASSERT_TRUE(world.WaitEnd(reader));
    auto ended = world.WaitEnd(player, seconds(2));
    ASSERT_TRUE(ended) << "the player plays on after its reader was killed";
    EXPECT_TRUE(ended->exited);
    auto closed = world.WaitPlayer("closed", "1.MOD", player);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason").toString(), "reader ended");
}

TEST_F(ReaderGone, APlayerStartedByHandPlaysUntilItIsClosed) {
    MusicWorld world;
    EXPECT_EQ(world.Run({"tunectl", "1.MOD"}), 0);
    auto playing = world.WaitPlayer("playing", "1.MOD");
    ASSERT_TRUE(playing);
    auto player = static_cast<pid_t>(playing->value("pid").toInt());
    // The remote that started it has ended long since; the music goes on
    // for two seconds of audio more.
    ASSERT_TRUE(world.WaitAudio(player, world.AudioSize(player) + 2 * kSecondBytes));
    ASSERT_TRUE(world.Alive(player));
    std::size_t heard = world.AudioSize(player);
    EXPECT_TRUE(world.WaitAudio(player, heard + kSecondBytes / 4));

    EXPECT_EQ(world.Run({"tunectl", "CLOSE"}), 0);
    auto closed = world.WaitPlayer("closed", "1.MOD", player);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason").toString(), "close");
}

TEST_F(ReaderGone, APlayerWhoseReaderIsGoneAlreadyIsNeverHeard) {
    // A reader that has ended, and one whose process id now belongs to
    // another process (this test) that started at another time.
    pid_t child = ::fork();
    if (child == 0) _exit(0);
    auto self = reader_process::StartTime(::getpid());
    ASSERT_TRUE(self);
    struct Case {
        const char* how;
        std::string reader;
    } cases[] = {{"ended", std::to_string(child) + " 1"},
                 {"id taken over", std::to_string(::getpid()) + " " + std::to_string(*self + 1)}};
    MusicWorld world;
    ASSERT_TRUE(world.WaitEnd(child));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ::setenv(reader_process::kVariable, c.reader.c_str(), 1);
        EXPECT_EQ(world.Run({"winmod", "1.MOD"}), 0);
        ::unsetenv(reader_process::kVariable);
    }
    int closed = 0;
    for (const QJsonObject& e : world.Events()) {
        EXPECT_NE(e.value("state"), "playing");
        if (e.value("state") == "closed") {
            ++closed;
            EXPECT_EQ(e.value("reason").toString(), "reader ended");
        }
    }
    EXPECT_EQ(closed, 2);
}

TEST_F(ReaderGone, APlayerWhoseReaderRunsPlaysOn) {
    MusicWorld world;
    reader_process::HandDown();  // this test is the reader
    EXPECT_EQ(world.Run({"tunectl", "2.MOD"}), 0);
    ::unsetenv(reader_process::kVariable);
    auto playing = world.WaitPlayer("playing", "2.MOD");
    ASSERT_TRUE(playing);
    auto player = static_cast<pid_t>(playing->value("pid").toInt());
    ASSERT_TRUE(world.WaitAudio(player, kSecondBytes / 2));
    EXPECT_TRUE(world.Alive(player));
    EXPECT_EQ(world.CountPlayer("closed", player), 0);
}

}  // namespace

namespace {

// From a shell the commands come one after the other: the remote that starts
// a player ends only once the player answers, so the next command finds it.
TEST(RemoteOrder, ACloseRightAfterATrackCommandEndsTheNewPlayer) {
    ::unsetenv(reader_process::kVariable);
    for (const char* track : {"1.MOD", "3.MOD"}) {
        SCOPED_TRACE(track);
        MusicWorld world;
        EXPECT_EQ(world.Run({"tunectl", track}), 0);
        EXPECT_EQ(world.Run({"tunectl", "CLOSE"}), 0);
        pid_t player = FirstPlayer(world);
        ASSERT_GT(player, 0);
        auto closed = world.WaitPlayer("closed", track, player);
        ASSERT_TRUE(closed);
        EXPECT_EQ(closed->value("reason").toString(), "close");
        EXPECT_TRUE(world.WaitEnd(player));
    }
}

}  // namespace
