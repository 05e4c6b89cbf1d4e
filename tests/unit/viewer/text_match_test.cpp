// Finding typed words in the texts the reader shows: the line rule of a
// match, case without regard to Windows-1252 letters, the next and previous
// match from a selection, and the search over a file's bytes, which must find
// exactly what a search of the loaded text box text finds.
#include "viewer/text_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_issue.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/text_dialog.h"

namespace {

struct LineCase {
    const char* line;
    const char* typed;
    bool holds;
    std::size_t start, end;  // the span, when it holds
};

TEST(TextMatch, ALineHoldsEveryWordInAnyOrderWithoutRegardToCase) {
    const LineCase cases[] = {
        {"Level codes for Orbital Courier", "codes level", true, 0, 11},
        {"Level codes for Orbital Courier", "ORBITAL", true, 16, 23},
        {"Level codes for Orbital Courier", "  courier   for ", true, 12, 31},
        {"Level codes for Orbital Courier", "codes racing", false, 0, 0},
        {"Level codes", "", false, 0, 0},
        {"Level codes", "   ", false, 0, 0},
        // the letters of Windows-1252 beyond ASCII: É \xC9 é \xE9, Š \x8A š \x9A, Ÿ \x9F ÿ \xFF
        {"\xC9"
         "COLE de magie",
         "\xE9"
         "cole",
         true, 0, 5},
        {"\x8A"
         "arka",
         "\x9A"
         "ARKA",
         true, 0, 5},
        {"\x9F", "\xFF", true, 0, 1},
        // × \xD7 and ÷ \xF7 are no pair of letters; ß \xDF has no capital
        {"2 \xD7 3", "\xF7", false, 0, 0},
        {"STRASSE",
         "stra\xDF"
         "e",
         false, 0, 0},
        {"a word", "wordy", false, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.typed);
        std::size_t a = 99, b = 99;
        EXPECT_EQ(LineHoldsWords(c.line, SplitWords(c.typed), a, b), c.holds);
        if (c.holds) {
            EXPECT_EQ(a, c.start);
            EXPECT_EQ(b, c.end);
        }
    }
}

// Lines 0..4 of a text box; the word is on lines 1, 3 and 4.
const std::string kBox = "none here\r\nmole one\r\nnothing\r\nMOLE two\r\nthree mole\r\n";
constexpr std::size_t kLine1 = 11, kLine3 = 30, kLine4 = 40;

struct NextCase {
    const char* name;
    std::size_t selStart, selEnd;
    bool backwards;
    std::size_t found;  // start of the matching line
    bool wrapped;
};

TEST(TextMatch, NextAndPreviousMatchGoOnFromTheSelectionAndRound) {
    const NextCase cases[] = {
        {"caret at the start: the first match", 0, 0, false, kLine1, false},
        {"caret inside a matching line: that line", kLine1 + 2, kLine1 + 2, false, kLine1, false},
        {"from the first match: the second", kLine1, kLine1 + 4, false, kLine3, false},
        {"from the last: round to the first", kLine4 + 6, kLine4 + 10, false, kLine1, true},
        {"back from the second: the first", kLine3, kLine3 + 4, true, kLine1, false},
        {"back from the first: round to the last", kLine1, kLine1 + 4, true, kLine4, true},
    };
    const auto words = SplitWords("mole");
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextMatch m;
        bool wrapped = false;
        ASSERT_TRUE(FindNextMatch(kBox, words, c.selStart, c.selEnd, c.backwards, m, wrapped));
        EXPECT_EQ(m.lineStart, c.found);
        EXPECT_EQ(wrapped, c.wrapped);
        EXPECT_EQ(kBox.substr(m.spanStart, m.spanEnd - m.spanStart).size(), 4u);
    }
    TextMatch m;
    bool wrapped = false;
    EXPECT_FALSE(FindNextMatch(kBox, SplitWords("badger"), 0, 0, false, m, wrapped));
    // The only match, selected: F3 comes round to it again.
    const std::string one = "a\r\nmole\r\n";
    ASSERT_TRUE(FindNextMatch(one, words, 3, 7, false, m, wrapped));
    EXPECT_EQ(m.spanStart, 3u);
    EXPECT_TRUE(wrapped);
}

// The search over a file's bytes tries many places at once: a word is found
// at every place of a long line, in either case, and a near miss nowhere.
// The words around a match that a list item shows: cut at blanks, with
// "..." where the line goes on, never more than the room.
TEST(TextMatch, AnExcerptShowsTheWordsAroundTheMatch) {
    struct Case {
        const char* name;
        std::string line;
        const char* words;
        std::size_t room;
        std::string shown;
    } cases[] = {
        {"a line that fits is whole", "The castle gate", "gate", 20, "The castle gate"},
        {"a match at the start: cut at the end only",
         "Level codes for Orbital Courier, all twelve stages", "level", 24, "Level codes for..."},
        {"a match at the end: cut at the start only",
         "All the codes of the game are listed here, with the last level", "level", 24,
         "...with the last level"},
        {"a match in the middle: cut on both sides",
         "Lots of words come first and then the treasure lies below the stairs of the keep",
         "treasure", 30, "...the treasure lies below..."},
        {"words in any order span the match", "one two three four five six seven eight nine",
         "six four", 24, "...four five six..."},
        {"a match longer than the room starts at the match",
         "xx supercalifragilisticexpialidocious yy", "supercalifragilisticexpialidocious", 20,
         "...supercalifragi..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t start = 0, end = 0;
        ASSERT_TRUE(LineHoldsWords(c.line, SplitWords(c.words), start, end));
        std::string shown = MatchExcerpt(c.line, start, end, c.room);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.room);
    }
}

TEST(TextMatch, FindsAWordAtEveryPlaceOfALongLine) {
    const ShownTextRules rules{255, kArticleBufferSize - 1};
    for (const char* word : {"QuEtZaL", "\xC9t\xE9", "x"}) {
        const auto words = SplitWords(word);
        for (std::size_t at = 0; at < 60; ++at) {
            SCOPED_TRACE(std::string(word) + " at " + std::to_string(at));
            std::string line = std::string(at, '.') + word + std::string(70 - at, '.');
            std::string shown;
            ASSERT_TRUE(FindInFileData(line + "\r\n", words, rules, shown));
            EXPECT_EQ(shown, line);
            std::string miss = line;
            miss[at + std::strlen(word) - 1] = '.';
            EXPECT_FALSE(FindInFileData(miss + "\r\n", words, rules, shown));
        }
    }
}

struct FileCase {
    const char* name;
    std::string bytes;
    const char* typed;
    bool found;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class FileSearch : public ::testing::TestWithParam<FileCase> {
  protected:
    ReaderBlocks blocks;
};

// The search over the file's bytes finds the same line as a search of the
// text that the text box gets from the reader's own loader.
TEST_P(FileSearch, FindsWhatTheLoadedTextShows) {
    const FileCase& c = GetParam();
    TempIssue dir;
    dir.write("ART.TXT", c.bytes);
    ScopedCwd cwd(dir.path());
    ASSERT_EQ(ReadArticleText("ART.TXT"), ArticleRead::Loaded);
    const std::string box(ArticleBuffer);
    const auto words = SplitWords(c.typed);

    TextMatch m;
    bool inBox = FindInShownText(box, words, 0, false, m);
    std::string data = c.bytes;
    if (auto end = data.find('\x1a'); end != std::string::npos) data.resize(end);
    std::string line;
    bool inFile = FindInFileData(data, words, ShownTextRules{255, kArticleBufferSize - 1}, line);
    ASSERT_EQ(inFile, inBox);
    EXPECT_EQ(inBox, c.found);
    if (inBox) {
        EXPECT_EQ(line, box.substr(m.lineStart, m.lineEnd - m.lineStart));
    }
}

std::string LoneCrLines(std::size_t count) {
    std::string t;
    for (std::size_t i = 0; i < count; ++i) t += "x\r";
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FileSearch,
    ::testing::Values(
        FileCase{"plain", "one\r\ntwo words here\r\n", "words two", true},
        FileCase{"second occurrence on a later line", "mole x\r\nmole y\r\n", "mole y", true},
        FileCase{"words on two lines never match", "the mole\r\npatrol\r\n", "mole patrol", false},
        FileCase{"a lone line feed stays inside the line", "the mole\npatrol\r\n", "mole patrol",
                 true},
        FileCase{"a lone carriage return ends the line", "the mole\rpatrol\r\n", "mole patrol",
                 false},
        FileCase{"leading tildes go", "~~`mole\r\n", "mole", true},
        FileCase{"a word that needs the leading tilde", "~mole\r\n", "~mole", false},
        FileCase{"a tilde inside the line stays", "a ~mole\r\n", "~mole", true},
        FileCase{"past the 255th character nothing shows",
                 std::string(250, 'a') + " mole patrol\r\n", "mole patrol", false},
        FileCase{"the 255th character is shown", std::string(251, 'a') + "mole\r\n", "mole", true},
        FileCase{"a zero byte shows as a blank", std::string("mole\0patrol\r\n", 13), "patrol",
                 true},
        FileCase{"character 26 ends the data", "one\r\n\x1amole\r\n", "mole", false},
        FileCase{"no line end at the end", "one\r\nlast mole", "mole", true},
        FileCase{"case of accented letters", "CAF\xC9 au lait\r\n", "caf\xE9", true},
        // Lone carriage returns make the text longer than its file; the text
        // box holds every file the loader takes whole, so its last line shows.
        FileCase{"the last line of a file of lone carriage returns is shown",
                 LoneCrLines(13334) + "mole\r", "mole", true},
        FileCase{"the last line of the largest such file is shown", LoneCrLines(19999) + "m\r", "m",
                 true}));

}  // namespace
