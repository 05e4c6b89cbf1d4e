// One reading of the catalogue "GLIMMORA.CFG" of the current directory, line
// by line as the reader reads it, told to an observer: the title, each
// category with its kind and its file, each article with its files, what the
// reader's table has no room for, a category line that is lost, and data that
// ends without its end line. The reader fills its table from it, the checker
// reports on it and the exporter notes the files it must look for; none of
// them parses the catalogue itself.
//
// The layout: the title line; then blocks, each a category line "_NNtitle"
// (the first three characters are dropped), its kind line, its file line, an
// ignored line, and articles, each a line "*" followed by its title, its
// file and its second file ("NUL" for an article of one part). Lines that
// are no category line between blocks are passed over; the line "$$END$$"
// where a category line may stand ends the catalogue, as does the end of the
// data. The line that ends a block's articles is never read again, so a
// category line right behind the last article is lost.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr const char* kCatalogueFile = "GLIMMORA.CFG";
inline constexpr std::string_view kEndLine = "$$END$$";
inline constexpr std::string_view kNoSecondPart = "NUL";

inline constexpr int kCategoryCount = 12;
inline constexpr int kMaxArticles = 60;

enum class CategoryKind : std::uint8_t { None = 0, Intro = 1, ShowOnly = 2, NoIntro = 3, Pcx = 4 };

// The kind lines; any other line makes a category of no kind (a plain list).
struct KindLine {
    std::string_view text;
    CategoryKind kind;
};
inline constexpr KindLine kKindLines[] = {{"$INTRO", CategoryKind::Intro},
                                          {"$SHOWONLY", CategoryKind::ShowOnly},
                                          {"$NOINTRO", CategoryKind::NoIntro},
                                          {"$PCX", CategoryKind::Pcx}};

// The kind a kind line gives: an exact match of a line of kKindLines.
CategoryKind KindOf(std::string_view line);

// What a file line names.
enum class FileRole : std::uint8_t {
    CategoryFile,  // a category's file: its text (show-only), its intro page, or unused
    FirstPart,     // an article's file
    SecondPart,    // an article's second file
    NoSecondPart,  // the second file line of an article of one part (kNoSecondPart)
};

// Line numbers count from 1; a view of a line is good during the call only. Only what the table has
// room for is told in full: a category past the twelfth and an article past the sixtieth are
// dropped, with one call each to say so.
class CatalogueObserver {
  public:
    virtual ~CatalogueObserver() = default;
    virtual void OnTitle(int /*line*/, std::string_view /*title*/) {}
    // A category 1..kCategoryCount, its title as read (before a record cuts it).
    virtual void OnCategory(int /*line*/, int /*category*/, std::string_view /*title*/) {}
    // A category past kCategoryCount: it and its articles are dropped.
    virtual void OnDroppedCategory(int /*line*/, int /*category*/, std::string_view /*title*/) {}
    virtual void OnKind(int /*line*/, std::string_view /*text*/, CategoryKind /*kind*/) {}
    // Article 1..kMaxArticles of the current category, its title as read.
    virtual void OnArticle(int /*line*/, int /*article*/, std::string_view /*title*/) {}
    // The first article past kMaxArticles (its "*" line): it and those after it are dropped.
    virtual void OnDroppedArticles(int /*line*/) {}
    virtual void OnFile(int /*line*/, FileRole /*role*/, std::string_view /*name*/) {}
    // A category line read as the end of a block's articles: it is lost.
    virtual void OnDroppedLine(int /*line*/, std::string_view /*text*/) {}
    // The end line, where the reading ends.
    virtual void OnEndLine(int /*line*/) {}
    // The data ended before the end line.
    virtual void OnMissingEnd() {}
    // An operation on the file failed at that line (0: it could not be opened);
    // the pending I/O error (io_error.h) is the observer's to take or test. The
    // walk ends there.
    virtual void OnReadFailed(int line) = 0;
};

void WalkCatalogue(CatalogueObserver& observer);
