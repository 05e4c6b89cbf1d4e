// The remote and the player as real processes: starting, stopping, playing
// on, replacing and closing the music, heard through SDL's disk driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "ipc/registration.h"
#include "ipc/remote_window.h"
#include "music_world.h"

namespace {

// Runs the remote and the player as separate processes and judges them from three sides: the
// events in the transcript, the raw audio a player writes, and the windows that ipc::FindWindows
// gives. gtest builds a new fixture for each test, so each has a MusicWorld of its own and its
// event counts begin at zero. The usual path is to start a player, run tunectl, wait for the event
// that answers the command, and only then measure audio or look at windows. Measuring before that
// event could still catch the state from before the command.
class PlayerControl : public testing::Test {
  protected:
    // "tunectl <word>" with no player yet; the new player's pid once it plays.
    pid_t StartTrack(const std::string& word, const std::string& file) {
        EXPECT_EQ(world.Run({"tunectl", word}), 0);
        // With no pid given, this takes the first "playing" event for the file, so a second call
        // with the same file in one test would give the earlier player again.
        auto playing = world.WaitPlayer("playing", file);
        EXPECT_TRUE(playing) << "no player started on " << file;
        // Callers must stop on 0 with ASSERT_GT: kill() with pid 0 would signal the test's own
        // process group.
        return playing ? static_cast<pid_t>(playing->value("pid").toInt()) : 0;
    }

    // Waits for half a second of audio behind the given position (past what
    // was already computed) and gives it.
    std::vector<std::int16_t> AudioAfter(pid_t pid, std::size_t position) {
        // Positions are bytes, not samples. From position 0 this skips 16384 bytes and waits until
        // the file holds 16384 + 96000 = 112384.
        std::size_t from = position + kInFlightBytes;
        EXPECT_TRUE(world.WaitAudio(pid, from + kSecondBytes / 2)) << "the player wrote no audio";
        return world.Audio(pid, from);
    }

    // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
    // existing.
    static bool Exists(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }

    MusicWorld world;
};

TEST_F(PlayerControl, ATrackWithNoPlayerStartsOneThatIsHeard) {
    pid_t player = StartTrack("1.MOD", "1.MOD");
    ASSERT_GT(player, 0);
    EXPECT_FALSE(AllSilent(AudioAfter(player, 0)));
    auto windows = ipc::FindWindows("WINMOD");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].pid(), player);
    // The remote started it hidden, on the upper-cased word.
    auto exec = world.WaitEvent([](const QJsonObject& e) { return e.value("ev") == "exec"; });
    ASSERT_TRUE(exec);
    EXPECT_EQ(exec->value("cmdline").toString(), "WINMOD.EXE 1.MOD");
    EXPECT_EQ(exec->value("show").toInt(), 0);
}

TEST_F(PlayerControl, ALowerCaseTrackNameFindsTheFileAndTheRemoteEndsAtOnce) {
    pid_t player = StartTrack("2.mod", "2.MOD");
    ASSERT_GT(player, 0);
    EXPECT_TRUE(world.Alive(player));
}

TEST_F(PlayerControl, StopSilencesAndPlayResumes) {
    pid_t player = StartTrack("1.MOD", "1.MOD");
    ASSERT_GT(player, 0);
    ASSERT_FALSE(AllSilent(AudioAfter(player, 0)));

    EXPECT_EQ(world.Run({"tunectl", "STOP"}), 0);
    ASSERT_TRUE(world.WaitPlayer("stopped", "1.MOD", player));
    // A stopped player has to go on writing zeros: if the file stood still, WaitAudio would time
    // out and fail here.
    EXPECT_TRUE(AllSilent(AudioAfter(player, world.AudioSize(player))));

    EXPECT_EQ(world.Run({"tunectl", "play"}), 0);
    ASSERT_TRUE(world.WaitPlayer("playing", "1.MOD", player, 2));
    EXPECT_EQ(world.CountPlayer("playing", player), 2);
    EXPECT_FALSE(AllSilent(AudioAfter(player, world.AudioSize(player))));

    // Play while playing does no harm: the music goes on.
    EXPECT_EQ(world.Run({"tunectl", "PLAY"}), 0);
    // A PLAY that changes nothing still writes its event, so the count is 3: one from the start
    // and one from each PLAY.
    ASSERT_TRUE(world.WaitPlayer("playing", "1.MOD", player, 3));
    EXPECT_FALSE(AllSilent(AudioAfter(player, world.AudioSize(player))));
    EXPECT_TRUE(world.Alive(player));
}

TEST_F(PlayerControl, PlayAfterStopGoesOnFromWhereItStopped) {
    pid_t player = StartTrack("3.MOD", "3.MOD");
    ASSERT_GT(player, 0);
    ASSERT_TRUE(world.WaitAudio(player, kSecondBytes / 2));
    EXPECT_EQ(world.Run({"tunectl", "STOP"}), 0);
    ASSERT_TRUE(world.WaitPlayer("stopped", "3.MOD", player));
    // The first audio of the resumed music continues the stopped music: the
    // player never went back to the start of the track, so the sound after
    // the pause differs from the track's opening.
    std::size_t pauseAt = world.AudioSize(player);
    // Makes the pause long enough to be recognised below. At most 16384 bytes are taken as late
    // music, which leaves 48000 bytes, or 24000 zero samples, far above the 4096 that the search
    // asks for.
    ASSERT_TRUE(world.WaitAudio(player, pauseAt + kInFlightBytes + kSecondBytes / 4));
    EXPECT_EQ(world.Run({"tunectl", "PLAY"}), 0);
    ASSERT_TRUE(world.WaitPlayer("playing", "3.MOD", player, 2));
    std::vector<std::int16_t> all = world.Audio(player, 0);
    // Index of the first non-zero sample, so that leading silence is not compared. It stays valid
    // after the reload below, which reads the same growing file from byte 0 again.
    std::size_t opening = 0;
    while (opening < all.size() && all[opening] == 0) ++opening;
    ASSERT_TRUE(world.WaitAudio(player, world.AudioSize(player) + kSecondBytes / 2));
    all = world.Audio(player, 0);
    // Find where the music came back after the silence of the pause.
    std::size_t silentRun = 0, resumed = 0;
    // pauseAt counts bytes and i counts 16-bit samples, hence the division by 2. The music is back
    // at the first non-zero sample after more than 4096 zeros in a row, about 43 ms of stereo.
    for (std::size_t i = pauseAt / 2; i < all.size(); ++i) {
        if (all[i] == 0) {
            ++silentRun;
        } else if (silentRun > 4096) {
            resumed = i;
            break;
        } else {
            // A short run of zeros also occurs within music, such as the tail computed before the
            // stop, so the count starts again.
            silentRun = 0;
        }
    }
    // 0 can only mean "not found", as the search starts well behind the first sample.
    ASSERT_GT(resumed, 0u) << "no music after the pause";
    // std::equal does not check bounds; this keeps its 2048 samples from resumed inside the
    // vector.
    ASSERT_LT(resumed + 2048, all.size());
    bool sameAsOpening =
        std::equal(all.begin() + resumed, all.begin() + resumed + 2048, all.begin() + opening);
    EXPECT_FALSE(sameAsOpening);
}

TEST_F(PlayerControl, ATrackReplacesTheRunningPlayer) {
    pid_t first = StartTrack("1.MOD", "1.MOD");
    ASSERT_GT(first, 0);
    EXPECT_EQ(world.Run({"tunectl", "3.MOD"}), 0);
    auto ended = world.WaitEnd(first);
    ASSERT_TRUE(ended) << "the old player is still running";
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
    auto closed = world.WaitPlayer("closed", "1.MOD", first);
    ASSERT_TRUE(closed);
    // The reason tells the endings apart: a replaced player reports "destroyed", one that got
    // CLOSE reports "close".
    EXPECT_EQ(closed->value("reason").toString(), "destroyed");

    auto playing = world.WaitPlayer("playing", "3.MOD");
    ASSERT_TRUE(playing);
    pid_t second = static_cast<pid_t>(playing->value("pid").toInt());
    EXPECT_NE(second, first);
    auto windows = ipc::FindWindows("WINMOD");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].pid(), second);
    EXPECT_FALSE(AllSilent(AudioAfter(second, 0)));
}

TEST_F(PlayerControl, CloseEndsThePlayer) {
    pid_t player = StartTrack("2.MOD", "2.MOD");
    ASSERT_GT(player, 0);
    // The path has to be read while the player lives, since afterwards the lookup gives no window
    // to ask. at() throws on an empty list, which fails the test.
    std::string entry = ipc::FindWindows("WINMOD").at(0).path();
    EXPECT_EQ(world.Run({"tunectl", "close"}), 0);
    auto ended = world.WaitEnd(player);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
    auto closed = world.WaitPlayer("closed", "2.MOD", player);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason").toString(), "close");
    EXPECT_TRUE(ipc::FindWindows("WINMOD").empty());
    EXPECT_FALSE(Exists(entry));
}

TEST_F(PlayerControl, KeywordsWithoutAPlayerChangeNothing) {
    for (const char* word : {"STOP", "PLAY", "CLOSE", "stop"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(world.Run({"tunectl", word}), 0);
    }
    int posts = 0;
    for (const QJsonObject& e : world.Events()) {
        std::string ev = e.value("ev").toString().toStdString();
        EXPECT_NE(ev, "exec");
        EXPECT_FALSE(ev == "start" && e.value("program") == "winmod");
        if (ev == "findwindow") {
            EXPECT_FALSE(e.value("found").toBool());
        }
        if (ev == "post") {
            ++posts;
            EXPECT_FALSE(e.value("delivered").toBool());
        }
    }
    // One post for each of the four words: the remote posts even when its lookup found no window,
    // and the event records that nothing was delivered.
    EXPECT_EQ(posts, 4);
    EXPECT_TRUE(ipc::FindWindows("WINMOD").empty());
}

// The second window is registered by hand because a second real player would end the first, as
// ANewPlayerEndsTheOlderOnes shows.
TEST_F(PlayerControl, OnlyThePlayerTheLookupFindsGetsTheCommand) {
    pid_t older = world.Start({"winmod", "1.MOD"});
    ASSERT_TRUE(world.WaitPlayer("playing", "1.MOD", older));
    // A second window of the class, registered later (here by the test itself).
    auto newer = ipc::WindowRegistration::Register("WINMOD");
    ASSERT_TRUE(newer);
    EXPECT_EQ(world.Run({"tunectl", "STOP"}), 0);
    ASSERT_TRUE(world.WaitPlayer("stopped", "1.MOD", older));
    EXPECT_EQ(world.Run({"tunectl", "CLOSE"}), 0);
    ASSERT_TRUE(world.WaitEnd(older));
    EXPECT_FALSE(newer->Next()) << "the later window got a command";
    EXPECT_TRUE(newer->StillRegistered());
}

TEST_F(PlayerControl, ANewPlayerEndsTheOlderOnes) {
    // Two players started at once, as two quick track commands can do: the
    // newer one ends the older, so the tracks never play over each other.
    pid_t older = world.Start({"winmod", "1.MOD"});
    // Waiting here fixes which player is the older one; started without it, either could come up
    // first.
    ASSERT_TRUE(world.WaitPlayer("playing", "1.MOD", older));
    pid_t newer = world.Start({"winmod", "2.MOD"});
    ASSERT_TRUE(world.WaitPlayer("playing", "2.MOD", newer));
    auto ended = world.WaitEnd(older);
    ASSERT_TRUE(ended) << "the older player still runs";
    EXPECT_TRUE(world.WaitPlayer("closed", "1.MOD", older));
    EXPECT_TRUE(world.Alive(newer));
    EXPECT_EQ(ipc::FindWindows("WINMOD").size(), 1u);
}

TEST_F(PlayerControl, AStaleEntryOfAKilledPlayerIsNotFound) {
    pid_t player = StartTrack("1.MOD", "1.MOD");
    ASSERT_GT(player, 0);
    std::string entry = ipc::FindWindows("WINMOD").at(0).path();
    ::kill(player, SIGKILL);
    // Reaps the player as well; until then a killed process remains as a zombie that still holds
    // its pid.
    auto ended = world.WaitEnd(player);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(ended->exited);
    ASSERT_TRUE(Exists(entry)) << "a killed player leaves its entry behind";

    EXPECT_EQ(world.Run({"tunectl", "STOP"}), 0);
    auto lookup =
        world.WaitEvent([](const QJsonObject& e) { return e.value("ev") == "findwindow"; });
    ASSERT_TRUE(lookup);
    EXPECT_FALSE(lookup->value("found").toBool());
    // The entry was still there before STOP ran, so a lookup that meets the entry of a dead player
    // also has to clear it away.
    EXPECT_FALSE(Exists(entry));

    // A new player starts and takes commands as usual.
    EXPECT_EQ(world.Run({"tunectl", "2.MOD"}), 0);
    auto playing = world.WaitPlayer("playing", "2.MOD");
    ASSERT_TRUE(playing);
    pid_t second = static_cast<pid_t>(playing->value("pid").toInt());
    EXPECT_EQ(world.Run({"tunectl", "STOP"}), 0);
    EXPECT_TRUE(world.WaitPlayer("stopped", "2.MOD", second));
}

TEST_F(PlayerControl, ATerminationSignalEndsThePlayerCleanly) {
    pid_t player = StartTrack("1.MOD", "1.MOD");
    ASSERT_GT(player, 0);
    std::string entry = ipc::FindWindows("WINMOD").at(0).path();
    ::kill(player, SIGTERM);
    auto ended = world.WaitEnd(player);
    ASSERT_TRUE(ended);
    // The default action of SIGTERM would show as killed by a signal, with exited false. An exit
    // with code 0 means the player handles the signal and leaves by itself, taking its entry
    // along.
    EXPECT_TRUE(ended->exited);
    EXPECT_EQ(ended->code, 0);
    EXPECT_FALSE(Exists(entry));
}

}  // namespace
