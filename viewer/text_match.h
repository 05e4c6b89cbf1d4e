// Finding typed words in texts as the reader shows them. A line matches when
// it holds every word (blank-separated, in any order), without regard to case
// for the letters of Windows-1252 (é finds É); a word never matches across a
// line end. Texts are Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_file.h"

// The lower-case form of a Windows-1252 character (A..Z, À..Þ but ×, Š Œ Ž Ÿ).
char FoldCase(char c);

// The words of a typed text, case-folded; blanks and control characters
// separate them. Empty when it holds none.
std::vector<std::string> SplitWords(std::string_view typed);

// Where a line holds every word: the span from the first character of the
// word that stands first to the end of the word that ends last (the first
// occurrence of each). False when a word is missing or there are no words.
bool LineHoldsWords(std::string_view line, const std::vector<std::string>& words,
                    std::size_t& spanStart, std::size_t& spanEnd);

// What a list item shows of a matching line: at most 'room' characters around
// the span of the words, the line cut at blanks where it can be, with "..."
// on each side where something was cut off. The whole line when it fits.
std::string MatchExcerpt(std::string_view line, std::size_t spanStart, std::size_t spanEnd,
                         std::size_t room);

// A matching line of a text: its characters and the span of the words, as
// positions in the text that was searched.
struct TextMatch {
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;  // before the line end
    std::size_t spanStart = 0;
    std::size_t spanEnd = 0;
};

// In a text box's text (lines end with CR LF), the first matching line that
// starts at or after 'from', or, backwards, the last one that starts before
// 'from'. False when there is none.
bool FindInShownText(std::string_view text, const std::vector<std::string>& words, std::size_t from,
                     bool backwards, TextMatch& match);

// The next (or previous) match from a text box's selection: forwards from the
// line after the selection's line (from that line itself when nothing is
// selected), backwards from the line before it; past the end (or the start)
// the search goes round, and 'wrapped' says so. False when no line matches.
bool FindNextMatch(std::string_view text, const std::vector<std::string>& words,
                   std::size_t selStart, std::size_t selEnd, bool backwards, TextMatch& match,
                   bool& wrapped);

// Limits of what the text viewer shows of a file.
struct ShownTextRules {
    std::size_t lineChars = text_rule::kLineChars;  // characters kept of a line
    std::size_t room = 0;  // characters the whole text may take, line ends included
};

// In the bytes of a text file (its data ended at a character 26 already), the
// first line that matches as the viewer would show it: a line ends at a CR
// (with one LF behind it), keeps its first lineChars characters, loses the
// tildes and grave accents it starts with and ends with CR LF; the lines that
// do not fit the room are not shown. 'shownLine' gets the line as shown
// (zero bytes as blanks). Reads only around the words' occurrences.
//
// This is find's fast path: it never builds the viewer's text. Searching each
// text as the viewer's loader builds it (ReadArticleText, then
// FindInShownText) gives the same answers at about ten times the cost
// (bench/find). The differential test (FileSearch.FindsWhatTheLoadedTextShows
// and the find fuzz target) is what keeps the two in step: a change to the
// loader's rules must show there.
bool FindInFileData(std::string_view data, const std::vector<std::string>& words,
                    const ShownTextRules& rules, std::string& shownLine);
