// Progress lines: none for an export that is over within the quiet time;
// once it has run longer, the steps so far at once and every later one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "export/export_progress.h"

namespace {

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override { out_ = std::tmpfile(); }
    void TearDown() override { std::fclose(out_); }
    std::string Written() {
        std::fflush(out_);
        std::rewind(out_);
        std::string text;
        char buf[256];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, out_)) text.append(buf, n);
        return text;
    }
    std::FILE* out_ = nullptr;
    double now_ = 100.0;
    site::Progress::Clock clock_ = [this] { return now_; };
};

TEST_F(ProgressTest, AQuickExportSaysNothing) {
    site::Progress progress(out_, clock_);
    for (int k = 1; k <= 12; ++k) {
        now_ += 0.05;
        progress.Done("step " + std::to_string(k));
    }
    EXPECT_EQ(Written(), "");
}

TEST_F(ProgressTest, ASlowExportWritesEveryStep) {
    site::Progress progress(out_, clock_);
    now_ += 0.4;
    progress.Done("one");
    now_ += 0.4;
    progress.Done("two");
    EXPECT_EQ(Written(), "");
    now_ += 0.4;  // past the second now
    progress.Done("three");
    EXPECT_EQ(Written(), "one\ntwo\nthree\n");
    progress.Done("four");  // at once, however quick
    EXPECT_EQ(Written(), "one\ntwo\nthree\nfour\n");
}

}  // namespace
