// Find in the issue: FIND from each dialog that offers it, the list of
// matches for a table of searches, opening a match as its category would, and
// F3 / Shift+F3 in the text it opened.
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>

#include "issue_fixture.h"

namespace {

// The issue is the folder "issue" of a temporary folder, which also holds
// two files outside the issue: one that the catalogue names as "../AWAY.TXT"
// and one that the issue's LINK.TXT links to.
// Categories: 1 NoIntro (a two-part article and one of one part), 2 Intro
// (an intro page and one article), 3 ShowOnly, 4 Pcx, 5 ShowOnly with the
// file outside, 6 ShowOnly with the link (an article naming it would stop the
// reader at start-up, as a missing file does).
class FindIssue {
  public:
    FindIssue() {
        EXPECT_EQ(::mkdir(dir().c_str(), 0700), 0);
        lines("GLIMMORA.CFG", {"Find Issue",
                               "",
                               "_01Solutions",
                               "$NOINTRO",
                               "SOL.TXT",
                               "",
                               "*",
                               "Castle",
                               "C1.TXT",
                               "C2.TXT",
                               "*",
                               "Codes",
                               "CODES.TXT",
                               "NUL",
                               "",
                               "_02Tips",
                               "$INTRO",
                               "TIPS.TXT",
                               "",
                               "*",
                               "Joystick",
                               "JOY.TXT",
                               "NUL",
                               "",
                               "_03Ads",
                               "$SHOWONLY",
                               "ADS.TXT",
                               "",
                               "",
                               "_04Shots",
                               "$PCX",
                               "SHOTS.TXT",
                               "",
                               "*",
                               "Racing game",
                               "RACE.PCX",
                               "NUL",
                               "",
                               "_05Away",
                               "$SHOWONLY",
                               "../AWAY.TXT",
                               "",
                               "",
                               "_06Linked",
                               "$SHOWONLY",
                               "LINK.TXT",
                               "",
                               "",
                               "$$END$$"});
        lines("INTRO.TXT", {"Welcome, reader of the find issue"});
        lines("NEXT.TXT", {"Next time: more codes"});
        lines("EXIT.TXT", {"Goodbye"});
        for (auto mod : {"1.MOD", "2.MOD", "3.MOD"}) root_.write("issue/" + std::string(mod), "m");
        lines("C1.TXT", {"The castle gate", "the mole", "patrol waits here"});
        lines("C2.TXT", {"Part two", "  The treasure lies below"});
        lines("CODES.TXT", {"Level 1: DRAGON", "nothing", "Level 2: dragon again", "a dragon"});
        lines("TIPS.TXT", {"Tips", "Hold the joystick gently"});
        lines("JOY.TXT", {"~~A joystick history",
                          "\xC9"
                          "cole des joysticks"});
        lines("ADS.TXT", {"For sale: joystick"});
        root_.write("issue/RACE.PCX", "pcx");
        root_.writeLines("AWAY.TXT", {"secret away"});
        root_.writeLines("LINKED.TXT", {"secret linked"});
        EXPECT_EQ(::symlink("../LINKED.TXT", (dir() + "/LINK.TXT").c_str()), 0);
    }

    std::string dir() const { return root_.path() + "/issue"; }

    RunResult run(const std::string& script) const {
        Scenario s;
        s.cwd = dir();
        s.script = script;
        return s.run();
    }

  private:
    void lines(const std::string& name, std::initializer_list<std::string_view> text) const {
        root_.writeLines("issue/" + name, text);
    }
    TempIssue root_;
};

// Welcome closed, then the actions in MAIN, then Close and the farewell.
std::string InMain(const std::string& actions) {
    return "key enter\n" + actions + "close\nkey enter\n";
}

std::vector<std::string> Items(const QJsonObject& ev) {
    std::vector<std::string> items;
    for (auto v : ev.value("items").toArray()) items.push_back(v.toString().toStdString());
    return items;
}

// The list of FIND after the last Find.
std::vector<std::string> FoundItems(const RunResult& r) {
    auto all = r.transcript.all("items");
    return all.empty() ? std::vector<std::string>{} : Items(all.back());
}

struct SearchCase {
    const char* name;
    const char* typed;  // UTF-8, as a script holds it
    std::vector<std::string> items;
    bool beep;
};

TEST(Find, ListsEachTextThatHoldsTheWordsInCatalogueOrder) {
    const SearchCase cases[] = {
        {"a word in one article",
         "treasure",
         {"Solutions: Castle (part 2) - The treasure lies below"},
         false},
        {"a text with several matching lines gives one item, with the first",
         "dragon",
         {"Solutions: Codes - Level 1: DRAGON"},
         false},
        {"the welcome text",
         "reader",
         {"Welcome to this issue... - Welcome, reader of the find issue"},
         false},
        {"the next-issue text beside an article",
         "codes",
         {"Next issue... - Next time: more codes"},
         false},
        {"an intro page, an article and a show-only text in two categories",
         "joystick",
         {"Tips - Hold the joystick gently", "Tips: Joystick - A joystick history",
          "Ads - For sale: joystick"},
         false},
        {"words in any order, on one line",
         "gently HOLD",
         {"Tips - Hold the joystick gently"},
         false},
        {"\xC3\xA9 finds \xC3\x89",
         "\xC3\xA9"
         "cole",
         {"Tips: Joystick - \xC3\x89"
          "cole des joysticks"},
         false},
        {"words across a line end never match",
         "mole patrol",
         {"No text holds these words."},
         true},
        {"a picture article by its title", "racing", {"Shots: Racing game - Racing game"}, false},
        {"nothing outside the issue folder is read",
         "secret",
         {"No text holds these words."},
         true},
        {"no match", "zebra", {"No text holds these words."}, true},
    };
    FindIssue issue;
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = issue.run(
            InMain("key ctrl+f\ntype " + std::string(c.typed) + "\nkey enter\nkey escape\n"));
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
        EXPECT_EQ(FoundItems(r), c.items);
        EXPECT_EQ(r.transcript.trail("beep").size(), c.beep ? 1u : 0u);
        auto lists = r.transcript.all("items");
        ASSERT_FALSE(lists.empty());
        if (!c.beep) {
            // The first match is selected and the focus is on the list,
            // where Enter presses Open.
            EXPECT_EQ(Int(lists.back(), "sel"), 0);
            auto focus = r.transcript.all("focus");
            ASSERT_FALSE(focus.empty());
            EXPECT_EQ(Int(focus.back(), "id"), 102);
            EXPECT_EQ(Int(focus.back(), "default"), 103);
        }
    }
}

TEST(Find, OpensFromMainTheListTheIntroAndATextOwnedByThatDialog) {
    struct HostCase {
        const char* name;
        std::string script;  // in MAIN, up to FIND
        std::string back;    // from that dialog back to MAIN
        const char* owner;
    } cases[] = {
        {"MAIN by key", "key ctrl+f\n", "", "MAIN"},
        {"MAIN's window menu", "sysmenu 3856\n", "", "MAIN"},
        {"an article list", "press 201\nkey ctrl+f\n", "key escape\n", "CATEGORY"},
        {"an intro page", "press 202\nkey ctrl+f\n", "key escape\n", "INTRO"},
        {"a text dialog", "press 203\nkey ctrl+f\n", "key escape\n", "VIEWER"},
    };
    FindIssue issue;
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = issue.run(InMain(c.script + "key escape\n" + c.back));
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
        auto find = Dialogs(r, "FIND");
        ASSERT_EQ(find.size(), 1u);
        EXPECT_EQ(Str(find[0], "owner"), c.owner);
        EXPECT_EQ(Str(find[0], "caption"), "Find in this issue");
        EXPECT_EQ(Int(find[0], "focus"), 101);
        // 260 x 146 dialog units are 390 x 237 pixels, centred on 640 x 480.
        EXPECT_EQ(Int(find[0], "x"), 125);
        EXPECT_EQ(Int(find[0], "y"), 121);
        EXPECT_EQ(Str(ControlOf(find[0], 1), "text"), "&Find");
        EXPECT_EQ(Str(ControlOf(find[0], 103), "text"), "&Open");
        EXPECT_EQ(Str(ControlOf(find[0], 2), "text"), "&Cancel");
        ExpectInOrder(r.transcript.trail(),
                      {"dialog FIND", "enddialog FIND 0", "enddialog MAIN 0"});
    }
}

// FIND labels its words; Open is disabled while no match is listed; the
// last words typed are offered again, selected, when FIND opens.
TEST(Find, OpenWaitsForAMatchAndTheLastWordsComeBack) {
    FindIssue issue;
    RunResult r = issue.run(
        InMain("key ctrl+f\ntype zebra\nkey enter\nkey escape\n"     // no match
               "key ctrl+f\ntype treasure\nkey enter\nkey escape\n"  // the typing replaces "zebra"
               "key ctrl+f\nkey enter\nkey enter\nkey escape\nkey escape\n"));  // Enter: Find, Open
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto find = Dialogs(r, "FIND");
    ASSERT_EQ(find.size(), 3u);
    EXPECT_EQ(Str(ControlOf(find[0], -1), "text"), "Find &what:");
    for (const auto& dialog : find)
        EXPECT_FALSE(ControlOf(dialog, 103).value("enabled").toBool(true));
    EXPECT_EQ(Str(ControlOf(find[0], 101), "text"), "");
    EXPECT_EQ(Str(ControlOf(find[1], 101), "text"), "zebra");
    EXPECT_EQ(Str(ControlOf(find[2], 101), "text"), "treasure");
    // Open is enabled once by each search that listed a match, never by "zebra".
    auto enabled = r.transcript.all("enable");
    ASSERT_EQ(enabled.size(), 2u) << r.transcriptText;
    for (const auto& e : enabled) {
        EXPECT_EQ(Int(e, "id"), 103);
        EXPECT_TRUE(e.value("enabled").toBool());
    }
    // the third FIND's second Enter opened the match with the focus on the list
    EXPECT_EQ(Dialogs(r, "VIEWER").size(), 1u);
}

// The textsel events of the VIEWER, as [start, end) pairs.
std::vector<std::pair<int, int>> Selections(const RunResult& r) {
    std::vector<std::pair<int, int>> out;
    for (auto& e : r.transcript.all("textsel"))
        if (Str(e, "template") == "VIEWER" && Int(e, "id") == 101)
            out.emplace_back(Int(e, "start"), Int(e, "end"));
    return out;
}

TEST(Find, OpenShowsTheTextWithTheMatchSelectedAndF3GoesRound) {
    FindIssue issue;
    // Enter on the list opens; F3 twice (the second goes round), Shift+F3.
    RunResult r =
        issue.run(InMain("key ctrl+f\ntype dragon\nkey enter\nkey enter\n"
                         "key f3\nkey f3\nkey f3\nkey shift+f3\nkey escape\nkey escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto viewers = Dialogs(r, "VIEWER");
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(Str(viewers[0], "caption"), "Codes");
    EXPECT_EQ(Str(viewers[0], "owner"), "FIND");
    // "Level 1: DRAGON\r\nnothing\r\nLevel 2: dragon again\r\na dragon\r\n"
    const std::vector<std::pair<int, int>> want = {{9, 15}, {35, 41}, {51, 57}, {9, 15}, {51, 57}};
    EXPECT_EQ(Selections(r), want);
    // Going round, either way, beeps.
    ExpectInOrder(r.transcript.trail(),
                  {"dialog VIEWER", "beep 0", "beep 0", "enddialog VIEWER 0"});
    EXPECT_EQ(r.transcript.trail("beep").size(), 2u);
}

TEST(Find, OpensEachKindOfMatchAsItsCategoryWould) {
    FindIssue issue;
    // The second part opens at once; the picture goes to the paint program;
    // the intro page leads to its list; a double-click opens as Enter does.
    RunResult r = issue.run(InMain(
        "key ctrl+f\ntype treasure\nkey enter\npress 103\nkey escape\n"
        "key tab\nkey tab\ntype racing\nkey enter\ndblclick 102 0\n"
        "key shift+tab\nkey shift+tab\ntype gently\nkey enter\nkey enter\nkey enter\nkey escape\n"
        "key escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto viewers = Dialogs(r, "VIEWER");
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(Str(viewers[0], "caption"), "Castle");
    EXPECT_EQ(Str(ControlOf(viewers[0], 101), "text"), "Part two\r\n  The treasure lies below\r\n");
    EXPECT_TRUE(Dialogs(r, "SPLITINTWO").empty());
    ExpectInOrder(r.transcript.trail(), {"enddialog VIEWER 0", "exec PBRUSH RACE.PCX",
                                         "dialog INTRO", "enddialog INTRO 1", "dialog CATEGORY",
                                         "enddialog CATEGORY 0", "enddialog FIND 0"});
    auto intro = Dialogs(r, "INTRO");
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_EQ(Str(intro[0], "owner"), "FIND");
    EXPECT_EQ(Str(intro[0], "caption"), "Tips");
}

TEST(Find, CtrlFInATextThatFindOpenedOpensNoSecondFind) {
    FindIssue issue;
    // One FIND at a time: Ctrl+F in the text it opened does nothing, so the
    // two Escapes close the text and then FIND.
    RunResult r =
        issue.run(InMain("key ctrl+f\ntype dragon\nkey enter\nkey enter\n"
                         "key ctrl+f\nkey escape\nkey escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    EXPECT_EQ(r.transcript.trail("dialog "),
              (std::vector<std::string>{"dialog WELCOMEANDLAST", "dialog MAIN", "dialog FIND",
                                        "dialog VIEWER", "dialog WELCOMEANDLAST"}));
    ExpectInOrder(r.transcript.trail(),
                  {"enddialog VIEWER 0", "enddialog FIND 0", "enddialog MAIN 0"});
}

TEST(Find, F3DoesNothingBeforeAnySearch) {
    FindIssue issue;
    RunResult r = issue.run(InMain("press 203\nkey f3\nkey shift+f3\nkey escape\n"));
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    EXPECT_TRUE(r.transcript.all("textsel").empty());
    EXPECT_TRUE(r.transcript.trail("beep").empty());
}

}  // namespace
