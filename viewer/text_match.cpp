#include "text_match.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cp1252.h"
#include "core/text_file.h"
#include "viewer/issue/article_text.h"

namespace {

using text_rule::kLineEnd;

// Every byte in lower case: the table is looked up for each byte searched.
constexpr const std::array<unsigned char, 256>& kFold = cp1252::kLowerCase;

unsigned char Folded(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// The other case of a character (the character itself when it has none).
unsigned char OtherCase(unsigned char c) {
    for (int b = 0; b < 256; ++b)
        if (b != c && kFold[static_cast<std::size_t>(b)] == kFold[c])
            return static_cast<unsigned char>(b);
    return c;
}

// The first place at or after 'from' where the folded needle stands in the
// text, without regard to case. Where the processor has SSE2, sixteen places
// at a time are tried on the needle's first and last characters (in either
// case) and only those that pass are compared in full; elsewhere, and for
// the last places, Boyer-Moore-Horspool over folded bytes.
class FoldedSearcher {
  public:
    explicit FoldedSearcher(std::string_view needle) : needle_(needle) {
        std::size_t m = needle_.size();
        std::array<std::size_t, 256> byFolded;
        byFolded.fill(m);
        for (std::size_t i = 0; i + 1 < m; ++i) byFolded[Folded(needle_[i])] = m - 1 - i;
        for (std::size_t b = 0; b < 256; ++b) skip_[b] = byFolded[kFold[b]];
        if (m > 0) {
            first_[0] = static_cast<unsigned char>(needle_[0]);
            first_[1] = OtherCase(first_[0]);
            last_[0] = static_cast<unsigned char>(needle_[m - 1]);
            last_[1] = OtherCase(last_[0]);
        }
    }

    std::size_t find(std::string_view text, std::size_t from) const {
        const std::size_t m = needle_.size();
        if (m == 0 || text.size() < m) return std::string_view::npos;
        const char* t = text.data();
        std::size_t pos = from;
#if defined(__SSE2__)
        const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
        const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
        const __m128i l0 = _mm_set1_epi8(static_cast<char>(last_[0]));
        const __m128i l1 = _mm_set1_epi8(static_cast<char>(last_[1]));
        for (; pos + m - 1 + 16 <= text.size(); pos += 16) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1));
            __m128i ea = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
            __m128i eb = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ea, eb)));
            while (mask) {
                std::size_t at = pos + static_cast<std::size_t>(__builtin_ctz(mask));
                if (matchesAt(t + at)) return at;
                mask &= mask - 1;
            }
        }
#endif
        const unsigned char last = Folded(needle_[m - 1]);
        while (pos + m <= text.size()) {
            unsigned char c = static_cast<unsigned char>(t[pos + m - 1]);
            if (kFold[c] == last && matchesAt(t + pos)) return pos;
            pos += skip_[c];
        }
        return std::string_view::npos;
    }

  private:
    bool matchesAt(const char* at) const {
        for (std::size_t i = 0; i < needle_.size(); ++i)
            if (Folded(at[i]) != Folded(needle_[i])) return false;
        return true;
    }

    std::string_view needle_;
    std::array<std::size_t, 256> skip_;
    unsigned char first_[2] = {};
    unsigned char last_[2] = {};
};

std::size_t FindFolded(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && Folded(text[i + k]) == static_cast<unsigned char>(word[k])) ++k;
        if (k == word.size()) return i;
    }
    return std::string_view::npos;
}

// The line of a file's data that holds position 'at': where it starts and where
// its line end (or the data's end) stands.
void RawLineAround(std::string_view data, std::size_t at, std::size_t& start, std::size_t& end) {
    const char* d = data.data();
    start = 0;
    for (std::size_t i = at; i > 0; --i)
        if (d[i - 1] == kLineEnd) {
            start = i;
            break;
        }
    if (start > 0 && start < data.size() && d[start] == '\n') ++start;  // the LF behind the CR
    const void* cr = std::memchr(d + at, kLineEnd, data.size() - at);
    end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - d) : data.size();
}

// The shown part of a raw line [start, end): its first kept characters,
// without the marks it starts with.
std::string_view ShownPart(std::string_view data, std::size_t start, std::size_t end,
                           const ShownTextRules& rules) {
    std::string_view line = data.substr(start, std::min(end - start, rules.lineChars));
    std::size_t skip = 0;
    while (skip < line.size() && IsLeadingMark(line[skip])) ++skip;
    return line.substr(skip);
}

// Whether the lines of the data up to the one ending at 'lineEnd' all fit the
// room of the shown text (the viewer shows no line past the first that does not).
bool FitsRoom(std::string_view data, std::size_t lineEnd, const ShownTextRules& rules) {
    // Each line's shown text is at most its raw length plus a line end of two.
    if (2 * lineEnd + 2 <= rules.room) return true;
    std::size_t used = 0;
    std::size_t start = 0;
    while (start <= lineEnd) {
        const void* cr = std::memchr(data.data() + start, kLineEnd, data.size() - start);
        std::size_t end =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data.data()) : data.size();
        used += ShownPart(data, start, end, rules).size() + 2;
        if (used > rules.room) return false;
        if (end >= lineEnd) return true;
        start = end + 1;
        if (start < data.size() && data[start] == '\n') ++start;
    }
    return true;
}

// The start of the line of a text box's text that holds position pos.
std::size_t LineStartAt(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    if (pos < 2) return 0;
    std::size_t nl = text.rfind("\r\n", pos - 2);
    return nl == std::string_view::npos ? 0 : nl + 2;
}

}  // namespace

char FoldCase(char c) {
    return static_cast<char>(Folded(c));
}

std::vector<std::string> SplitWords(std::string_view typed) {
    std::vector<std::string> words;
    std::string word;
    for (char c : typed) {
        if (static_cast<unsigned char>(c) <= ' ') {  // blanks and control characters
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += FoldCase(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool LineHoldsWords(std::string_view line, const std::vector<std::string>& words,
                    std::size_t& spanStart, std::size_t& spanEnd) {
    if (words.empty()) return false;
    std::size_t first = std::string_view::npos;
    std::size_t last = 0;
    for (const std::string& word : words) {
        std::size_t at = FindFolded(line, word);
        if (at == std::string_view::npos) return false;
        first = std::min(first, at);
        last = std::max(last, at + word.size());
    }
    spanStart = first;
    spanEnd = last;
    return true;
}

bool FindInShownText(std::string_view text, const std::vector<std::string>& words, std::size_t from,
                     bool backwards, TextMatch& match) {
    bool found = false;
    for (std::size_t start = 0;;) {
        if (backwards && start >= from) break;
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t a = 0, b = 0;
        if ((backwards || start >= from) &&
            LineHoldsWords(text.substr(start, end - start), words, a, b)) {
            match = TextMatch{start, end, start + a, start + b};
            found = true;
            if (!backwards) return true;
        }
        if (end >= text.size()) break;
        start = end + 2;
    }
    return found;
}

bool FindNextMatch(std::string_view text, const std::vector<std::string>& words,
                   std::size_t selStart, std::size_t selEnd, bool backwards, TextMatch& match,
                   bool& wrapped) {
    wrapped = false;
    std::size_t line = LineStartAt(text, selStart);
    std::size_t from = line;
    if (!backwards && selEnd > selStart) {
        std::size_t end = text.find("\r\n", line);
        from = end == std::string_view::npos ? text.size() + 1 : end + 2;
    }
    if (FindInShownText(text, words, from, backwards, match)) return true;
    wrapped = true;
    return FindInShownText(text, words, backwards ? text.size() + 1 : 0, backwards, match);
}

bool FindInFileData(std::string_view data, const std::vector<std::string>& words,
                    const ShownTextRules& rules, std::string& shownLine) {
    if (words.empty()) return false;
    // The longest word skips farthest; every other word is looked for only in
    // the lines that hold it.
    const std::string* key = &words[0];
    for (const std::string& w : words)
        if (w.size() > key->size()) key = &w;
    FoldedSearcher searcher(*key);
    for (std::size_t pos = 0; pos < data.size();) {
        std::size_t hit = searcher.find(data, pos);
        if (hit == std::string_view::npos) return false;
        std::size_t start = 0, end = 0;
        RawLineAround(data, hit, start, end);
        std::string_view shown = ShownPart(data, start, end, rules);
        std::size_t a = 0, b = 0;
        if (LineHoldsWords(shown, words, a, b)) {
            if (!FitsRoom(data, end, rules)) return false;
            shownLine.assign(shown);
            for (char& c : shownLine) c = ShownChar(c);
            return true;
        }
        pos = end + 1;
    }
    return false;
}

std::string MatchExcerpt(std::string_view line, std::size_t spanStart, std::size_t spanEnd,
                         std::size_t room) {
    constexpr std::string_view kCut = "...";
    if (line.size() <= room) return std::string(line);
    if (room <= 2 * kCut.size() + 2) return std::string(line.substr(0, room));
    spanStart = std::min(spanStart, line.size());
    spanEnd = std::clamp(spanEnd, spanStart, line.size());
    // Some words before the match, about a third of what the match leaves.
    const std::size_t span = spanEnd - spanStart;
    const std::size_t spare = room > span ? room - span : 0;
    std::size_t start = spanStart - std::min(spanStart, spare / 3);
    // Near the end of the line, what is left of the room goes before the match.
    if (line.size() - start < room - kCut.size()) start = line.size() - (room - kCut.size());
    // A cut inside a word moves to the blank after it, short of the match.
    if (start > 0 && line[start - 1] != ' ') {
        std::size_t blank = line.find(' ', start);
        if (blank != std::string_view::npos && blank < spanStart) start = blank + 1;
    }
    const bool head = start > 0;
    std::size_t end = start + room - (head ? kCut.size() : 0);
    bool tail = end < line.size();
    if (tail) {
        end -= kCut.size();
        // likewise at the end: back to the blank before the cut word, past the match
        std::size_t blank = line.rfind(' ', end);
        if (line[end] != ' ' && blank != std::string_view::npos && blank >= spanEnd) end = blank;
    } else {
        end = line.size();
    }
    std::string out = head ? std::string(kCut) : std::string();
    out += line.substr(start, end - start);
    if (tail) out += kCut;
    return out;
}
