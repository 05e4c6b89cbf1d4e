// The one block through which every article passes: the loader builds a text
// in it for the text box, the print command copies the text box's text into
// it for the printer. Created once at start-up.
#pragma once

#include <cstddef>

// Room for the text of every file the loader accepts (at most 40000 bytes):
// each byte gives at most two characters (a lone carriage return becomes a
// whole line end), the last line gets its line end, and the zero ends it.
// Printing takes only its first 32766 characters.
constexpr std::size_t kArticleBufferSize = 2 * 40000 + 2 + 1;
extern char* ArticleBuffer;
