#include "catalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/ctl3d.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
#include "core/message_box.h"
#include "core/program_end.h"
#include "core/text_file.h"

CategoryRecord* IssueCatalogue = nullptr;
ShortText IssueTitle;

CategoryRecord& Category(int k) {
    return IssueCatalogue[k - 1];
}
ArticleRecord& Article(int k, int a) {
    return IssueCatalogue[k - 1].articles[a - 1];
}

namespace {

constexpr std::string_view kEndLine = "$$END$$";

void ReadLine(TextFile& file, ShortText& line) {
    file.ReadLn(line);
    io::Check();
}

bool AtEnd(TextFile& file) {
    bool end = file.Eof();
    io::Check();
    return end;
}

CategoryKind KindOf(const ShortText& line) {
    if (line == "$INTRO") return CategoryKind::Intro;
    if (line == "$SHOWONLY") return CategoryKind::ShowOnly;
    if (line == "$NOINTRO") return CategoryKind::NoIntro;
    if (line == "$PCX") return CategoryKind::Pcx;
    return CategoryKind::None;
}

// Reads the article entries of a block, from the line L that follows its
// ignored line. Gives back the line that ended them. cat is null for a
// category the table has no room for: its entries are read and dropped.
void ReadArticles(TextFile& file, CategoryRecord* cat, ShortText& line,
                  MissingFileHandler onMissing) {
    int a = 0;
    while (line == "*") {
        ++a;
        // Articles past the sixtieth are read and dropped: the table has no room.
        ArticleRecord* art = (cat && a <= kMaxArticles) ? &cat->articles[a - 1] : nullptr;
        ReadLine(file, line);
        if (art) art->title = line.view();
        ReadLine(file, line);
        if (art) {
            if (!FileExists(line.view())) onMissing(line.view());
            art->firstFile = line.view();
        }
        ReadLine(file, line);
        if (art) {
            if (!(line == "NUL") && !FileExists(line.view())) onMissing(line.view());
            art->secondFile = line.view();
        }
        ReadLine(file, line);
        if (art) cat->articleCount = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

void ReadCatalogue(MissingFileHandler onMissing) {
    for (int k = 1; k <= kCategoryCount; ++k) Category(k).articleCount = 0;
    for (int k = 1; k <= kCategoryCount; ++k) Category(k).kind = CategoryKind::None;

    TextFile file("GLIMMORA.CFG");
    file.Reset();
    io::Check();

    ShortText line;
    ReadLine(file, line);
    IssueTitle = line;

    int c = 0;
    for (;;) {
        ReadLine(file, line);
        bool dataEnded = false;
        while (line.empty()) {
            // Data that ends before "$$END$$" ends the catalogue as that line would.
            if (AtEnd(file)) {
                dataEnded = true;
                break;
            }
            ReadLine(file, line);
        }
        if (dataEnded) break;

        if (line[0] == '_') {
            line.erase_front(3);
            ++c;
            // Categories past the twelfth are read and dropped: the table has no room.
            CategoryRecord* cat = c <= kCategoryCount ? &Category(c) : nullptr;
            if (cat) cat->title = line.view();
            ReadLine(file, line);
            if (cat) cat->kind = KindOf(line);
            ReadLine(file, line);
            if (cat) cat->categoryFile = line.view();
            ReadLine(file, line);  // always ignored
            ReadLine(file, line);
            ReadArticles(file, cat, line, onMissing);
        }
        if (line == kEndLine) break;
    }

    file.Close();
    io::Check();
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
    // The box names the file alone; standard error also says where it was
    // looked for and how to learn what else the issue lacks.
    char folder[4096];
    const char* where = ::getcwd(folder, sizeof folder) ? folder : ".";
    std::fprintf(stderr,
                 "glimview: the file %s does not exist in the issue folder %s; glimmora check "
                 "%s lists every file the issue lacks\n",
                 caption.c_str(), where, where);
    MessageBox(nullptr, "The above file does not exist!", caption.c_str(), MB_OK);
    Ctl3dUnregister(ProgramInstance());
    Halt(0);
}
