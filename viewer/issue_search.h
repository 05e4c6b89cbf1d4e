// Find in the issue: every text the reader can show, looked through for the
// typed words as the reader would show it. The welcome text comes first, then
// the categories in catalogue order (a show-only category's text, an intro
// page's ten lines, each article's first and second file, a picture article
// by its title), then the "next issue" and farewell texts. A file is read once
// per search, only when it lies inside the issue folder, and never when the
// viewer would refuse it (missing, too large, no ordinary file).
#pragma once

#include <string>
#include <vector>

// What a text is and how the reader opens it.
enum class FoundKind {
    IssueText,     // the welcome, next-issue or farewell text: its file, in VIEWER
    CategoryText,  // a show-only category's file, in VIEWER
    IntroPage,     // an intro category's page, then its list
    Article,       // an article's first or second file, in VIEWER
    Picture,       // a picture article, for the paint program
};

struct SearchedText {
    FoundKind kind = FoundKind::IssueText;
    int category = 0;  // 1..12 (none for the issue texts)
    int article = 0;   // 1..60 for articles and pictures
    int part = 1;      // 2 for an article's second file
    std::string file;
    std::string label;    // "Category: article", "... (part 2)", or the text's caption
    std::string caption;  // the caption of the dialog that shows it
};

// The texts looked through, in the order of the list of matches.
std::vector<SearchedText> IssueSearchTexts();

struct FoundText {
    SearchedText text;
    std::string line;  // the first matching line as shown
};

// Every text that has a line holding all the words (see text_match.h), with
// its first such line; none for no words.
std::vector<FoundText> SearchIssue(const std::vector<std::string>& words);
