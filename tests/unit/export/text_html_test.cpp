// The reader's Windows-1252 texts as page text: the text box's line breaks,
// the characters the dialogs show as blocks, escaping, and the '&' of static
// texts and button captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_text.h"

namespace {

// One row of a conversion table: Windows-1252 bytes in, the expected UTF-8 page text out. Both are
// std::string, so a row can hold a zero byte when it is built with an explicit length.
struct Case {
    const char* name;
    std::string in;
    std::string out;
};

// The full block U+2588 in UTF-8, three bytes for one replaced input byte.
const std::string kBlock = "\xE2\x96\x88";

// Only the pair CR LF makes a line feed. In "a\r\r\n" the first CR is not followed directly by LF,
// so it becomes a block, and the second CR forms the pair. A zero byte is a block here and does
// not end the text.
TEST(TextBoxHtml, ShowsTheTextBoxLinesAndCharacters) {
    const Case cases[] = {
        {"line ends", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"lone CR and LF are blocks", "a\rb\nc\r\n", "a" + kBlock + "b" + kBlock + "c\n"},
        {"CR CR LF", "a\r\r\n", "a" + kBlock + "\n"},
        {"tab stays", "a\tb\r\n", "a\tb\n"},
        {"other controls", std::string("a\x01\x1b\x7f", 4), "a" + kBlock + kBlock + kBlock},
        {"undefined codes", "\x81\x8D\x8F\x90\x9D", kBlock + kBlock + kBlock + kBlock + kBlock},
        {"Windows-1252 letters", "\xE9\xC9 \x80 \x93q\x94",
         "\xC3\xA9\xC3\x89 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"escaped", "<b> & \"x\" 'y'", "&lt;b&gt; &amp; &quot;x&quot; 'y'"},
        {"a zero byte is kept as the loader left it", std::string("a\0b", 3), "a" + kBlock + "b"},
        {"empty", "", ""},
        {"a lone CR at the end", "a\r", "a" + kBlock},
        {"a line end first, an escape last", "\r\nx&", "\nx&amp;"},
        {"pairs in a row, a lone CR last", "\r\n\r\na\r\n\r", "\n\na\n" + kBlock},
        {"CR LF LF", "\r\n\n", "\n" + kBlock},
    };
    for (const Case& c : cases) EXPECT_EQ(site::TextBoxHtml(c.in), c.out) << c.name;
    // A long text of every byte, pairs and lone ends among them, is its parts
    // one after the other.
    std::vector<std::string> parts;
    // The round shifts which bytes a pair follows, as (c + round) % 9 hits other values of c.
    // Bytes go up from 0 to 255, so a CR part is followed by 14 or by a pair, never by a lone LF.
    // Otherwise two parts would join into one line end and the joined text would differ from its
    // pieces.
    for (int round = 0; round < 40; ++round)
        for (int c = 0; c < 256; ++c) {
            parts.push_back(std::string(1, char(c)));
            if ((c + round) % 9 == 0) parts.push_back("\r\n");
        }
    std::string text, pieces;
    for (const std::string& part : parts) {
        text += part;
        pieces += site::TextBoxHtml(part);
    }
    EXPECT_EQ(site::TextBoxHtml(text), pieces);
    // Appended to what is there.
    std::string out = "<pre>";
    // The "<pre>" already there has to stay as markup: only the added bytes are converted and
    // escaped.
    site::AppendTextBoxHtml(out, "\x93q\x94\r\n");
    EXPECT_EQ(out, "<pre>\xE2\x80\x9Cq\xE2\x80\x9D\n");
}

// Unlike the text box, a label ends at the first zero byte, and its '&' is an ordinary character
// that gets escaped.
TEST(LabelHtml, CutsAtAZeroByteAndEscapes) {
    const Case cases[] = {
        {"plain", "Cheats & tips", "Cheats &amp; tips"},
        {"zero byte ends it", std::string("Title\0rest", 10), "Title"},
        {"ampersand is no mnemonic", "&Ok", "&amp;Ok"},
        {"block for 127", "\x7f<", kBlock + "&lt;"},
        {"line feed in a title", "a\nb", "a" + kBlock + "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(site::LabelHtml(c.in), c.out) << c.name;
}

// A single '&' is dropped and the next character underlined, with its escape kept whole inside the
// tag. A marked blank gets no underline, so "Tips & tricks" keeps both blanks side by side.
TEST(MnemonicHtml, UnderlinesTheMarkedCharacter) {
    const Case cases[] = {
        {"mnemonic", "&Ok", "<u>O</u>k"},
        {"double ampersand", "Tom && Jerry", "Tom &amp; Jerry"},
        {"lone at the end", "End&", "End"},
        {"marked special character", "&<", "<u>&lt;</u>"},
        {"marked blank", "Tips & tricks", "Tips  tricks"},
        {"no ampersand", " Choose a category ", " Choose a category "},
        {"zero byte ends it", std::string("&A\0&B", 5), "<u>A</u>"},
    };
    for (const Case& c : cases) EXPECT_EQ(site::MnemonicHtml(c.in), c.out) << c.name;
    // The plain form resolves '&' in the same way but leaves out the underline tags.
    EXPECT_EQ(site::MnemonicPlainHtml("&Ok && &<"), "Ok &amp; &lt;");
}

TEST(Utf8, NamesForTheTerminalHoldNoControlCodes) {
    // No HTML escaping happens here, so '<' stays in the next check. ESC turns into a block, so a
    // file name cannot start a terminal control sequence.
    EXPECT_EQ(site::Utf8("CAF\xC9.TXT"), "CAF\xC3\x89.TXT");
    EXPECT_EQ(site::Utf8("\x1b[2J<"), kBlock + "[2J<");
}

}  // namespace
