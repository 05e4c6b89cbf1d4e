// Any bytes: the first line (up to a line feed) is what the user typed, the
// rest a text file of the issue. Find's search over the file's bytes must
// find a line exactly when a search of the text box text that the reader's
// loader builds from the file does, and the same line.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/io_error.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/text_dialog.h"
#include "viewer/text_match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static std::string dir = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-find-XXXXXX";
        return std::string(::mkdtemp(tmpl));
    }();
    static ReaderBlocks blocks;
    if (::chdir(dir.c_str()) != 0) std::abort();

    std::string input(reinterpret_cast<const char*>(bytes), size);
    std::size_t nl = input.find('\n');
    if (nl == std::string::npos) return 0;
    const auto words = SplitWords(input.substr(0, nl));
    std::string file = input.substr(nl + 1);
    std::FILE* out = std::fopen("ART.TXT", "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    if (ReadArticleText("ART.TXT") != ArticleRead::Loaded) return 0;
    if (io::TakeResult() != 0) std::abort();
    const std::string box(ArticleBuffer);

    TextMatch m;
    bool inBox = FindInShownText(box, words, 0, false, m);
    if (auto end = file.find('\x1a'); end != std::string::npos) file.resize(end);
    std::string line;
    bool inFile = FindInFileData(file, words, ShownTextRules{255, kArticleBufferSize - 1}, line);
    if (inFile != inBox) std::abort();
    if (inBox && line != box.substr(m.lineStart, m.lineEnd - m.lineStart)) std::abort();
    return 0;
}
