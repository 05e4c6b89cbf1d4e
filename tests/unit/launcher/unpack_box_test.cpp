// The progress box of an unpack: shown only when the work takes longer than
// half a second, ended when the work ends, and the work's plan given back.
#include "launcher/unpack_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/unit/ui/ui_test_support.h"

namespace {

using uitest::TranscriptMark;

launcher::Plan Work(const unpack::ProgressFn& progress, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (progress && !progress(static_cast<std::uint64_t>(i), 10)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    launcher::Plan plan;
    plan.folder = "/issues/GLIM12";
    return plan;
}

TEST(UnpackBox, ComesUpOnlyForALongUnpackAndEndsWithIt) {
    uitest::UseScript("");  // the user acts only while the program waits: never here
    {
        TranscriptMark mark;
        launcher::Plan plan = launcher::PlanWithProgressBox(
            [](const unpack::ProgressFn& p) { return Work(p, 0); }, true);
        EXPECT_EQ(plan.folder, "/issues/GLIM12");
        EXPECT_TRUE(mark.events("dialog").empty());
    }
    TranscriptMark mark;
    launcher::Plan plan =
        launcher::PlanWithProgressBox([](const unpack::ProgressFn& p) { return Work(p, 8); }, true);
    EXPECT_EQ(plan.folder, "/issues/GLIM12");
    auto shown = mark.events("dialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("template").toString().toStdString(), "UNPACKING");
    EXPECT_EQ(mark.events("enddialog").size(), 1u);
}

TEST(UnpackBox, WithoutABoxTheWorkRunsAsItIs) {
    uitest::UseScript("");
    TranscriptMark mark;
    bool hadProgress = true;
    launcher::Plan plan = launcher::PlanWithProgressBox(
        [&](const unpack::ProgressFn& p) {
            hadProgress = static_cast<bool>(p);
            return Work(p, 7);
        },
        false);
    EXPECT_EQ(plan.folder, "/issues/GLIM12");
    EXPECT_FALSE(hadProgress);
    EXPECT_TRUE(mark.events("dialog").empty());
}

}  // namespace
