// The one block through which every article passes: the loader builds a text
// in it for the text box, the print command copies the text box's text into
// it for the printer. Created once at start-up.
#pragma once

#include <cstddef>

constexpr std::size_t kArticleBufferSize = 40006;
extern char* ArticleBuffer;
