#include "export_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/file_lookup.h"
#include "export_audio.h"
#include "export_page.h"
#include "export_picture.h"
#include "export_text.h"
#include "media/module_file.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/article_text.h"
#include "viewer/issue/captions.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/intro_lines.h"
#include "viewer/issue/reader_blocks.h"

namespace site {
namespace {

constexpr int kTracks = 3;

std::string Two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string CategoryPage(int k) {
    return "category-" + Two(k) + ".html";
}
std::string PartSuffix(int part) {
    return part == 2 ? "-2" : "";
}
std::string ArticlePage(int k, int a, int part) {
    return "article-" + Two(k) + "-" + Two(a) + PartSuffix(part) + ".html";
}
std::string PicturePng(int k, int a, int part) {
    return "picture-" + Two(k) + "-" + Two(a) + PartSuffix(part) + ".png";
}
std::string TrackFile(int n, const char* ext) {
    return "track-" + std::to_string(n) + "." + ext;
}
std::string TrackName(int n) {
    return std::to_string(n) + ".MOD";
}

constexpr const char* kIndex = "index.html";

// Whether the open track is larger than the player loads: such a track stays
// silent in the reader, and a copy on the site would only be dead weight.
bool TooLargeToPlay(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 &&
           static_cast<std::uint64_t>(st.st_size) > winmod::kMaxModuleBytes;
}
constexpr const char* kFarewellPage = "farewell.html";
constexpr const char* kNextPage = "next.html";

bool TwoParts(const ArticleRecord& a) {
    return !(a.secondFile == "NUL");
}

std::string_view FileOfPart(const ArticleRecord& a, int part) {
    return part == 2 ? a.secondFile.view() : a.firstFile.view();
}

// A caption bar never collapses to nothing.
std::string CaptionOrBlank(const std::string& html) {
    return html.empty() ? "&#160;" : html;
}

std::string TextBlock(std::string_view text) {
    // The line end right after <pre> is dropped by every HTML reader, so a
    // text that begins with an empty line keeps it.
    return "<pre class=\"text\">\n" + TextBoxHtml(text) + "</pre>\n";
}

std::string MissingNote(std::string_view name) {
    return "<p class=\"missing\">The file \xE2\x80\x9C" + LabelHtml(name) +
           "\xE2\x80\x9D does not exist.</p>\n";
}

class SiteWriter {
  public:
    SiteWriter(const ExportOptions& options, OutputFolder& out, Progress& progress, std::FILE* log)
        : options_(options), out_(out), progress_(progress), log_(log) {}

    ExportResult Run();

  private:
    void ReadMenuCaptions();
    void ReportMissing(std::string_view name, const std::string& where);
    void CheckArticleFiles();
    // A text as the reader's viewer shows it, with a note where the reader
    // shows a message or finds no file.
    std::string ShowText(std::string_view file, const std::string& where);
    void WriteMusic();
    void WriteIndex();
    void WriteIssueText(const char* page, std::string_view caption, std::string_view file);
    void WriteCategory(int k);
    void WriteArticlePart(int k, int a, int part);
    std::string ListOf(int k);
    std::string CategoryCaption(int k) const;
    std::string CategoryPlain(int k) const;
    void Page(const std::string& name, const std::string& titleHtml, const std::string& captionHtml,
              const std::string& body, std::vector<Link> buttons);
    void WriteFile(const std::string& name, std::string_view bytes);
    bool Failed() const { return !result_.fatal.empty(); }

    // A picture of the issue as the site holds it.
    struct SitePicture {
        std::string png;  // the site's file, once written
        PictureResult result;
    };
    // The picture file on the site: decoded and written under png the first
    // time an article names it, and taken from then on.
    const SitePicture& PictureOf(std::string_view file, const std::string& png,
                                 const std::string& where);

    const ExportOptions& options_;
    OutputFolder& out_;
    Progress& progress_;
    std::FILE* log_;
    ExportResult result_;
    std::string buttonCaptions_[kCategoryCount];
    std::string menuGroupHtml_ = "Choose a category";
    std::string issueHtml_;
    std::vector<Track> music_;
    std::map<std::string, SitePicture> pictures_;  // by the file's path
};

const SiteWriter::SitePicture& SiteWriter::PictureOf(std::string_view file, const std::string& png,
                                                     const std::string& where) {
    const std::string path = ResolveIssueFile(file);
    if (auto known = pictures_.find(path); known != pictures_.end()) return known->second;
    SitePicture& pic = pictures_[path];
    pic.png = png;
    pic.result = WritePicturePng(path, Utf8(file), out_, png);
    if (pic.result.written) {
        ++result_.pictures;
    } else if (pic.result.damaged) {
        ++result_.unusable;
        std::fprintf(log_, "glimmora export: %s (%s)\n", pic.result.error.c_str(), where.c_str());
    } else {
        result_.fatal = pic.result.error;
    }
    return pic;
}

void SiteWriter::ReadMenuCaptions() {
    for (int k = 1; k <= kCategoryCount; ++k)
        buttonCaptions_[k - 1] = kCategoryButtonCaptions[k - 1];
    menuGroupHtml_ = MnemonicHtml(kMenuGroupCaption);
}

void SiteWriter::ReportMissing(std::string_view name, const std::string& where) {
    ++result_.missing;
    std::fprintf(log_, "glimmora export: the file \"%s\" does not exist (%s)\n", Utf8(name).c_str(),
                 where.c_str());
}

// Every article file the catalogue names, as the reader tests them when it
// reads the catalogue (also those of show-only categories, which it never
// shows).
void SiteWriter::CheckArticleFiles() {
    for (int k = 1; k <= kCategoryCount; ++k) {
        const CategoryRecord& cat = Category(k);
        if (cat.kind != CategoryKind::ShowOnly) continue;  // the pages report the others
        for (int a = 1; a <= cat.articleCount; ++a) {
            const ArticleRecord& art = cat.articles[a - 1];
            std::string where = CategoryPlain(k) + ": " + Utf8(art.title.view());
            if (!FileExists(art.firstFile.view())) ReportMissing(art.firstFile.view(), where);
            if (TwoParts(art) && !FileExists(art.secondFile.view()))
                ReportMissing(art.secondFile.view(), where + ", part 2");
        }
    }
}

std::string SiteWriter::ShowText(std::string_view file, const std::string& where) {
    switch (ReadArticleText(file)) {
        case ArticleRead::Missing:
            ReportMissing(file, where);
            return MissingNote(file) + TextBlock({});
        case ArticleRead::TooLarge:
            std::fprintf(log_,
                         "glimmora export: the file \"%s\" is larger than %zu bytes; its page "
                         "says so, as the reader does (%s)\n",
                         Utf8(file).c_str(), kLargestArticle, where.c_str());
            return "<p class=\"note\">" + LabelHtml(kTooLargeMessage) + "</p>\n" + TextBlock({});
        case ArticleRead::Loaded:
            break;
    }
    return TextBlock(ArticleBuffer);
}

void SiteWriter::WriteFile(const std::string& name, std::string_view bytes) {
    if (Failed()) return;
    std::string error;
    if (!out_.Write(name, bytes, error)) result_.fatal = error;
}

void SiteWriter::Page(const std::string& name, const std::string& titleHtml,
                      const std::string& captionHtml, const std::string& body,
                      std::vector<Link> buttons) {
    Frame frame;
    frame.titleHtml = titleHtml.empty() ? issueHtml_ : titleHtml + " - " + issueHtml_;
    frame.captionHtml = CaptionOrBlank(captionHtml);
    frame.buttons = std::move(buttons);
    WriteFile(name, RenderPage(frame, body, music_));
    if (!Failed()) ++result_.pages;
}

std::string SiteWriter::CategoryCaption(int k) const {
    // A category the catalogue does not define has no title: its button's
    // caption stands in.
    const CategoryRecord& cat = Category(k);
    return cat.title.empty() ? MnemonicPlainHtml(buttonCaptions_[k - 1])
                             : LabelHtml(cat.title.view());
}

std::string SiteWriter::CategoryPlain(int k) const {
    const CategoryRecord& cat = Category(k);
    if (cat.title.empty()) return Utf8(buttonCaptions_[k - 1]);
    return Utf8(cat.title.view());
}

void SiteWriter::WriteMusic() {
    // The links come first: every page names the tracks.
    int fds[kTracks];
    for (int n = 1; n <= kTracks; ++n) {
        Track t;
        t.label = TrackName(n);
        std::string path = ResolveIssueFile(TrackName(n));
        fds[n - 1] = FileExists(TrackName(n)) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (fds[n - 1] >= 0 && TooLargeToPlay(fds[n - 1])) {
            ::close(fds[n - 1]);
            fds[n - 1] = -2;
            t.whyNot = "larger than " + std::to_string(winmod::kMaxModuleBytes >> 20) +
                       " MiB, more than the player takes: the reader plays nothing, and it is "
                       "not copied";
        }
        if (fds[n - 1] >= 0) t.modHref = TrackFile(n, "mod");
        music_.push_back(t);
    }
    for (int n = 1; n <= kTracks; ++n) {
        if (fds[n - 1] == -2) {
            ++result_.unusable;
            std::fprintf(log_,
                         "glimmora export: the track %s is larger than %zu MiB, more than the "
                         "player takes; it is not copied, and the pages say so\n",
                         TrackName(n).c_str(), winmod::kMaxModuleBytes >> 20);
            continue;
        }
        if (fds[n - 1] < 0) {
            ReportMissing(TrackName(n), "music track " + std::to_string(n));
            continue;
        }
        std::string error;
        bool copied = !Failed() && out_.Copy(fds[n - 1], TrackFile(n, "mod"), error);
        ::close(fds[n - 1]);
        if (!copied) {
            if (!Failed()) result_.fatal = error;
            continue;
        }
        ++result_.tracks;
        if (!options_.audio) continue;
        TrackResult r = WriteTrackOgg(TrackName(n), out_, TrackFile(n, "ogg"));
        if (r.written) {
            ++result_.renders;
            music_[n - 1].oggHref = TrackFile(n, "ogg");
        } else {
            ++result_.unusable;
            std::fprintf(log_, "glimmora export: %s\n", r.error.c_str());
        }
        progress_.Done("glimmora export: track " + std::to_string(n) + " of " +
                       std::to_string(kTracks) + " rendered");
    }
}

void SiteWriter::WriteIndex() {
    std::string body = "<section class=\"welcome\">\n<h2>" + LabelHtml(kWelcomeCaption) + "</h2>\n";
    body += ShowText("INTRO.TXT", "the welcome text");
    body += "</section>\n<nav class=\"menu\" aria-label=\"Categories\">\n<h2>" + menuGroupHtml_ +
            "</h2>\n<ul class=\"categories\">\n";
    for (int k = 1; k <= kCategoryCount; ++k)
        body += "<li><a class=\"button\" href=\"" + CategoryPage(k) + "\">" +
                MnemonicHtml(buttonCaptions_[k - 1]) + "</a></li>\n";
    body += "</ul>\n</nav>\n";
    std::string title = LabelHtml(IssueTitle.view());
    Page(kIndex, "", title.empty() ? "Glimmora" : title, body,
         {{kNextPage, LabelHtml(kNextIssueCaption)}, {kFarewellPage, LabelHtml(kFarewellCaption)}});
}

void SiteWriter::WriteIssueText(const char* page, std::string_view caption, std::string_view file) {
    std::string plain = LabelHtml(caption);
    Page(page, plain, plain, ShowText(file, plain), {{kIndex, "Main menu"}});
}

std::string SiteWriter::ListOf(int k) {
    const CategoryRecord& cat = Category(k);
    if (cat.articleCount == 0) return "<p class=\"note\">This category holds no articles.</p>\n";
    std::string html = "<ul class=\"articles\">\n";
    for (int a = 1; a <= cat.articleCount; ++a) {
        const ArticleRecord& art = cat.articles[a - 1];
        std::string title = LabelHtml(art.title.view());
        html += "<li><a href=\"" + ArticlePage(k, a, 1) + "\">" + CaptionOrBlank(title) + "</a>";
        if (TwoParts(art))
            html += " <span class=\"parts\">(in two parts: <a href=\"" + ArticlePage(k, a, 1) +
                    "\">1st</a>, <a href=\"" + ArticlePage(k, a, 2) + "\">2nd</a>)</span>";
        html += "</li>\n";
    }
    return html + "</ul>\n";
}

void SiteWriter::WriteArticlePart(int k, int a, int part) {
    const CategoryRecord& cat = Category(k);
    const ArticleRecord& art = cat.articles[a - 1];
    std::string_view file = FileOfPart(art, part);
    std::string titleHtml = LabelHtml(art.title.view());
    std::string where = CategoryPlain(k) + ": " + Utf8(art.title.view()) +
                        (TwoParts(art) ? ", part " + std::to_string(part) : "");
    std::string body;
    if (TwoParts(art))
        body += "<p class=\"part\">Part " + std::to_string(part) + " of 2 \xE2\x80\x94 <a href=\"" +
                ArticlePage(k, a, 3 - part) + "\">" + (part == 1 ? "2nd" : "1st") +
                " part</a></p>\n";
    if (cat.kind == CategoryKind::Pcx) {
        if (!FileExists(file)) {
            ReportMissing(file, where);
            body += MissingNote(file);
        } else if (!Failed()) {
            const SitePicture& pic = PictureOf(file, PicturePng(k, a, part), where);
            if (pic.result.written) {
                body += "<figure class=\"picture\"><img src=\"" + pic.png + "\" width=\"" +
                        std::to_string(pic.result.width) + "\" height=\"" +
                        std::to_string(pic.result.height) + "\" alt=\"" +
                        (titleHtml.empty() ? LabelHtml(file) : titleHtml) + "\"></figure>\n";
            } else if (pic.result.damaged) {
                body += "<p class=\"missing\">" + Escape(pic.result.error) + "</p>\n";
            }
        }
    } else {
        body += ShowText(file, where);
    }
    Page(ArticlePage(k, a, part), titleHtml, titleHtml, body,
         {{CategoryPage(k), "Go back..."}, {kIndex, "Main menu"}});
}

void SiteWriter::WriteCategory(int k) {
    const CategoryRecord& cat = Category(k);
    std::string where = CategoryPlain(k);
    std::string body;
    if (cat.kind == CategoryKind::ShowOnly) {
        body = ShowText(cat.categoryFile.view(), where);
    } else {
        if (cat.kind == CategoryKind::Intro) {
            if (!FileExists(cat.categoryFile.view())) {
                ReportMissing(cat.categoryFile.view(), where + ", intro page");
                body += MissingNote(cat.categoryFile.view());
            } else {
                ShortText lines[kIntroLines];
                ReadIntroLines(cat.categoryFile.view(), lines);
                body += "<div class=\"intro\">\n";
                for (const ShortText& line : lines)
                    body += "<div class=\"line\">" + MnemonicHtml(line.view()) + "</div>\n";
                body += "</div>\n";
            }
        }
        body += ListOf(k);
        for (int a = 1; a <= cat.articleCount && !Failed(); ++a) {
            WriteArticlePart(k, a, 1);
            if (TwoParts(cat.articles[a - 1])) WriteArticlePart(k, a, 2);
        }
    }
    Page(CategoryPage(k), Escape(where), CategoryCaption(k), body, {{kIndex, "Main menu"}});
}

ExportResult SiteWriter::Run() {
    ReadMenuCaptions();
    issueHtml_ = LabelHtml(IssueTitle.view());
    if (issueHtml_.empty()) issueHtml_ = "Glimmora";

    WriteFile(std::string(kStyleSheetName), StyleSheet());
    WriteMusic();
    CheckArticleFiles();
    WriteIndex();
    for (int k = 1; k <= kCategoryCount && !Failed(); ++k) {
        WriteCategory(k);
        progress_.Done("glimmora export: category " + std::to_string(k) + " of " +
                       std::to_string(kCategoryCount) + " written (" + CategoryPlain(k) + ")");
    }
    WriteIssueText(kNextPage, kNextIssueCaption, "NEXT.TXT");
    WriteIssueText(kFarewellPage, kFarewellCaption, "EXIT.TXT");
    return result_;
}

void IgnoreMissing(std::string_view) {}

}  // namespace

ExportResult ExportIssue(const ExportOptions& options, OutputFolder& out, Progress& progress,
                         std::FILE* log) {
    ReaderBlocks blocks;
    ReadCatalogue(&IgnoreMissing);  // the pages report missing files
    return SiteWriter(options, out, progress, log).Run();
}

}  // namespace site
