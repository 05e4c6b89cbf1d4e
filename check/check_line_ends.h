// The raw lines of an issue's text file, under the reader's rule for text
// lines (a line ends at a carriage return, taken together with one line feed
// behind it; a lone line feed is an ordinary character; character 26 ends the
// data), measured before the reader cuts them; and the mending of files that
// end their lines with line feeds alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct TextShape {
    std::size_t lines = 0;                 // lines read
    std::vector<std::size_t> lineLengths;  // line 1 first; characters of each line kept
    std::size_t carriageReturns = 0;       // before the end of the data
    std::size_t lineFeeds = 0;
    // Line feeds but no carriage return: the reader shows the whole as one line.
    bool unixLineEnds() const { return lineFeeds > 0 && carriageReturns == 0; }
};

TextShape ShapeOf(std::string_view bytes);

// The shape of the first maxLines lines of a file, read piece by piece, with
// the lengths of the first keptLines lines (so in the same memory for any
// size of file); size is set to the file's size. A file that cannot be read
// gives an empty shape.
TextShape ShapeOfFile(const std::string& path, std::size_t keptLines, std::size_t maxLines,
                      std::uint64_t& size);

// The same text with a carriage return before every line feed of the data
// (bytes behind a character 26 are kept as they are).
std::string WithCrLf(std::string_view bytes);

// The largest file mended.
inline constexpr std::size_t kLargestMend = 64u << 20;

// Rewrites the file at path with WithCrLf, keeping the old one as path.orig.
// Only a regular file inside the issue folder (the current directory) is
// mended, never a link. The copy and the new text are each written under a
// temporary name and renamed when whole, the copy first, so that a run cut
// short leaves the file as it was or mended, and the next run finishes it.
// An existing .orig is never replaced unless it holds the file's text or the
// start of it. Gives an empty text, or why not.
std::string MendLineEnds(const std::string& path);

}  // namespace launcher
