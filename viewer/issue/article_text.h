// An article's text as the reader shows it: the file read into the
// ArticleBuffer (article_buffer.h).
#pragma once

#include <cstddef>
#include <string_view>

// The largest file the reader shows; a larger one is refused unread.
inline constexpr std::size_t kLargestArticle = 40000;

// A shown line loses the tildes and grave accents it starts with.
inline constexpr bool IsLeadingMark(char c) {
    return c == '~' || c == '`';
}
// A zero byte shows as a blank.
inline constexpr char ShownChar(char c) {
    return c == '\0' ? ' ' : c;
}

// What reading a file into the ArticleBuffer came to.
enum class ArticleRead { Missing, TooLarge, Loaded };
// Builds the text of a file in the ArticleBuffer: leading tildes and grave
// accents go, every line ends with CR LF; a zero byte shows as a blank. The
// buffer holds every file that passes the size test whole; should a file grow
// after that test, the whole lines that fit stay.
ArticleRead ReadArticleText(std::string_view file);
