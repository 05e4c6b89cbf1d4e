#include "catalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/ctl3d.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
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
    if (auto zero = name.find('\0'); zero != std::string_view::npos) name = name.substr(0, zero);
    if (name.empty()) return false;
    // A name that leads out of the issue folder names no file of the issue.
    std::optional<std::string> inside = ResolveInsideIssue(name);
    if (!inside) return false;
    const std::string& path = *inside;
    // Non-blocking, so that a pipe of that name cannot hold the reader up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return isFile;
}

void StopWithMissingFile(std::string_view name) {
    std::string caption(name);
    MessageBox(nullptr, "The above file does not exist!", caption.c_str(), MB_OK);
    Ctl3dUnregister(ProgramInstance());
    Halt(0);
}
