#include "article_text.h"

#include <cstring>
#include <utility>

#include "article_buffer.h"
#include "catalogue.h"
#include "core/io_error.h"
#include "core/issue_file.h"
#include "core/text_file.h"

namespace {

// Room for the text and its terminating zero.
constexpr std::size_t kTextRoom = kArticleBufferSize - 1;

// Copies n characters as they are shown; the zero bytes, which are rare, are
// looked for rather than each character tested.
void CopyShown(char* to, const char* from, std::size_t n) {
    std::memcpy(to, from, n);
    char* const end = to + n;
    for (char* at = to; (at = static_cast<char*>(std::memchr(at, '\0', std::size_t(end - at))));)
        *at++ = ShownChar('\0');
}

}  // namespace

ArticleRead ReadArticleText(std::string_view name) {
    // Looked up once: the size test and the reading are of the one file opened.
    issue_file::File opened = issue_file::Open(name);
    if (!opened.IsOpen()) return ArticleRead::Missing;
    if (opened.size() > kLargestArticle) return ArticleRead::TooLarge;

    std::memset(ArticleBuffer, 0, kLargestArticle);
    std::size_t length = 0;
    bool full = false;

    TextFile file(name);
    file.Reset(std::move(opened));
    io::Check();
    ShortText line;
    for (;;) {
        bool end = file.Eof();
        io::Check();
        if (end || full) break;
        file.ReadLn(line);
        io::Check();
        std::size_t skip = 0;
        while (skip < line.size() && IsLeadingMark(line[skip])) ++skip;
        std::size_t n = line.size() - skip;
        if (length + n + 2 > kTextRoom) {
            full = true;  // the whole lines that fit stay; nothing more is read
            continue;
        }
        CopyShown(ArticleBuffer + length, line.view().data() + skip, n);
        length += n;
        ArticleBuffer[length++] = '\r';
        ArticleBuffer[length++] = '\n';
    }
    ArticleBuffer[length] = '\0';
    file.Close();
    io::Check();
    return ArticleRead::Loaded;
}
