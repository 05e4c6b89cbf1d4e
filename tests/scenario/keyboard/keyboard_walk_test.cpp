// The sample issue read with the keyboard alone: every category in turn, the
// last article of a list, the second part of a two-part article, a print, and
// the way back out, with no click anywhere.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonValue>
#include <filesystem>
#include <fstream>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kWalk = R"(key enter            # the welcome text
# 1 Solutions: the list's last article, printed; then the second part of the first
key enter
key down
key down             # Ok, Cancel, the list
key end
key enter
key tab              # Print
key space
key right            # the box: No, then back to Yes
key left
key enter
key escape
key home
key enter
key right            # 2nd
key enter
key escape
key escape
# 2 Articles: its intro, then an article found by its first letter
key down
key enter
key enter
key down
key down
type w
key enter
key escape
key escape
# 3 Advertisments (the text at once)
key down
key enter
key enter
# 4 Cheats, 5 Hints: the first article with Enter
key down
key enter
key enter
key escape
key escape
key down
key enter
key enter
key escape
key escape
# 6 Adventure Hints: intro, list, article
key down
key enter
key enter
key enter
key escape
key escape
# 7 Charts
key down
key enter
key escape
# 8 Edits, 9 Cries for help, 10 Reviews
key down
key enter
key enter
key escape
key escape
key down
key enter
key enter
key escape
key escape
key down
key enter
key enter
key escape
key escape
# 11 Screen Shots: the second picture
key down
key enter
key down
key down
key down
key enter
key escape
# 12 Index
key down
key enter
key escape
close                # Alt+F4 ends the menu
key enter            # the farewell text
)";

// Whether the wanted lines stand in the trail in this order (others may come between).
bool InOrder(const std::vector<std::string>& trail, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const auto& want : wanted) {
        while (at < trail.size() && trail[at] != want) ++at;
        if (at++ == trail.size()) return false;
    }
    return true;
}

QJsonObject ControlOf(const QJsonObject& dialog, int id) {
    for (auto v : dialog.value("controls").toArray())
        if (v.toObject().value("id").toInt() == id) return v.toObject();
    return {};
}

std::vector<std::string> CaptionsOwnedBy(const RunResult& r, const std::string& owner) {
    std::vector<std::string> out;
    for (const auto& d : r.transcript.all("dialog"))
        if (Str(d, "owner") == owner) out.push_back(Str(d, "template") + " " + Str(d, "caption"));
    return out;
}

TEST(KeyboardWalk, ReadsTheSampleIssueWithKeysOnly) {
    for (const char* click : {"press", "select", "dblclick"})
        ASSERT_EQ(std::string(kWalk).find(click), std::string::npos) << click;
    TempIssue root;
    fs::create_directories(root.file("issue"));
    fs::create_directories(root.file("work"));
    fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", root.file("issue"),
             fs::copy_options::recursive);
    std::ofstream(root.file("work/printer.ini")) << "[windows]\ndevice=Recorder,RECORD,LPT1:\n";

    Scenario s;
    s.cwd = root.file("issue");
    s.workDir = root.file("work");
    s.script = kWalk;
    s.env["GLIMMORA_PROFILE"] = root.file("work/printer.ini");
    RunResult r = s.run();
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText;

    EXPECT_EQ(CaptionsOwnedBy(r, "MAIN"),
              (std::vector<std::string>{
                  "CATEGORY Solutions", "INTRO Articles", "CATEGORY Articles",
                  "VIEWER Advertisments", "CATEGORY Cheats", "CATEGORY Hints, Tips and Suggestions",
                  "INTRO Adventure Hints", "CATEGORY Adventure Hints", "VIEWER Charts",
                  "CATEGORY Edits", "CATEGORY Cries for help", "CATEGORY Reviews",
                  "CATEGORY Screen Shots", "VIEWER Index, back issues, trainers"}));
    EXPECT_EQ(CaptionsOwnedBy(r, "CATEGORY"),
              (std::vector<std::string>{
                  "VIEWER Orbital Courier level codes", "SPLITINTWO Select part...",
                  "VIEWER Sunken Citadel walkthrough", "VIEWER Why the best games fit one disk",
                  "VIEWER Cheats for three games", "VIEWER Hints, tips and suggestions",
                  "VIEWER Lost in the Whispering Forest?", "VIEWER Editing the Mole Patrol scores",
                  "VIEWER Your letters", "VIEWER The season's games"}));

    // The texts shown: the list's last article, and part 2 of the two-part one.
    std::vector<QJsonObject> viewers;
    for (const auto& d : r.transcript.all("dialog"))
        if (Str(d, "owner") == "CATEGORY" && Str(d, "template") == "VIEWER") viewers.push_back(d);
    ASSERT_GE(viewers.size(), 2u);
    EXPECT_EQ(Str(ControlOf(viewers[0], 101), "text").rfind("Level codes for Orbital Courier", 0),
              0u);
    EXPECT_NE(Str(ControlOf(viewers[1], 101), "text").find("part 2 of 2"), std::string::npos);

    // The list went to its last item by the keyboard; Enter took the focus there.
    bool lastSelected = false;
    for (const auto& e : r.transcript.all("selchange"))
        lastSelected |= Str(e, "template") == "CATEGORY" && Int(e, "sel") == 1;
    EXPECT_TRUE(lastSelected);

    // The print question was answered Yes after a visit to No, and the article was printed.
    EXPECT_TRUE(InOrder(r.transcript.trail(), {"messagebox Glimmora: Output to printer?", "focus",
                                               "focus", "answer IDYES"}))
        << r.transcriptText;
    std::vector<int> boxFocus;
    for (const auto& e : r.transcript.all("focus"))
        if (e.value("template").isNull()) boxFocus.push_back(Int(e, "id"));
    EXPECT_EQ(boxFocus, (std::vector<int>{7, 6}));
    bool printedCodes = false, ended = false;
    for (const auto& e : r.transcript.all("print")) {
        printedCodes |= Str(e, "op") == "TextOut" &&
                        Str(e, "text").find("Level codes for Orbital Courier") != std::string::npos;
        ended |= Str(e, "op") == "ENDDOC";
    }
    EXPECT_TRUE(printedCodes);
    EXPECT_TRUE(ended);

    EXPECT_TRUE(
        InOrder(r.transcript.trail(), {"exec PBRUSH SPACE.PCX", "enddialog MAIN 0",
                                       "dialog WELCOMEANDLAST", "exec TUNECTL CLOSE", "exit 0"}))
        << r.transcriptText;
}

// In an article list, Down twice from Ok reaches the list (Ok, Cancel, the
// list), Down twice more selects the third article and Enter opens it.
TEST(KeyboardWalk, ArrowsReachTheListAndChooseTheThirdArticle) {
    TempIssue issue;
    issue.copySampleIssue();
    Scenario s;
    s.cwd = issue.path();
    s.script =
        "key enter\nkey down\nkey enter\nkey enter\n"  // welcome, Articles, its intro
        "key down\nkey down\nkey down\nkey down\nkey enter\n";
    RunResult r = s.run();
    EXPECT_EQ(r.exitCode, 125) << r.transcriptText;  // the script ends in the article

    std::vector<std::string> moves;
    for (const auto& e : r.transcript.all("focus"))
        if (Str(e, "template") == "CATEGORY")
            moves.push_back(std::to_string(Int(e, "id")) + "/" + std::to_string(Int(e, "default")));
    // The default border: on Cancel while it has the focus, back on Ok at the list.
    EXPECT_EQ(moves, (std::vector<std::string>{"2/2", "101/1"}));
    std::vector<int> sels;
    for (const auto& e : r.transcript.all("selchange"))
        if (Str(e, "template") == "CATEGORY" && Int(e, "id") == 101) sels.push_back(Int(e, "sel"));
    EXPECT_EQ(sels, (std::vector<int>{1, 2}));
    auto dialogs = r.transcript.all("dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(Str(dialogs.back(), "template"), "VIEWER");
    EXPECT_EQ(Str(dialogs.back(), "caption"), "Why the best games fit one disk");
}

}  // namespace
