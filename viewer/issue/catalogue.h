// The issue catalogue "GLIMMORA.CFG": the issue's title and its twelve
// categories of up to sixty articles each, read once at start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue_walk.h"
#include "core/fixed_text.h"

struct ArticleRecord {
    FixedText<32> title;
    FixedText<12> firstFile;
    FixedText<12> secondFile;  // exactly kNoSecondPart for an article of one part
};

inline bool HasSecondPart(const ArticleRecord& article) {
    return !(article.secondFile == kNoSecondPart);
}

struct CategoryRecord {
    FixedText<32> title;
    CategoryKind kind = CategoryKind::None;
    std::uint8_t articleCount = 0;
    FixedText<12> categoryFile;
    ArticleRecord articles[kMaxArticles];  // 1..60 are articles[0..59]
};

// Categories 1..12 are IssueCatalogue[0..11]. Created at start-up.
extern CategoryRecord* IssueCatalogue;
extern ShortText IssueTitle;

// Category k (1..12) and article a (1..60) of it.
CategoryRecord& Category(int k);
ArticleRecord& Article(int k, int a);

// Fills IssueTitle and IssueCatalogue from "GLIMMORA.CFG" in the current
// directory. Stops the program at the first article file that does not exist,
// and with the run-time error box when the file cannot be read.
void ReadCatalogue();

// True when a file of that name can be opened for reading; an empty name, a
// directory, a FIFO or device, and a name that leads out of the issue folder
// (issue_file::Open) do not exist. Leaves no error pending.
bool FileExists(std::string_view name);

// The box "The above file does not exist!" captioned with the name, then the
// end of the program with exit code 0.
[[noreturn]] void StopWithMissingFile(std::string_view name);

// ReadCatalogue for a caller that goes on past missing article files: each
// one that does not exist is handed to onMissing, and reading goes on with the
// name stored as read.
using MissingFileHandler = void (*)(std::string_view name);
void ReadCatalogue(MissingFileHandler onMissing);

// The observer of the catalogue walk that fills IssueTitle and IssueCatalogue
// (which must be in place): what ReadCatalogue reads with. A failed read ends
// the program with the run-time error box.
class CatalogueTable : public CatalogueObserver {
  public:
    CatalogueTable();  // every category empty and of no kind
    void OnTitle(int line, std::string_view title) override;
    void OnCategory(int line, int category, std::string_view title) override;
    void OnKind(int line, std::string_view text, CategoryKind kind) override;
    void OnArticle(int line, int article, std::string_view title) override;
    void OnFile(int line, FileRole role, std::string_view name) override;
    void OnReadFailed(int line) override;

  protected:
    // An article's file (FirstPart or SecondPart) of category k, article a,
    // once it is stored.
    virtual void ArticleFile(int /*k*/, int /*a*/, FileRole /*role*/, std::string_view /*name*/) {}

  private:
    int category_ = 0;
    int article_ = 0;
};
