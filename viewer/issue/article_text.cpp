#include "article_text.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include "article_buffer.h"
#include "catalogue.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
#include "core/text_file.h"

namespace {

// Room for the text and its terminating zero.
constexpr std::size_t kTextRoom = kArticleBufferSize - 1;

bool LeadingMark(char c) {
    return c == '~' || c == '`';
}

// The size of the file from its directory entry, so that a file that is too
// large is refused without reading any of it.
long long FileSize(std::string_view name) {
    std::optional<std::string> path = ResolveInsideIssue(name);
    struct stat st;
    if (!path || ::stat(path->c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

}  // namespace

ArticleRead ReadArticleText(std::string_view name) {
    if (!FileExists(name)) return ArticleRead::Missing;
    if (FileSize(name) > static_cast<long long>(kLargestArticle)) return ArticleRead::TooLarge;

    std::memset(ArticleBuffer, 0, kLargestArticle);
    std::size_t length = 0;
    bool full = false;

    TextFile file(name);
    file.Reset();
    io::Check();
    ShortText line;
    for (;;) {
        bool end = file.Eof();
        io::Check();
        if (end || full) break;
        file.ReadLn(line);
        io::Check();
        std::size_t skip = 0;
        while (skip < line.size() && LeadingMark(line[skip])) ++skip;
        std::size_t n = line.size() - skip;
        if (length + n + 2 > kTextRoom) {
            full = true;  // the whole lines that fit stay; nothing more is read
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            char c = line[skip + i];
            ArticleBuffer[length++] = (c == '\0') ? ' ' : c;
        }
        ArticleBuffer[length++] = '\r';
        ArticleBuffer[length++] = '\n';
    }
    ArticleBuffer[length] = '\0';
    file.Close();
    io::Check();
    return ArticleRead::Loaded;
}
