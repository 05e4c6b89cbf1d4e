// Loading an article's file into the text that the text box shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io_error.h"
#include "tests/support/temp_issue.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/text_dialog.h"

namespace {

// text is compared only when result is Loaded, so the refused case leaves it empty. bytes is a
// std::string because some cases hold zero bytes.
struct ArticleCase {
    const char* name;
    std::string bytes;
    ArticleRead result;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArticleCase. Failures then print the case name instead of the struct's raw bytes.
void PrintTo(const ArticleCase& c, std::ostream* os) {
    *os << c.name;
}

// The last line gets CR LF too, since the loader closes an unfinished last line: "one\r\ntwo" is
// expected as Lines({"one", "two"}).
std::string Lines(std::initializer_list<std::string> lines) {
    std::string t;
    for (auto& l : lines) t += l + "\r\n";
    return t;
}

class ArticleText : public ::testing::TestWithParam<ArticleCase> {
  protected:
    // Fills the buffer to its last byte with no terminator in it, so a load that failed to write
    // one, even for an empty file, would show. blocks is a member and therefore already built when
    // this runs.
    void SetUp() override {
        std::memset(ArticleBuffer, 'J', kArticleBufferSize);  // what an earlier use left behind
    }
    ReaderBlocks blocks;
};

TEST_P(ArticleText, BuildsTheTextBoxText) {
    const ArticleCase& c = GetParam();
    TempIssue dir;
    dir.write("ART.TXT", c.bytes);
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(ReadArticleText("ART.TXT"), c.result);
    EXPECT_EQ(io::Pending(), 0);
    if (c.result == ArticleRead::Loaded) {
        // Comes before the comparison because it shows that the terminator lies inside the buffer.
        // The largest case makes 39999 * 2 + 3 = 80001 characters, so the buffer needs at least
        // 80002 bytes.
        ASSERT_LT(std::strlen(ArticleBuffer), kArticleBufferSize);
        EXPECT_EQ(std::string(ArticleBuffer), c.text);
    }
}

std::string EmptyLines(int count) {
    std::string t;
    for (int i = 0; i < count; ++i) t += "\r\n";
    return t;
}

// 39998 letters plus CR LF make exactly 40000 bytes, which still load; one byte more gives
// TooLarge.
const std::string k40000 = std::string(39998, 'a') + "\r\n";
const std::string k255(255, 'x');

// The cases with zero bytes pass the length 11, because a std::string made from the literal alone
// would stop at the first zero. Case names become part of test names, so they must be unique and
// hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArticleText,
    ::testing::Values(
        ArticleCase{"Exactly40000Bytes", k40000, ArticleRead::Loaded,
                    std::string(255, 'a') + "\r\n"},
        ArticleCase{"40001BytesRefused", k40000 + "b", ArticleRead::TooLarge, ""},
        ArticleCase{"ZeroBytes", "", ArticleRead::Loaded, ""},
        ArticleCase{
            "LeadingMarksGo",
            Lines({"~one", "~~~two", "`three", "~`~``four", "~~~", "x~y`z", " ~kept", "`~ a"}),
            ArticleRead::Loaded,
            Lines({"one", "two", "three", "four", "", "x~y`z", " ~kept", " a"})},
        ArticleCase{"Line255AndLine300", k255 + "\r\n" + std::string(300, 'y') + "\r\nend",
                    ArticleRead::Loaded, Lines({k255, std::string(255, 'y'), "end"})},
        ArticleCase{"LastLineWithoutEnd", "one\r\ntwo", ArticleRead::Loaded, Lines({"one", "two"})},
        ArticleCase{"SingleLineWithoutEnd", "only", ArticleRead::Loaded, Lines({"only"})},
        ArticleCase{"LoneCarriageReturns", "a\rb\r", ArticleRead::Loaded, Lines({"a", "b"})},
        ArticleCase{"LoneLineFeedsStayInTheLine", "a\nb\r\n", ArticleRead::Loaded, Lines({"a\nb"})},
        ArticleCase{"Char26EndsTheText",
                    "a\r\nb\x1a"
                    "c\r\n",
                    ArticleRead::Loaded, Lines({"a", "b"})},
        ArticleCase{"ZeroByteShowsAsBlank", std::string("a\0b\r\nnext\r\n", 11),
                    ArticleRead::Loaded, Lines({"a b", "next"})},
        ArticleCase{"EveryZeroByteShowsAsBlank", std::string("\0\0x\0\r\n~\0\r\n\0", 11),
                    ArticleRead::Loaded, Lines({"  x ", " ", " "})},
        // Each lone carriage return becomes a whole line end, so a text can
        // grow to twice its file: it is still shown whole.
        ArticleCase{"LoneCarriageReturnsAreShownWhole", std::string(40000, '\r'),
                    ArticleRead::Loaded, EmptyLines(40000)},
        ArticleCase{"LargestTextAFileCanMake", std::string(39999, '\r') + "x", ArticleRead::Loaded,
                    EmptyLines(39999) + "x\r\n"}),
    [](const auto& info) { return info.param.name; });

// An empty name counts as missing as well, and neither call may leave an I/O error pending for
// later code.
TEST(ArticleTextMissing, MissingFileAndEmptyNameGiveNothing) {
    TempIssue dir;
    ScopedCwd cwd(dir.path());
    EXPECT_EQ(ReadArticleText("MISSING.TXT"), ArticleRead::Missing);
    EXPECT_EQ(ReadArticleText(""), ArticleRead::Missing);
    EXPECT_EQ(io::Pending(), 0);
}

}  // namespace
