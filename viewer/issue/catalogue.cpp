/*
 * Keeps the catalogue in one global table and fills it by handing an observer to WalkCatalogue,
 * whose callbacks store each line as it arrives. OnCategory and OnArticle record the current
 * numbers, and the later OnKind and OnFile calls rely on them to find their record. IssueCatalogue
 * must point at twelve records before a table is constructed. One form of ReadCatalogue stops at
 * the first missing article file; the other reports it and goes on.
 */
#include "catalogue.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/ctl3d.h"
#include "core/io_error.h"
#include "core/issue_file.h"
#include "core/message_box.h"
#include "core/program_end.h"

CategoryRecord* IssueCatalogue = nullptr;
ShortText IssueTitle;

CategoryRecord& Category(int k) {
    return IssueCatalogue[k - 1];
}
ArticleRecord& Article(int k, int a) {
    return IssueCatalogue[k - 1].articles[a - 1];
}

CatalogueTable::CatalogueTable() {
    // Only counts and kinds are reset; titles and file names from an earlier reading stay until
    // overwritten.
    for (int k = 1; k <= kCategoryCount; ++k) Category(k).articleCount = 0;
    for (int k = 1; k <= kCategoryCount; ++k) Category(k).kind = CategoryKind::None;
}

void CatalogueTable::OnTitle(int, std::string_view title) {
    IssueTitle = title;
}

void CatalogueTable::OnCategory(int, int category, std::string_view title) {
    category_ = category;
    Category(category).title = title;
}

void CatalogueTable::OnKind(int, std::string_view, CategoryKind kind) {
    Category(category_).kind = kind;
}

void CatalogueTable::OnArticle(int, int article, std::string_view title) {
    article_ = article;
    Article(category_, article).title = title;
    // Articles arrive numbered upwards from 1, so the latest number is also the count; at most 60,
    // it fits the byte.
    Category(category_).articleCount = static_cast<std::uint8_t>(article);
}

void CatalogueTable::OnFile(int, FileRole role, std::string_view name) {
    switch (role) {
        case FileRole::CategoryFile:
            Category(category_).categoryFile = name;
            return;
        case FileRole::FirstPart:
            Article(category_, article_).firstFile = name;
            break;
        case FileRole::SecondPart:
        case FileRole::NoSecondPart:
            Article(category_, article_).secondFile = name;
            break;
    }
    // The "NUL" marker is stored for HasSecondPart to compare, but it names no file to look for.
    if (role != FileRole::NoSecondPart) ArticleFile(category_, article_, role, name);
}

void CatalogueTable::OnReadFailed(int) {
    io::Check();
}

namespace {

// The reader's table, which looks for every article's file as it is read.
class ReaderTable : public CatalogueTable {
  public:
    explicit ReaderTable(MissingFileHandler onMissing) : onMissing_(onMissing) {}

  private:
    void ArticleFile(int, int, FileRole, std::string_view name) override {
        // A category's own file never gets here, since OnFile returns early for it.
        if (!FileExists(name)) onMissing_(name);
    }
    MissingFileHandler onMissing_;
};

}  // namespace

void ReadCatalogue(MissingFileHandler onMissing) {
    ReaderTable table(onMissing);
    WalkCatalogue(table);
}

void ReadCatalogue() {
    ReadCatalogue(&StopWithMissingFile);
}

bool FileExists(std::string_view name) {
    return issue_file::Open(name).IsOpen();
}

void StopWithMissingFile(std::string_view name) {
    std::string caption(name);
    // The box names the file alone; standard error also says where it was
    // looked for and how to learn what else the issue lacks.
    char folder[4096];
    // A path too long for the buffer makes getcwd fail, hence the fallback.
    const char* where = ::getcwd(folder, sizeof folder) ? folder : ".";
    std::fprintf(stderr,
                 "glimview: the file %s does not exist in the issue folder %s; glimmora check "
                 "%s lists every file the issue lacks\n",
                 caption.c_str(), where, where);
    MessageBox(nullptr, "The above file does not exist!", caption.c_str(), MB_OK);
    Ctl3dUnregister(ProgramInstance());
    Halt(0);
}
