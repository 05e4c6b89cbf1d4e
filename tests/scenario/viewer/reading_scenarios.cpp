// Reading an issue: the main menu, the categories, the lists and the texts.
#include <QJsonArray>

#include "issue_fixture.h"

namespace {

// The welcome text is closed first; the farewell text last.
std::string InMain(const std::string& actions) {
    // The actions must end with a line end and leave MAIN in front, since the "close" that follows
    // goes to the dialog then open.
    return "key enter\n" + actions + "close\nkey enter\n";
}

// Escape is the only action here, so the single MAIN event and its end by Close show that the key
// was ignored.
TEST(MainMenu, OpensCentredWithTheIssueTitleAndFocusOnSolutions) {
    RunResult r = RunSmallIssue(InMain("key escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto main = Dialogs(r, "MAIN");
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(Str(main[0], "caption"), "Test Issue 1");
    EXPECT_TRUE(main[0].value("owner").isNull());
    EXPECT_EQ(Int(main[0], "focus"), 201);
    // 228 x 162 dialog units are 342 x 263 pixels, centred on 640 x 480.
    EXPECT_EQ(Int(main[0], "x"), 149);
    // (480 - 263) / 2 is 108.5, and the half pixel is dropped.
    EXPECT_EQ(Int(main[0], "y"), 108);
    EXPECT_EQ(Str(ControlOf(main[0], 501), "text"), "\x7f<");
    EXPECT_EQ(Str(ControlOf(main[0], 504), "text"), ">\x7f");
    // Escape did nothing: MAIN ended only by Close, with 0.
    ExpectInOrder(r.transcript.trail(), {"dialog MAIN", "enddialog MAIN 0", "dialog WELCOMEANDLAST",
                                         "ctl3d Ctl3dUnregister", "exec TUNECTL CLOSE", "exit 0"});
}

// The number after "enddialog ABOUT" tells how the box ended: 1 for its button or Enter, 2 for
// Escape or Close. Each row is a run of its own, and the closing "close" of InMain must still end
// MAIN with 0.
TEST(MainMenu, AboutEndsOnEachOfItsCommands) {
    struct Case {
        const char* end;
        const char* result;
    } cases[] = {{"press 1", "1"}, {"key enter", "1"}, {"key escape", "2"}, {"close", "2"}};
    for (auto [end, result] : cases) {
        RunResult r = RunSmallIssue(InMain("press 102\n" + std::string(end) + "\n"));
        EXPECT_EQ(r.exitCode, 0) << end;
        auto about = Dialogs(r, "ABOUT");
        ASSERT_EQ(about.size(), 1u) << end;
        EXPECT_EQ(Str(about[0], "owner"), "MAIN");
        EXPECT_EQ(Str(about[0], "caption"), "About");
        ExpectInOrder(
            r.transcript.trail(),
            {"dialog ABOUT", std::string("enddialog ABOUT ") + result, "enddialog MAIN 0"});
    }
}

// Opens two show-only categories in one run, one with its file and one without. Enter closes the
// first text and Escape the second, so MAIN is in front again before each next step.
TEST(MainMenu, ShowOnlyCategoryShowsItsFileWithoutList) {
    RunResult r = RunSmallIssue(InMain("press 203\nkey enter\npress 204\nkey escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto viewers = Dialogs(r, "VIEWER");
    ASSERT_EQ(viewers.size(), 2u);
    EXPECT_EQ(Str(viewers[0], "caption"), "Ads");
    EXPECT_EQ(Str(viewers[0], "owner"), "MAIN");
    // Control 2 is the viewer's closing button. Having the focus there lets a plain Enter in the
    // scripts close a text.
    EXPECT_EQ(Int(viewers[0], "focus"), 2);
    EXPECT_EQ(Str(ControlOf(viewers[0], 101), "text"), "For sale\r\n");
    // Placed at 18,18 dialog units from MAIN's client area, not centred.
    EXPECT_EQ(Int(viewers[0], "x"), 149 + 27);
    // A dialog unit is 1.5 pixels across and 1.625 down, so 18 units make 27 and 29.25, the latter
    // cut to 29. These are added to MAIN's own position of 149,108.
    EXPECT_EQ(Int(viewers[0], "y"), 108 + 29);
    // A missing category file: an empty text box and no message.
    EXPECT_EQ(Str(viewers[1], "caption"), "Gone");
    EXPECT_EQ(Str(ControlOf(viewers[1], 101), "text"), "");
    EXPECT_TRUE(r.transcript.all("messagebox").empty());
    EXPECT_TRUE(Dialogs(r, "CATEGORY").empty());
}

// Button 1 and Enter go on to the article list; button 2, Escape and Close go back to MAIN.
TEST(Category, IntroShowsTenLinesAndLeadsToTheListOnlyOnOk) {
    struct Case {
        const char* end;
        bool list;
    } cases[] = {{"press 2", false},
                 {"key escape", false},
                 {"close", false},
                 {"press 1", true},
                 {"key enter", true}};
    for (auto& c : cases) {
        TempIssue issue;
        WriteSmallIssue(issue);
        std::string actions = "press 202\n" + std::string(c.end) + "\n";
        // An opened list has to be closed here, or the "close" of InMain would end the list
        // instead of MAIN.
        if (c.list) actions += "press 2\n";
        RunResult r = RunViewer(issue, InMain(actions));
        EXPECT_EQ(r.exitCode, 0) << c.end << r.transcriptText;
        auto intro = Dialogs(r, "INTRO");
        ASSERT_EQ(intro.size(), 1u) << c.end;
        EXPECT_EQ(Str(intro[0], "caption"), "Articles");
        EXPECT_EQ(Int(intro[0], "focus"), 1);
        // Controls 201 to 210 hold the lines l1 to l10. The same numbers are category buttons in
        // MAIN, so an id has a meaning only within its own dialog.
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(Str(ControlOf(intro[0], 200 + n), "text"), "l" + std::to_string(n)) << n;
        EXPECT_EQ(Dialogs(r, "CATEGORY").size(), c.list ? 1u : 0u) << c.end;
    }
}

// After the list opens, the first Enter presses OK on the selected item, the second takes part one
// and the third closes the text. The double-click then needs just one Enter to close its text, as
// that article has a single part, and Escape ends the list.
TEST(Category, ListInCatalogueOrderOpensByEnterAndDoubleClick) {
    TempIssue issue;
    WriteSmallIssue(issue);
    // Enter at once opens the first article (two parts: take the first);
    // a double-click on item 2 opens the later of the two "Same" articles.
    RunResult r = RunViewer(
        issue, InMain("press 201\nkey enter\nkey enter\nkey enter\ndblclick 101 1\nkey enter\n"
                      "key escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto list = Dialogs(r, "CATEGORY");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Str(list[0], "caption"), "Solutions");
    EXPECT_EQ(Str(list[0], "owner"), "MAIN");
    EXPECT_EQ(Int(list[0], "focus"), 1);
    QJsonObject box = ControlOf(list[0], 101);
    QStringList items;
    for (auto v : box.value("items").toArray()) items << v.toString();
    EXPECT_EQ(items, (QStringList{"Two parts", "Same", "Same"}));
    // The first item is selected from the start, which is why Enter can open an article without a
    // select step.
    EXPECT_EQ(Int(box, "sel"), 0);

    auto viewers = Dialogs(r, "VIEWER");
    ASSERT_EQ(viewers.size(), 2u);
    EXPECT_EQ(Str(viewers[0], "caption"), "Two parts");
    EXPECT_EQ(Str(viewers[0], "owner"), "CATEGORY");
    EXPECT_EQ(Str(ControlOf(viewers[0], 101), "text"), "part one\r\n");
    EXPECT_EQ(Str(viewers[1], "caption"), "Same");
    // Index 1 is the first "Same", whose file is S1.TXT, but the expected text is that of S2.TXT:
    // with a shared title the later article is the one shown. The two files differ in content so
    // that the test can tell them apart.
    EXPECT_EQ(Str(ControlOf(viewers[1], 101), "text"), "second same\r\n");
    ExpectInOrder(r.transcript.trail(), {"dialog SPLITINTWO", "enddialog SPLITINTWO 101",
                                         "dialog VIEWER", "dialog VIEWER", "enddialog CATEGORY 0"});
}

// Enter counts as the first part's button, 101. Button 2, Escape and Close drop the question and
// return to the list with no text opened.
TEST(Category, TwoPartQuestionAnswers) {
    struct Case {
        const char* answer;
        const char* text;  // nullptr: nothing opens
    } cases[] = {{"press 101", "part one\r\n"}, {"key enter", "part one\r\n"},
                 {"press 102", "part two\r\n"}, {"press 2", nullptr},
                 {"key escape", nullptr},       {"close", nullptr}};
    for (auto& c : cases) {
        TempIssue issue;
        WriteSmallIssue(issue);
        std::string actions = "press 201\npress 1\n" + std::string(c.answer) + "\n";
        // Only an opened text needs this Enter. Without one the key would reach the list, press OK
        // there and ask the question a second time.
        if (c.text) actions += "key enter\n";
        actions += "key escape\n";
        RunResult r = RunViewer(issue, InMain(actions));
        EXPECT_EQ(r.exitCode, 0) << c.answer << r.transcriptText;
        auto split = Dialogs(r, "SPLITINTWO");
        ASSERT_EQ(split.size(), 1u) << c.answer;
        EXPECT_EQ(Str(split[0], "owner"), "CATEGORY");
        EXPECT_EQ(Str(split[0], "caption"), "Select part...");
        auto viewers = Dialogs(r, "VIEWER");
        if (c.text) {
            ASSERT_EQ(viewers.size(), 1u) << c.answer;
            EXPECT_EQ(Str(ControlOf(viewers[0], 101), "text"), c.text) << c.answer;
        } else {
            EXPECT_TRUE(viewers.empty()) << c.answer;
        }
    }
}

// The first picture has one part and goes out at once. The second has two, so button 1 brings up
// the question and 102 picks PIC2.PCX.
TEST(Category, PicturesGoToThePaintProgram) {
    RunResult r =
        RunSmallIssue(InMain("press 205\nkey enter\nselect 101 1\npress 1\npress 102\n"
                             "key escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    std::vector<std::string> paint = r.transcript.trail("exec PBRUSH");
    EXPECT_EQ(paint, (std::vector<std::string>{"exec PBRUSH PIC.PCX", "exec PBRUSH PIC2.PCX"}));
    // The music commands are recorded as exec events too, with a show value of 0, so the check for
    // 1 is kept to the command lines that start with PBRUSH.
    for (auto& e : r.transcript.all("exec")) {
        if (Str(e, "cmdline").rfind("PBRUSH", 0) == 0) {
            EXPECT_EQ(Int(e, "show"), 1);
        }
    }
    EXPECT_TRUE(Dialogs(r, "VIEWER").empty());
}

TEST(Category, UndefinedAndPlainCategoriesOpenTheList) {
    // Each list gets one Enter while it is empty, which accounts for the two beeps expected below.
    // The first list is then closed by its button and the second by Close.
    TempIssue issue;
    WriteSmallIssue(issue);
    // 206 is kind None with no articles; 212 is not in the catalogue at all.
    RunResult r = RunViewer(issue, InMain("press 206\nkey enter\npress 2\npress 212\nkey enter\n"
                                          "close\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto lists = Dialogs(r, "CATEGORY");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(Str(lists[0], "caption"), "Plain");
    EXPECT_EQ(Str(lists[1], "caption"), "");
    EXPECT_TRUE(ControlOf(lists[1], 101).value("items").toArray().isEmpty());
    // With no items there is no selection, and the record gives -1 instead of an index.
    EXPECT_EQ(Int(ControlOf(lists[1], 101), "sel"), -1);
    // OK on an empty list beeps and opens nothing.
    EXPECT_EQ(r.transcript.trail("beep").size(), 2u);
    EXPECT_TRUE(Dialogs(r, "VIEWER").empty());
}

TEST(TextViewer, TooLargeArticleBeepsAndShowsTheBoxFirst) {
    TempIssue issue;
    WriteSmallIssue(issue);
    // This replaces the short ADS.TXT of the small issue, so it has to come after WriteSmallIssue.
    issue.write("ADS.TXT", std::string(40001, 'x'));
    // The script answers the box before it presses Enter, as the box has to go before the viewer
    // can take a key.
    RunResult r = RunViewer(issue, InMain("press 203\nanswer ok\nkey enter\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    ExpectInOrder(r.transcript.trail(),
                  {"beep 0",
                   "messagebox Unusual Error: Sorry, the selected article is too large for the "
                   "Notebook!",
                   "answer IDOK", "dialog VIEWER", "enddialog VIEWER 0"});
    auto box = r.transcript.first("messagebox");
    // The box belongs to VIEWER although it comes before that dialog's event in the trail: the
    // text is loaded while the dialog is still being set up. The viewer then opens all the same,
    // with an empty text box.
    EXPECT_EQ(Str(box, "owner"), "VIEWER");
    EXPECT_EQ(Str(ControlOf(Dialogs(r, "VIEWER")[0], 101), "text"), "");
}

// All four ways out give 0, so the result does not tell them apart, unlike in ABOUT, where Escape
// gives 2. MAIN's end is expected as well, to show that the reader came back to the menu after the
// text.
TEST(TextViewer, EndsOnEscapeCloseAndItsButton) {
    for (const char* end : {"key escape", "close", "press 2", "key enter"}) {
        RunResult r = RunSmallIssue(InMain("press 203\n" + std::string(end) + "\n"));
        EXPECT_EQ(r.exitCode, 0) << end;
        ExpectInOrder(r.transcript.trail(),
                      {"dialog VIEWER", "enddialog VIEWER 0", "enddialog MAIN 0"});
    }
}

}  // namespace
