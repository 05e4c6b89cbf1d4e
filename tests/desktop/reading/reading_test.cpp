// Reading one article of the sample issue on the desktop with real clicks: the
// reader runs in a child process (this program with --walk) with the desktop
// driver on the offscreen platform; the walk notes what each window showed,
// the test checks those notes and the transcript.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "reading_walk.h"
#include "tests/desktop/walk_notes/walk_notes.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace {

using Lines = std::vector<std::string>;

Lines Split(const std::string& text, const std::string& end) {
    Lines lines;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        lines.push_back(text.substr(at, next - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

// The lines of an issue text file as UTF-8: CR LF line ends, the data ends at
// a character 26.
Lines FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    bytes = bytes.substr(0, bytes.find('\x1a'));
    return Split(cp1252::ToUtf8(bytes), "\r\n");
}

// The lines of a text as the text box shows them: without their leading
// tildes and grave accents.
Lines WithoutLeadingMarks(Lines lines) {
    for (std::string& line : lines) line.erase(0, line.find_first_not_of("~`"));
    return lines;
}

Lines Strings(const QJsonValue& v) {
    Lines out;
    for (const auto& item : v.toArray()) out.push_back(item.toString().toStdString());
    return out;
}

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Lines ShownLines(const QJsonObject& o) {
    return Split(Str(o, "text"), "\n");
}

std::vector<std::string> DialogTrail(const Transcript& t) {
    std::vector<std::string> out;
    for (const auto& line : t.trail())
        if (line.rfind("dialog ", 0) == 0 || line.rfind("enddialog ", 0) == 0 ||
            line.rfind("exit", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ReadingOnTheDesktop, ReadsAnArticleFromTheMainMenuWithClicks) {
    TempIssue issue;
    issue.copySampleIssue();
    TempIssue work;
    std::string notes = work.file("observations.jsonl");

    auto [r, seen] =
        RunDesktopWalk("desktop_reading_tests", "--walk", issue.path(), notes, {SCREENSHOT_DIR});
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText;

    // Each window in turn is the active one, where the keyboard goes: also
    // the owner again once the dialog over it has ended.
    for (const auto& [step, o] : seen) {
        EXPECT_TRUE(o.value("active").toBool())
            << step << ": the " << Str(o, "template") << " window is not the active window";
    }

    // The welcome text, its Ok button with the focus.
    const QJsonObject& welcome = seen["welcome"];
    EXPECT_EQ(Str(welcome, "title"), "Welcome to this issue...");
    EXPECT_EQ(Str(welcome, "focus"), "&Ok");
    EXPECT_EQ(ShownLines(welcome), WithoutLeadingMarks(FileLines(issue.file("INTRO.TXT"))));
    EXPECT_GT(welcome.value("ink").toInt(), 0) << "the welcome text is not drawn";

    // MAIN: the issue's title, the focus on Solutions.
    const QJsonObject& menu = seen["main-articles"];
    EXPECT_EQ(Str(menu, "title"), FileLines(issue.file("GLIMMORA.CFG")).at(0));
    EXPECT_EQ(Str(menu, "focus"), "Solutions");
    EXPECT_EQ(Str(seen["main-solutions"], "title"), Str(menu, "title"));

    // The intro page of Articles: its first ten lines, none after them.
    const QJsonObject& intro = seen["intro"];
    EXPECT_EQ(Str(intro, "title"), "Articles");
    Lines introLines = FileLines(issue.file("ARTICLES.TXT"));
    ASSERT_FALSE(introLines.empty());
    Lines labels = Strings(intro.value("labels"));
    for (std::size_t i = 0; i < introLines.size(); ++i) {
        if (introLines[i].empty()) continue;
        EXPECT_EQ(Contains(labels, introLines[i]), i < 10) << introLines[i];
    }

    // The article list of Solutions, in catalogue order, the first selected.
    const QJsonObject& list = seen["category"];
    EXPECT_EQ(Str(list, "title"), "Solutions");
    EXPECT_EQ(Strings(list.value("items")),
              Lines({"Sunken Citadel walkthrough", "Orbital Courier level codes"}));
    EXPECT_EQ(list.value("row").toInt(), 0);

    // The article: its title, every line of the file, drawn.
    const QJsonObject& article = seen["viewer"];
    EXPECT_EQ(Str(article, "title"), "Orbital Courier level codes");
    EXPECT_EQ(ShownLines(article), FileLines(issue.file("CODES.TXT")));
    EXPECT_GT(article.value("ink").toInt(), 0) << "the article's text is not drawn";

    // Back in the list, the double-clicked article is the selected one.
    EXPECT_EQ(seen["category-again"].value("row").toInt(), 1);

    const QJsonObject& farewell = seen["farewell"];
    EXPECT_EQ(Str(farewell, "title"), "Last words...");
    EXPECT_EQ(ShownLines(farewell), WithoutLeadingMarks(FileLines(issue.file("EXIT.TXT"))));

    // The reader's own account of the same run.
    EXPECT_EQ(DialogTrail(r.transcript),
              (std::vector<std::string>{
                  "dialog WELCOMEANDLAST", "enddialog WELCOMEANDLAST 0", "dialog MAIN",
                  "dialog INTRO", "enddialog INTRO 2", "dialog CATEGORY", "dialog VIEWER",
                  "enddialog VIEWER 0", "enddialog CATEGORY 0", "enddialog MAIN 0",
                  "dialog WELCOMEANDLAST", "enddialog WELCOMEANDLAST 0", "exit 0"}))
        << r.transcriptText;
    for (const auto& d : r.transcript.all("dialog")) {
        if (Str(d, "template") == "VIEWER") {
            EXPECT_EQ(Str(d, "owner"), "CATEGORY");
        }
    }
    EXPECT_TRUE(r.transcript.all("messagebox").empty()) << r.transcriptText;
    EXPECT_TRUE(r.transcript.all("beep").empty()) << r.transcriptText;
}

// The whole sample issue with real key events alone: every category in turn,
// the last article of a list printed, the second part of a two-part article,
// and the way out.
TEST(ReadingOnTheDesktop, ReadsEveryCategoryWithTheKeyboardAlone) {
    TempIssue issue;
    issue.copySampleIssue();
    TempIssue work;
    std::string notes = work.file("observations.jsonl");
    std::ofstream(work.file("printer.ini")) << "[windows]\ndevice=Recorder,RECORD,LPT1:\n";

    auto [r, seen] = RunDesktopWalk("desktop_reading_tests", "--walk-keys", issue.path(), notes, {},
                                    {{"GLIMMORA_PROFILE", work.file("printer.ini")}});
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText;
    for (const auto& [step, o] : seen) {
        EXPECT_TRUE(o.value("active").toBool())
            << step << ": the " << Str(o, "template") << " window is not the active window";
    }

    EXPECT_EQ(Str(seen["viewer"], "title"), "Orbital Courier level codes");
    EXPECT_EQ(ShownLines(seen["viewer"]), FileLines(issue.file("CODES.TXT")));
    EXPECT_EQ(Str(seen["print-question"], "title"), "Glimmora");
    EXPECT_EQ(Str(seen["print-question"], "text"), "Output to printer?");
    EXPECT_EQ(Str(seen["second-part"], "title"), "Sunken Citadel walkthrough");
    EXPECT_EQ(ShownLines(seen["second-part"]),
              WithoutLeadingMarks(FileLines(issue.file("CASTLE2.TXT"))));
    EXPECT_EQ(Str(seen["article-w"], "title"), "Why the best games fit one disk");
    // Back in the list after the print, the last article is still the selected one.
    EXPECT_EQ(seen["category-again"].value("row").toInt(), 1);

    std::vector<std::string> fromMain;
    for (const auto& d : r.transcript.all("dialog"))
        if (Str(d, "owner") == "MAIN") fromMain.push_back(Str(d, "caption"));
    EXPECT_EQ(fromMain, (std::vector<std::string>{
                            "Solutions", "Articles", "Articles", "Advertisments", "Cheats",
                            "Hints, Tips and Suggestions", "Adventure Hints", "Adventure Hints",
                            "Charts", "Edits", "Cries for help", "Reviews", "Screen Shots",
                            "Index, back issues, trainers"}));
    Lines trail = r.transcript.trail();
    for (const char* line : {"answer IDYES", "exec PBRUSH SPACE.PCX", "exit 0"})
        EXPECT_TRUE(Contains(trail, line)) << line << "\n" << r.transcriptText;
    bool printed = false;
    for (const auto& e : r.transcript.all("print")) printed |= Str(e, "op") == "ENDDOC";
    EXPECT_TRUE(printed) << r.transcriptText;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--walk") == 0)
        reading::RunWalk(argv[2], argc >= 4 ? argv[3] : "");
    if (argc >= 3 && std::strcmp(argv[1], "--walk-keys") == 0) reading::RunWalk(argv[2], "", true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
