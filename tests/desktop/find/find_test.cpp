// Find in the sample issue on the desktop with real keys: the reader runs in a
// child process (this program with --walk) with the desktop driver on the
// offscreen platform; the walk notes what each window showed, the test checks
// those notes and the transcript.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "find_walk.h"
#include "tests/desktop/walk_notes/walk_notes.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace {

std::vector<std::string> Strings(const QJsonValue& v) {
    std::vector<std::string> out;
    for (const auto& item : v.toArray()) out.push_back(item.toString().toStdString());
    return out;
}

TEST(FindOnTheDesktop, FindsOpensAndStepsThroughMatchesWithKeys) {
    TempIssue issue;
    issue.copySampleIssue();
    TempIssue work;
    std::string notes = work.file("observations.jsonl");

    auto [r, seen] =
        RunDesktopWalk("desktop_find_tests", "--walk", issue.path(), notes, {SCREENSHOT_DIR});
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText;

    // FIND opens with the keyboard in its edit box, a real line edit.
    const QJsonObject& find = seen["find"];
    EXPECT_EQ(Str(find, "title"), "Find in this issue");
    EXPECT_EQ(Str(find, "focus"), "QLineEdit");
    EXPECT_EQ(Str(find, "edit"), "");

    // The matches in catalogue order, the first selected, the list focused.
    const QJsonObject& matches = seen["matches"];
    EXPECT_EQ(Str(matches, "edit"), "level");
    EXPECT_EQ(Str(matches, "focus"), "QListWidget");
    EXPECT_EQ(matches.value("row").toInt(), 0);
    std::vector<std::string> items = Strings(matches.value("items"));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].rfind("Solutions: Sunken Citadel walkthrough - ", 0), 0u) << items[0];
    EXPECT_EQ(items[1].rfind("Solutions: Sunken Citadel walkthrough (part 2) - ", 0), 0u)
        << items[1];
    // the words around the match, cut at a blank
    EXPECT_EQ(items[2], "Solutions: Orbital Courier level codes - Level codes for...");
    EXPECT_EQ(items[3].rfind("Next issue... - ", 0), 0u) << items[3];

    // The third match opened with its first matching line's word selected,
    // in view; F3 went on, Shift+F3 back, and Shift+F3 again round to the end.
    const QJsonObject& article = seen["article"];
    EXPECT_EQ(Str(article, "title"), "Orbital Courier level codes");
    EXPECT_EQ(Str(article, "selected"), "Level");
    EXPECT_EQ(article.value("selStart").toInt(), 0);
    EXPECT_TRUE(article.value("inView").toBool());
    EXPECT_EQ(Str(seen["next"], "selected").size(), 5u);
    EXPECT_TRUE(seen["round"].value("inView").toBool());

    std::vector<std::string> ended;
    for (const auto& line : r.transcript.trail("enddialog")) ended.push_back(line);
    EXPECT_EQ(ended, (std::vector<std::string>{"enddialog WELCOMEANDLAST 0", "enddialog VIEWER 0",
                                               "enddialog FIND 0", "enddialog MAIN 0",
                                               "enddialog WELCOMEANDLAST 0"}))
        << r.transcriptText;
    // Going round beeped once.
    EXPECT_EQ(r.transcript.trail("beep").size(), 1u) << r.transcriptText;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--walk") == 0)
        findwalk::RunWalk(argv[2], argc >= 4 ? argv[3] : "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
