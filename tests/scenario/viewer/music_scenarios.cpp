// The music commands the reader sends, recorded instead of run.
#include "issue_fixture.h"

namespace {

TEST(Music, ButtonsStepThroughTheTracks) {
    TempIssue issue;
    WriteSmallIssue(issue);
    RunResult r = RunViewer(issue,
                            "key enter\n"
                            "press 504\npress 504\npress 504\n"  // 2, 3, 1
                            "press 501\n"                        // from 1 to 3
                            "press 501\n"                        // from 3 to 2
                            "press 502\npress 504\n"             // Stop on 2, then 3
                            "press 503\npress 503\n"             // Play twice
                            "close\nkey enter\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    EXPECT_EQ(
        r.transcript.trail("exec"),
        (std::vector<std::string>{"exec TUNECTL 1.MOD", "exec TUNECTL 2.MOD", "exec TUNECTL 3.MOD",
                                  "exec TUNECTL 1.MOD", "exec TUNECTL 3.MOD", "exec TUNECTL 2.MOD",
                                  "exec TUNECTL STOP", "exec TUNECTL 3.MOD", "exec TUNECTL PLAY",
                                  "exec TUNECTL PLAY", "exec TUNECTL CLOSE"}));
    for (auto& e : r.transcript.all("exec")) EXPECT_EQ(Int(e, "show"), 0);
    // The music buttons open nothing.
    EXPECT_EQ(r.transcript.trail("dialog").size(), 3u);
}

}  // namespace
