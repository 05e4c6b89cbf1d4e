#include "issue_search.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "category_browser.h"
#include "core/io_error.h"
#include "core/issue_file.h"
#include "core/text_file.h"
#include "text_dialog.h"
#include "text_match.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/issue_files.h"

namespace {

using text_rule::kEndOfData;

// Reads up to 'want' more bytes of the file into buf after 'got'; gives the
// new count.
std::size_t ReadMore(int fd, char* buf, std::size_t got, std::size_t want) {
    for (std::size_t end = got + want; got < end;) {
        ssize_t n = ::read(fd, buf + got, end - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The first matching line of a text as the viewer would load it, read into
// buf (room for the largest article): none for a file that it would not show
// (missing, larger than the largest article); the data ends at a character
// 26. The whole lines of the file's first part are searched first, so that a
// text that matches early is not read to its end.
bool SearchShownFile(issue_file::File file, char* buf, const std::vector<std::string>& words,
                     const ShownTextRules& rules, std::string& shownLine) {
    constexpr std::size_t kFirstPart = 8192;
    if (!file.IsOpen() || file.size() > kLargestArticle) return false;
    const int fd = file.fd();
    const auto size = static_cast<std::size_t>(file.size());
    std::size_t got = ReadMore(fd, buf, 0, std::min(size, kFirstPart));
    const void* end = std::memchr(buf, kEndOfData, got);
    if (!end && got < size) {
        // The lines that end in the first part are lines of the whole text.
        std::string_view first(buf, got);
        std::size_t lastEnd = first.rfind(text_rule::kLineEnd);
        if (lastEnd != std::string_view::npos &&
            FindInFileData(first.substr(0, lastEnd + 1), words, rules, shownLine))
            return true;
        std::size_t before = got;
        got = ReadMore(fd, buf, got, size - got);
        end = std::memchr(buf + before, kEndOfData, got - before);
    }
    if (end) got = static_cast<std::size_t>(static_cast<const char*>(end) - buf);
    return FindInFileData(std::string_view(buf, got), words, rules, shownLine);
}

// The first ten lines of an intro page, read as the intro dialog reads them.
bool ReadIntroPage(issue_file::File opened, std::string& page) {
    page.clear();
    if (!opened.IsOpen()) return false;
    TextFile file(opened.path());
    file.Reset(std::move(opened));
    ShortText line;
    for (int n = 0; n < kIntroLines && !file.Eof(); ++n) {
        file.ReadLn(line);
        // The page's line fields show a line up to a zero byte.
        page.append(line.c_str());
        page += "\r\n";
    }
    file.Close();
    // A failure here only means no match; it must not stop the reader.
    return io::TakeResult() == 0;
}

std::string Label(const CategoryRecord& cat, const ArticleRecord* article, int part) {
    std::string label = cat.title.str();
    if (article) label += ": " + article->title.str();
    if (part == 2) label += " (part 2)";
    return label;
}

SearchedText IssueText(const char* file, const char* caption) {
    SearchedText t;
    t.kind = FoundKind::IssueText;
    t.file = file;
    t.label = t.caption = caption;
    return t;
}

}  // namespace

std::vector<SearchedText> IssueSearchTexts() {
    std::vector<SearchedText> texts;
    texts.push_back(IssueText(kWelcomeFile, kWelcomeCaption));
    for (int k = 1; k <= kCategoryCount; ++k) {
        const CategoryRecord& cat = Category(k);
        SearchedText t;
        t.category = k;
        if (cat.kind == CategoryKind::ShowOnly || cat.kind == CategoryKind::Intro) {
            t.kind =
                cat.kind == CategoryKind::ShowOnly ? FoundKind::CategoryText : FoundKind::IntroPage;
            t.file = cat.categoryFile.str();
            t.label = t.caption = cat.title.str();
            texts.push_back(t);
        }
        if (cat.kind == CategoryKind::ShowOnly) continue;  // it has no list
        for (int a = 1; a <= cat.articleCount; ++a) {
            const ArticleRecord& art = Article(k, a);
            t.article = a;
            t.caption = art.title.str();
            t.kind = cat.kind == CategoryKind::Pcx ? FoundKind::Picture : FoundKind::Article;
            t.part = 1;
            t.file = art.firstFile.str();
            t.label = Label(cat, &art, 1);
            texts.push_back(t);
            if (t.kind == FoundKind::Article && HasSecondPart(art)) {
                t.part = 2;
                t.file = art.secondFile.str();
                t.label = Label(cat, &art, 2);
                texts.push_back(t);
            }
        }
    }
    texts.push_back(IssueText(kNextIssueFile, kNextIssueCaption));
    texts.push_back(IssueText(kFarewellFile, kFarewellCaption));
    return texts;
}

std::vector<FoundText> SearchIssue(const std::vector<std::string>& words) {
    std::vector<FoundText> found;
    if (words.empty()) return found;
    const ShownTextRules rules{text_rule::kLineChars, kArticleBufferSize - 1};
    // The first matching line of each file read (by the file found for its
    // name), so that a file named twice is read once.
    std::map<std::string, std::optional<std::string>> texts, pages;
    std::string page;
    std::vector<char> buf(kLargestArticle);
    for (SearchedText& t : IssueSearchTexts()) {
        std::optional<std::string> line;
        if (t.kind == FoundKind::Picture) {
            // A picture is no text: it is found by the title it is listed with.
            std::size_t a = 0, b = 0;
            if (LineHoldsWords(t.caption, words, a, b)) line = t.caption;
        } else if (t.kind == FoundKind::IntroPage) {
            // A name that leads out of the issue folder names no text of it.
            issue_file::File file = issue_file::Open(t.file);
            if (file.status() == issue_file::Status::Outside) continue;
            auto [it, fresh] = pages.try_emplace(file.path());
            if (fresh && ReadIntroPage(std::move(file), page)) {
                TextMatch m;
                if (FindInShownText(page, words, 0, false, m))
                    it->second = page.substr(m.lineStart, m.lineEnd - m.lineStart);
            }
            line = it->second;
        } else {
            issue_file::File file = issue_file::Open(t.file);
            if (file.status() == issue_file::Status::Outside) continue;
            auto [it, fresh] = texts.try_emplace(file.path());
            std::string shown;
            if (fresh && SearchShownFile(std::move(file), buf.data(), words, rules, shown))
                it->second = std::move(shown);
            line = it->second;
        }
        if (line) found.push_back(FoundText{std::move(t), std::move(*line)});
    }
    return found;
}
