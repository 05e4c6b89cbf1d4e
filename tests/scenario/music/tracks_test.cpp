// The sample issue's three tracks: what the committed generator makes, of a
// background tune's length, audible and never clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "media/module_file.h"
#include "tests/support/temp_issue.h"

namespace {

// Checks the three committed modules in three ways: byte for byte against a fresh run of the
// generator, by header and playing time, and by rendering each to its end and measuring the
// loudness. The tests share only this list of names and can run in any order.
const char* const kTracks[] = {"1.MOD", "2.MOD", "3.MOD"};

TEST(Tracks, AreWhatTheGeneratorMakes) {
    TempIssue out;
    std::string command = "python3 '" + std::string(GLIMMORA_SOURCE_DIR) +
                          "/examples/issue-src/make-tracks' '" + out.path() + "' > /dev/null";
    // Needs python3 on the path; without it the command fails and so does the test.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* t : kTracks) {
        SCOPED_TRACE(t);
        std::string made = ReadFile(out.file(t));
        ASSERT_FALSE(made.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
        EXPECT_TRUE(made == ReadFile(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + t))
            << "examples/issue/" << t << " differs from what examples/issue-src/make-tracks makes";
    }
}

TEST(Tracks, AreFourChannelModulesOfBackgroundLength) {
    for (const char* t : kTracks) {
        SCOPED_TRACE(t);
        std::string bytes = ReadFile(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + t);
        // The four-byte tag ends at 1080 + 4 = 1084, so a longer file has the whole tag and data
        // behind it.
        ASSERT_GT(bytes.size(), 1084u);
        EXPECT_EQ(bytes.substr(1080, 4), "M.K.");
        auto loaded = winmod::LoadModuleData(bytes.data(), bytes.size(), t);
        ASSERT_TRUE(loaded.module) << loaded.error;
        EXPECT_EQ(loaded.module->get_num_channels(), 4);
        loaded.module->set_repeat_count(0);
        double seconds = loaded.module->get_duration_seconds();
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 90.0);
    }
}

TEST(Tracks, SoundWithoutGapsOrClipping) {
    for (const char* t : kTracks) {
        SCOPED_TRACE(t);
        std::string bytes = ReadFile(std::string(GLIMMORA_SOURCE_DIR) + "/examples/issue/" + t);
        auto loaded = winmod::LoadModuleData(bytes.data(), bytes.size(), t);
        ASSERT_TRUE(loaded.module) << loaded.error;
        // Without repeats the read gives 0 at the track's end, which is what ends the loop below.
        loaded.module->set_repeat_count(0);
        constexpr int kRate = 48000;
        // Two channels at 48000 / 2 frames make 48000 samples; the read counts frames, so n of
        // them fill 2 * n samples.
        std::vector<std::int16_t> buf(2 * kRate / 2);  // half a second
        int blocks = 0, quiet = 0, peak = 0;
        for (;;) {
            std::size_t n =
                loaded.module->read_interleaved_stereo(kRate, buf.size() / 2, buf.data());
            if (n == 0) break;
            double sum = 0;
            for (std::size_t i = 0; i < 2 * n; ++i) {
                sum += double(buf[i]) * buf[i];
                peak = std::max(peak, std::abs(int(buf[i])));
            }
            // Root mean square over the samples really read, so a short last block is judged by
            // its own length.
            if (std::sqrt(sum / double(2 * n)) < 100) ++quiet;
            ++blocks;
        }
        // More than 60 half-second blocks means over 30 s, in line with the lower limit above.
        EXPECT_GT(blocks, 60);
        // Background music that goes on: no stretch of half a second is
        // near silence, and nothing reaches full scale.
        EXPECT_EQ(quiet, 0);
        EXPECT_LT(peak, 32000);
    }
}

}  // namespace
