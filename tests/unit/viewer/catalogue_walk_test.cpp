// The catalogue walk as its observers see it: what each line is, at which
// line number, for a catalogue with every kind of event the check reports on.
#include "viewer/issue/catalogue_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "tests/support/temp_issue.h"

namespace {

// The return after the switch serves a value outside the enumeration. Without a default label, a
// compiler can warn when a role is added but not handled.
const char* RoleName(FileRole role) {
    switch (role) {
        case FileRole::CategoryFile:
            return "category file";
        case FileRole::FirstPart:
            return "first part";
        case FileRole::SecondPart:
            return "second part";
        case FileRole::NoSecondPart:
            return "no second part";
    }
    return "?";
}

// Every call as "LINE what text".
class Recorder : public CatalogueObserver {
  public:
    // Filled in the order of the calls, so comparing the whole vector also checks the order of
    // events and that nothing extra was told.
    std::vector<std::string> seen;

    void OnTitle(int line, std::string_view t) override { add(line, "title", t); }
    void OnCategory(int line, int k, std::string_view t) override {
        add(line, "category " + std::to_string(k), t);
    }
    void OnDroppedCategory(int line, int k, std::string_view t) override {
        add(line, "dropped category " + std::to_string(k), t);
    }
    void OnKind(int line, std::string_view t, CategoryKind kind) override {
        add(line, "kind " + std::to_string(static_cast<int>(kind)), t);
    }
    void OnArticle(int line, int a, std::string_view t) override {
        add(line, "article " + std::to_string(a), t);
    }
    // add puts a blank before the text even when the text is empty, so the expected strings for
    // such events end in a blank.
    void OnDroppedArticles(int line) override { add(line, "dropped articles", ""); }
    void OnFile(int line, FileRole role, std::string_view name) override {
        add(line, RoleName(role), name);
    }
    void OnDroppedLine(int line, std::string_view t) override { add(line, "dropped line", t); }
    // The call brings no line number, so 0 is recorded.
    void OnMissingEnd() override { add(0, "missing end", ""); }
    // Takes the pending error as the text of the event; Walk expects none to be left once the walk
    // is over.
    void OnReadFailed(int line) override {
        add(line, "read failed", std::to_string(io::TakeResult()));
    }

  private:
    void add(int line, const std::string& what, std::string_view text) {
        seen.push_back(std::to_string(line) + " " + what + " " + std::string(text));
    }
};

std::vector<std::string> Walk(const TempIssue& dir) {
    ScopedCwd cwd(dir.path());
    Recorder r;
    WalkCatalogue(r);
    EXPECT_EQ(io::Pending(), 0);
    return r.seen;
}

TEST(CatalogueWalk, TellsEachLineWithItsNumberAndRole) {
    TempIssue dir;
    dir.writeLines(
        "GLIMMORA.CFG",
        {"The issue", "",        "not a category", "_01Tips", "$intro ", "TIPS.TXT", "ignored",
         "*",         "One",     "ONE.TXT",        "NUL",     "*",       "Two",      "TWO.TXT",
         "TWO2.TXT",  "_02Lost", "$PCX",           "",        "ignored", ""});
    EXPECT_EQ(Walk(dir),
              (std::vector<std::string>{
                  "1 title The issue", "4 category 1 Tips", "5 kind 0 $intro ",
                  "6 category file TIPS.TXT", "9 article 1 One", "10 first part ONE.TXT",
                  "11 no second part NUL", "13 article 2 Two", "14 first part TWO.TXT",
                  "15 second part TWO2.TXT", "16 dropped line _02Lost", "0 missing end "}));
}

TEST(CatalogueWalk, TellsWhatTheTableHasNoRoomFor) {
    TempIssue dir;
    std::vector<std::string> lines{"T"};
    for (int k = 1; k <= kCategoryCount + 1; ++k) {
        lines.insert(lines.end(), {"", "_00C" + std::to_string(k), "$NOINTRO", "", ""});
        int articles = k == 1 ? kMaxArticles + 2 : 0;
        for (int a = 1; a <= articles; ++a) lines.insert(lines.end(), {"*", "A", "A.TXT", "NUL"});
    }
    lines.push_back("");
    lines.push_back("$$END$$");
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    dir.write("GLIMMORA.CFG", text);

    std::vector<std::string> seen = Walk(dir);
    // Keeps the events at the limits. The blanks around 60 and 61 let them match an article number
    // but not the line number that starts an entry. Two articles are too many, yet a single
    // "dropped articles" is expected. The literals 60, 61, 12 and 13 must follow kMaxArticles and
    // kCategoryCount if those change.
    std::vector<std::string> dropped;
    for (const std::string& s : seen)
        if (s.find("dropped") != std::string::npos || s.find(" 60 ") != std::string::npos ||
            s.find(" 61 ") != std::string::npos)
            dropped.push_back(s);
    // The 61st article's "*" is line 3 + 4 + 60 * 4 = 247.
    const int firstDropped = 7 + kMaxArticles * 4;
    // Behind the two surplus articles (2 * 4 lines) stand 12 more categories of 5 lines; - 5 + 1
    // goes back to the second line of the last one: 247 + 8 + 60 - 5 + 1 = 311.
    const int lastCategory = firstDropped + 2 * 4 + 12 * 5 - 5 + 1;
    EXPECT_EQ(dropped, (std::vector<std::string>{
                           std::to_string(firstDropped - 3) + " article 60 A",
                           std::to_string(firstDropped) + " dropped articles ",
                           std::to_string(lastCategory) + " dropped category 13 C13"}));
}

// A folder with the catalogue's name exists but cannot be read as a file. The list holds this one
// event, so neither a title nor a missing end may be told besides the failure.
TEST(CatalogueWalk, AFileThatCannotBeReadIsToldAtLineZero) {
    TempIssue dir;
    std::filesystem::create_directory(dir.file("GLIMMORA.CFG"));
    EXPECT_EQ(Walk(dir), (std::vector<std::string>{"0 read failed 5"}));
}

}  // namespace
