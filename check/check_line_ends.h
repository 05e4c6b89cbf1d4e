// The raw lines of an issue's text file, under the reader's rule for text
// lines (a line ends at a carriage return, taken together with one line feed
// behind it; a lone line feed is an ordinary character; character 26 ends the
// data), measured before the reader cuts them; and the mending of files that
// end their lines with line feeds alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct TextShape {
    std::vector<std::size_t> lineLengths;  // line 1 first; characters of each line
    std::size_t carriageReturns = 0;       // before the end of the data
    std::size_t lineFeeds = 0;
    // Line feeds but no carriage return: the reader shows the whole as one line.
    bool unixLineEnds() const { return lineFeeds > 0 && carriageReturns == 0; }
};

TextShape ShapeOf(std::string_view bytes);

// The same text with a carriage return before every line feed of the data
// (bytes behind a character 26 are kept as they are).
std::string WithCrLf(std::string_view bytes);

// Rewrites the file at path with WithCrLf, keeping the old one as path.orig.
// An existing .orig is never replaced. Gives an empty text, or why not.
std::string MendLineEnds(const std::string& path);

}  // namespace launcher
