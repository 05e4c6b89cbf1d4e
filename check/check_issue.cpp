/*
 * Runs the catalogue walk over the issue in the current folder with an observer that notes
 * problems, then measures the texts and tries the tracks and pictures. CollectTexts drives both
 * public entry points: CheckIssue hands it a list to fill, while IssueTextFiles hands it null and
 * gets only the names. The walk has to come before the text checks, because it finds which files
 * are used, in what way, and at which line the catalogue ends. Files are told apart by their
 * resolved path, so a text or picture named twice is checked once in its list.
 */
#include "check_issue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <set>

#include "check_line_ends.h"
#include "check_media.h"
#include "core/cp1252.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
#include "core/issue_file.h"
#include "core/regular_file.h"
#include "launcher/launch_plan.h"
#include "viewer/issue/article_text.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/catalogue_walk.h"
#include "viewer/issue/intro_lines.h"
#include "viewer/issue/issue_files.h"

namespace launcher {
namespace {

// The required files that are shown as texts.
constexpr const char* kRequiredTexts[] = {kWelcomeFile, kFarewellFile};

// Taken from the record fields themselves, so the limits and the numbers in the messages follow
// when a field changes its size.
constexpr std::size_t kTitleRoom = decltype(CategoryRecord::title)::capacity();
constexpr std::size_t kArticleTitleRoom = decltype(ArticleRecord::title)::capacity();
constexpr std::size_t kFileNameRoom = decltype(ArticleRecord::firstFile)::capacity();
constexpr std::size_t kLineRoom = ShortText::capacity();
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// How the reader uses a text file: shown whole in a text box (the size limit
// applies), or its first lines as a category's intro page.
enum class TextUse { Catalogue, Shown, IntroPage };

// The name stays as the catalogue spells it; whoever needs the path or the name on disk resolves
// it again.
struct TextUseOf {
    std::string name;
    TextUse use;
};

// Names and titles in an issue are code page 1252 bytes, but Problem::what is UTF-8, so text
// quoted from the issue is converted here.
std::string Shown(std::string_view cp1252) {
    return cp1252::ToUtf8(cp1252);
}

// Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on "..." + std::string.
std::string Quoted(std::string_view cp1252) {
    std::string quoted = "\"";
    return quoted.append(Shown(cp1252)).append("\"");
}

// The name of the file that an issue name opens, as it is on disk.
std::string DiskName(std::string_view name) {
    return std::filesystem::path(ResolveIssueFile(name)).filename().string();
}

bool IsBareName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

// An issue file read whole unless it is larger than maxBytes; a file that is
// not there or no regular file gives no bytes.
regular_file::Contents ReadIssueFile(
    std::string_view name, std::size_t maxBytes = std::numeric_limits<std::size_t>::max()) {
    return issue_file::Open(name).ReadAll(maxBytes);
}

// Blanks (spaces and tabs) off both ends, letters in capitals.
std::string Normalised(std::string_view line) {
    auto first = line.find_first_not_of(" \t");
    // A line of blanks alone has no first character, and substr from npos would throw.
    if (first == std::string_view::npos) return {};
    auto last = line.find_last_not_of(" \t");
    std::string s(line.substr(first, last - first + 1));
    // Bytes above 127 are negative where char is signed, and toupper is undefined for those
    // without the cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The check's observer of the catalogue walk: notes what each line will do,
// and which texts and pictures the reader will show.
class CatalogueReport : public CatalogueObserver {
  public:
    explicit CatalogueReport(std::vector<Problem>& problems) : problems_(problems) {}

    // Holds only files that were found, in catalogue order and with repeats; CollectTexts drops
    // the repeats.
    const std::vector<TextUseOf>& texts() const { return texts_; }
    const std::vector<std::string>& pictures() const { return pictures_; }
    // The line of $$END$$, where the reader stops reading; 0 without one.
    int endLine() const { return endLine_; }

    // Remembers the number for the message of OnDroppedArticles. The kind is not reset here, so
    // the walk must report a category's kind before its files, or they are judged by the kind of
    // the category before. A title of exactly kTitleRoom characters passes.
    void OnCategory(int line, int category, std::string_view title) override {
        category_ = category;
        if (title.size() > kTitleRoom)
            add(line, "category title of " + std::to_string(title.size()) +
                          " characters: the reader cuts it to " + std::to_string(kTitleRoom) +
                          ", " + Quoted(title.substr(0, kTitleRoom)));
    }
    void OnDroppedCategory(int line, int category, std::string_view title) override {
        add(line, "category " + std::to_string(category) + " " + Quoted(title) +
                      ": the reader has room for " + std::to_string(kCategoryCount) +
                      " categories and drops it");
    }
    void OnKind(int line, std::string_view text, CategoryKind kind) override {
        kind_ = kind;
        // A recognised kind line needs no further look; the rest may be an ordinary line or a near
        // miss.
        if (kind != CategoryKind::None) return;
        std::string near = Normalised(text);
        // Only the catalogue's text is normalised, so the entries of kKindLines must be in
        // capitals without outer blanks to match. Blanks inside the line still count as a
        // difference.
        for (const KindLine& k : kKindLines)
            if (near == k.text)
                add(line, "kind line " + Quoted(text) + " differs from " + std::string(k.text) +
                              " only in case or blanks: the reader shows the category as a "
                              "plain list of articles");
    }
    void OnArticle(int line, int, std::string_view title) override {
        if (title.size() > kArticleTitleRoom)
            add(line, "article title of " + std::to_string(title.size()) +
                          " characters: the reader cuts it to " +
                          std::to_string(kArticleTitleRoom) + ", " +
                          Quoted(title.substr(0, kArticleTitleRoom)));
    }
    void OnDroppedArticles(int line) override {
        add(line, "articles past the " + std::to_string(kMaxArticles) + "th of category " +
                      std::to_string(category_) + ": the reader has room for " +
                      std::to_string(kMaxArticles) + " and drops them");
    }
    void OnFile(int line, FileRole role, std::string_view name) override {
        if (role == FileRole::NoSecondPart) return;
        if (role == FileRole::CategoryFile) {
            // Other kinds make no use of a category file here, so its name is neither looked up
            // nor reported.
            if (kind_ == CategoryKind::ShowOnly || kind_ == CategoryKind::Intro)
                categoryFileNamed(std::string(name), line);
            return;
        }
        articleFileNamed(std::string(name), line);
    }
    void OnDroppedLine(int line, std::string_view) override {
        add(line,
            "a category line right after the last article of a block: the reader "
            "discards it and loses that category (put an empty line before it)");
    }
    void OnEndLine(int line) override { endLine_ = line; }
    // The problem is placed on the last line of the catalogue, which is found by counting its
    // lines without keeping their lengths. The count is clamped because Problem::line is an int.
    // endLine_ stays 0, which makes CheckText measure the whole file.
    void OnMissingEnd() override {
        std::uint64_t size = 0;
        add(static_cast<int>(std::min<std::size_t>(
                ShapeOfFile(ResolveIssueFile(kCatalogueFile), 0, kNoLimit, size).lines,
                std::numeric_limits<int>::max())),
            "no $$END$$ line: the reader takes the end of the file for it");
    }
    void OnReadFailed(int line) override {
        add(line, "cannot be read (error " + std::to_string(io::TakeResult()) +
                      "): the reader ends with its run-time error box");
    }

  private:
    // Problems met during the walk belong to the catalogue line that caused them, even when they
    // concern another file named there.
    void add(int line, std::string what) {
        problems_.push_back({DiskName(kCatalogueFile), line, std::move(what)});
    }

    // Problems of a name in the catalogue as a name: its length, its folders,
    // its case. Gives whether the reader finds the file.
    bool nameFound(const std::string& name, int line) {
        if (name.size() > kFileNameRoom)
            add(line, "file name of " + std::to_string(name.size()) +
                          " characters: the reader keeps " + std::to_string(kFileNameRoom) +
                          " and opens " + Quoted(name.substr(0, kFileNameRoom)));
        if (!IsBareName(name))
            add(line, Quoted(name) +
                          " is not a bare file name: the reader looks for issue files in the "
                          "issue's folder only, and a name that leads out of it is missing");
        // Silent here, since what a missing file leads to depends on its use; the callers word
        // that problem.
        if (!FileExists(name)) return false;
        std::string onDisk = DiskName(name);
        // For a bare name find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        std::string wanted = name.substr(name.find_last_of("/\\") + 1);
        // With story.txt in the catalogue and STORY.TXT on disk the two differ and the line is
        // reported, yet the file still counts as found.
        if (IsBareName(name) && onDisk != wanted)
            add(line, Quoted(name) + " exists only as " + Quoted(onDisk) +
                          " (another case): this reader finds it, a copy on a system that "
                          "matches names exactly does not");
        return true;
    }

    void categoryFileNamed(const std::string& name, int line) {
        if (!nameFound(name, line)) {
            add(line, Quoted(name) + " does not exist: " +
                          (kind_ == CategoryKind::Intro
                               ? "the reader ends with run-time error 2 when the category opens"
                               : "the category shows an empty page"));
            return;
        }
        // Queued only when found, so a missing file is not measured later. The use decides the
        // measure: an intro page by its first lines, a shown text whole and against the size
        // limit.
        texts_.push_back(
            {name, kind_ == CategoryKind::Intro ? TextUse::IntroPage : TextUse::Shown});
    }

    void articleFileNamed(const std::string& name, int line) {
        if (!nameFound(name, line)) {
            add(line, Quoted(name) + " does not exist: the reader stops there");
            return;
        }
        // In a picture category the article files go to the picture decoder; measuring their bytes
        // as text lines would mean nothing.
        if (kind_ == CategoryKind::Pcx)
            pictures_.push_back(name);
        else
            texts_.push_back({name, TextUse::Shown});
    }

    std::vector<Problem>& problems_;
    int category_ = 0;
    int endLine_ = 0;
    CategoryKind kind_ = CategoryKind::None;
    std::vector<TextUseOf> texts_;
    std::vector<std::string> pictures_;
};

// A catalogue larger than this is said to be large: one of twelve full
// categories is some tens of kilobytes.
constexpr std::uint64_t kLargeCatalogue = 1u << 20;

// The shape of a text as far as the reader reads it: a shown text whole (it
// is refused over the size limit), an intro page's first lines, the
// catalogue up to its $$END$$ line. None of them is held whole in memory.
void CheckText(const TextUseOf& text, int catalogueEnd, std::vector<Problem>& problems) {
    const std::string file = DiskName(text.name);
    auto add = [&](int line, std::string what) {
        problems.push_back({file, line, std::move(what)});
    };
    TextShape shape;
    // catalogueEnd matters only for the catalogue, where 0 means that no $$END$$ line was met.
    if (text.use == TextUse::Shown) {
        regular_file::Contents contents = ReadIssueFile(text.name, kLargestArticle);
        if (contents.status == regular_file::Status::TooLarge) {
            add(0, std::to_string(contents.size) + " bytes: the reader refuses texts over " +
                       std::to_string(kLargestArticle) + " bytes and shows an empty page");
            return;
        }
        // A file that gave no bytes has an empty shape and so raises no problem below.
        shape = ShapeOf(contents.bytes);
    } else {
        const std::size_t lines = text.use == TextUse::IntroPage ? kIntroLines
                                  : catalogueEnd > 0 ? static_cast<std::size_t>(catalogueEnd)
                                                     : kNoLimit;
        std::uint64_t size = 0;
        shape = ShapeOfFile(ResolveIssueFile(text.name), lines, lines, size);
        // size is that of the whole file, even when measuring stopped early at the end line.
        if (text.use == TextUse::Catalogue && size > kLargeCatalogue)
            add(0, std::to_string(size) + " bytes" +
                       (catalogueEnd > 0
                            ? ": the reader reads it only up to its $$END$$ line " +
                                  std::to_string(catalogueEnd) + " and never looks at the rest"
                            : ": the reader reads all of it at every start"));
    }
    // Returning here avoids a second, misleading problem: 300 lines of 20 characters, each with a
    // lone line feed, would count as one line of 6300 characters.
    if (shape.unixLineEnds()) {
        add(1,
            "lines end with line feeds alone, no carriage returns: the reader shows the "
            "whole file as one line (glimmora check --fix-line-ends mends it)");
        return;
    }
    std::size_t lines = shape.lineLengths.size();
    // An intro page shows only its first lines.
    if (text.use == TextUse::IntroPage) lines = std::min<std::size_t>(lines, kIntroLines);
    // Lengths are those before any cut, so exactly kLineRoom characters pass. The index starts at
    // 0, the reported line at 1.
    for (std::size_t i = 0; i < lines; ++i)
        if (shape.lineLengths[i] > kLineRoom)
            add(static_cast<int>(i + 1), "line of " + std::to_string(shape.lineLengths[i]) +
                                             " characters: the reader cuts it after " +
                                             std::to_string(kLineRoom));
}

// With null problems the same walk runs, its findings go to scratch, and no text, track or picture
// is examined.
std::vector<TextUseOf> CollectTexts(std::vector<Problem>* problems) {
    std::vector<Problem> scratch;
    std::vector<Problem>& out = problems ? *problems : scratch;
    // The catalogue must stay the first entry: the erase below relies on it, and so does its
    // keeping the Catalogue use if it also names itself as an article.
    std::vector<TextUseOf> texts{{kCatalogueFile, TextUse::Catalogue}};

    for (const char* name : kRequiredFiles)
        if (!FileExists(name))
            out.push_back({name, 0,
                           "does not exist, and every issue holds it: the reader stops at "
                           "start-up"});
    for (const char* name : kRequiredTexts)
        if (FileExists(name)) texts.push_back({name, TextUse::Shown});

    if (CatalogueLeadsOut()) {
        out.push_back({kCatalogueFile, 0,
                       std::string(kCatalogueLeadsOut) +
                           " (a link to a file outside it): the reader takes it for missing and "
                           "stops at start-up"});
        // The catalogue is neither walked nor listed then, which leaves just the required texts
        // that exist.
        texts.erase(texts.begin());
        return texts;
    }
    CatalogueReport walk(out);
    WalkCatalogue(walk);
    // Keyed by resolved path, so two spellings that open one file count once, and the first entry
    // keeps its use.
    std::set<std::string> seen;
    std::vector<TextUseOf> unique;
    for (const TextUseOf& t : texts)
        if (seen.insert(ResolveIssueFile(t.name)).second) unique.push_back(t);
    for (const TextUseOf& t : walk.texts())
        if (seen.insert(ResolveIssueFile(t.name)).second) unique.push_back(t);

    if (problems) {
        for (const TextUseOf& t : unique) CheckText(t, walk.endLine(), out);
        // A track that is absent is passed over in this loop; only one that exists is loaded.
        for (const char* track : kTrackFiles)
            if (FileExists(track))
                if (std::string why = TrackRefusal(track); !why.empty())
                    out.push_back({DiskName(track), 0,
                                   "the player refuses it (" + why + "): that track stays silent"});
        // Separate from seen, so a file used both as text and as picture is checked as each, while
        // a picture shared by several articles is decoded once.
        std::set<std::string> seenPictures;
        for (const std::string& picture : walk.pictures())
            if (seenPictures.insert(ResolveIssueFile(picture)).second)
                if (std::string why = PictureRefusal(picture); !why.empty())
                    out.push_back({DiskName(picture), 0,
                                   "the picture program refuses it (" + why +
                                       "): the reader's article shows an error instead"});
    }
    return unique;
}

}  // namespace

std::string FormatProblem(const Problem& problem) {
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.what;
}

std::vector<std::string> IssueTextFiles() {
    std::vector<std::string> names;
    for (const TextUseOf& t : CollectTexts(nullptr)) names.push_back(t.name);
    return names;
}

// The returned texts are dropped; the list is what counts. It holds required files first, then the
// walk's findings, texts, tracks and pictures.
std::vector<Problem> CheckIssue() {
    std::vector<Problem> problems;
    CollectTexts(&problems);
    return problems;
}

}  // namespace launcher
