// The search of a whole issue: what is looked through and in which order, and
// for every article file (some read in two parts, some ended early by a
// character 26, one too large) the same first matching line as a search of
// the text that the reader's loader builds from it.
#include "viewer/issue_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_issue.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/text_dialog.h"
#include "viewer/text_match.h"

namespace {

// Filler lines of CR LF up to exactly 'size' bytes.
std::string Filler(std::size_t size) {
    std::string text;
    while (text.size() + 40 < size) text += std::string(38, 'f') + "\r\n";
    text += std::string(size - text.size() - 2, 'g') + "\r\n";
    return text;
}

const std::map<std::string, std::string> kFiles = {
    {"EARLY.TXT", "the mole patrol\r\n" + Filler(20000)},
    // A line from byte 8150 to 8250 holds the words past byte 8192.
    {"ACROSS.TXT", Filler(8150) + std::string(70, 'a') + " mole patrol " + std::string(15, 'a') +
                       "\r\n" + Filler(5000)},
    // A CR at byte 8191, its LF at 8192, then the line with the words.
    {"SPLITEND.TXT", Filler(8191) + "\r\nmole patrol\r\n" + Filler(3000)},
    {"LATE.TXT", Filler(30000) + "and the mole patrol\r\n"},
    {"ENDFIRST.TXT", Filler(100) + "\x1a" + Filler(9000) + "mole patrol\r\n"},
    {"ENDLATER.TXT", Filler(9000) + "\x1a" + "mole patrol\r\n" + Filler(100)},
    {"ENDAFTER.TXT",
     Filler(8000) + "mole patrol " + std::string(500, 'x') + "\r\n\x1a" + Filler(50)},
    {"MARKS.TXT", Filler(9000) + "~~`mole patrol\r\n"},
    {"TOOLARGE.TXT", "mole patrol\r\n" + Filler(40001 - 13)},
};

class IssueSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string cfg = "Search issue\r\n\r\n_01Texts\r\n$NOINTRO\r\nTEXTS.TXT\r\n\r\n";
        for (const auto& [name, bytes] : kFiles) {
            dir_.write(name, bytes);
            cfg += "*\r\n" + name.substr(0, name.find('.')) + "\r\n" + name + "\r\nNUL\r\n";
        }
        cfg +=
            "\r\n_02Pictures\r\n$PCX\r\nPICS.TXT\r\n\r\n*\r\nThe mole patrol map\r\nMAP.PCX\r\n"
            "NUL\r\n\r\n_03Page\r\n$SHOWONLY\r\nPAGE.TXT\r\n\r\n$$END$$\r\n";
        dir_.write("GLIMMORA.CFG", cfg);
        dir_.write("MAP.PCX", "pcx");
        dir_.write("PAGE.TXT", "Patrol of the mole\r\n");
        dir_.write("INTRO.TXT", "welcome\r\n");
        dir_.write("NEXT.TXT", "next\r\n");
        dir_.write("EXIT.TXT", "MOLE PATROL, farewell\r\n");
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
        ReadCatalogue();
    }
    void TearDown() override { cwd_.reset(); }

    TempIssue dir_;
    std::unique_ptr<ScopedCwd> cwd_;
    ReaderBlocks blocks_;
};

TEST_F(IssueSearch, FindsInEachTextWhatItsLoadedTextShows) {
    const auto words = SplitWords("patrol MOLE");
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : kFiles) {
        if (ReadArticleText(name) != ArticleRead::Loaded) continue;
        std::string box(ArticleBuffer);
        TextMatch m;
        if (FindInShownText(box, words, 0, false, m))
            expected[name] = box.substr(m.lineStart, m.lineEnd - m.lineStart);
    }
    std::map<std::string, std::string> found;
    std::vector<std::string> labels;
    for (const FoundText& f : SearchIssue(words)) {
        labels.push_back(f.text.label);
        if (f.text.kind == FoundKind::Article) found[f.text.file] = f.line;
    }
    EXPECT_EQ(found, expected);
    // The loader's own answers, so that the comparison above cannot pass empty.
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(
        found.count("ENDFIRST.TXT") + found.count("ENDLATER.TXT") + found.count("TOOLARGE.TXT"),
        0u);
    // Catalogue order (the files stand in name order in the catalogue), the
    // picture by its title, the show-only text, the farewell last.
    EXPECT_EQ(labels,
              (std::vector<std::string>{
                  "Texts: ACROSS", "Texts: EARLY", "Texts: ENDAFTER", "Texts: LATE", "Texts: MARKS",
                  "Texts: SPLITEND", "Pictures: The mole patrol map", "Page", kFarewellCaption}));
}

TEST_F(IssueSearch, NoWordsFindNothing) {
    EXPECT_TRUE(SearchIssue(SplitWords("  ")).empty());
}

}  // namespace
