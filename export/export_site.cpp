/*
 * Writes a whole issue as a static site into an output folder. ExportIssue walks the catalogue
 * first, and SiteWriter then writes the style sheet, script, icons and music before any page,
 * because icons and tracks fill the shell that each page is rendered from. Within a category the
 * articles come before the category's own page, since their pictures supply its thumbnails. A
 * missing or unusable source file is logged and the export goes on, while a failed write sets
 * result_.fatal, after which pages, pictures and track copies are skipped.
 */
#include "export_site.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/issue_file.h"
#include "core/program_info.h"
#include "export_audio.h"
#include "export_banner.h"
#include "export_page.h"
#include "export_picture.h"
#include "export_script.h"
#include "export_text.h"
#include "media/module_file.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/article_text.h"
#include "viewer/issue/captions.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/intro_lines.h"
#include "viewer/issue/issue_files.h"
#include "viewer/issue/reader_blocks.h"

namespace site {
namespace {

// Two digits keep file names in number order when sorted: 3 gives "03" and comes before "12".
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
// Part 1 has no suffix: category 3, article 7 gives article-03-07.html, and its second part
// article-03-07-2.html. Links and files both take their names from here, so they cannot drift
// apart.
std::string ArticlePage(int k, int a, int part) {
    return "article-" + Two(k) + "-" + Two(a) + PartSuffix(part) + ".html";
}
std::string PicturePng(int k, int a, int part) {
    return "picture-" + Two(k) + "-" + Two(a) + PartSuffix(part) + ".png";
}
std::string TrackFile(int n, const char* ext) {
    return "track-" + std::to_string(n) + "." + ext;
}
// Tracks count from 1, the table from 0.
std::string TrackName(int n) {
    return kTrackFiles[n - 1];
}

// These two repeat kIndexPage and kAboutPage of export_page.h. The pairs have to stay equal, or a
// link built from one would name a file written under the other.
constexpr const char* kIndex = "index.html";
constexpr const char* kAbout = "about.html";

constexpr const char* kFarewellPage = "farewell.html";
constexpr const char* kNextPage = "next.html";

std::string_view FileOfPart(const ArticleRecord& a, int part) {
    return part == 2 ? a.secondFile.view() : a.firstFile.view();
}

// A caption bar never collapses to nothing.
std::string CaptionOrBlank(const std::string& html) {
    return html.empty() ? "&#160;" : html;
}

// Empty text still gives an empty box, which ShowText puts under its notes.
void AppendTextBlock(std::string& out, std::string_view text) {
    // The line end right after <pre> is dropped by every HTML reader, so a
    // text that begins with an empty line keeps it.
    out += "<pre class=\"text\">\n";
    AppendTextBoxHtml(out, text);
    out += "</pre>\n";
}

// The width of the content area on a wide screen, in CSS pixels: pictures
// are drawn at the largest whole multiple of their size that fits it (the
// script fits them to the real width).
constexpr int kContentWidth = 760;
// The same ceiling as in the script's fit function; with different values a picture could change
// size as soon as the script runs.
constexpr int kLargestScale = 4;

// The division rounds down: a picture 320 wide in a room of 760 gives 2, one 100 wide gives 7 and
// is cut to 4, and one 800 wide gives 0 and is raised to 1, so it is wider than the room. A width
// of 0 or less returns before the division.
int ScaleToFit(int width, int room) {
    return width <= 0 ? 1 : std::clamp(room / width, 1, kLargestScale);
}

// The width and height attributes hold the scaled size for pages without the script, the data
// attributes the picture's own size, from which the script computes its scale. The link leads to
// the PNG itself, so a click shows it even without the script. altHtml goes into a quoted
// attribute and must already be escaped.
std::string PictureFigure(const std::string& png, int width, int height,
                          const std::string& altHtml) {
    int scale = ScaleToFit(width, kContentWidth);
    return "<figure class=\"picture\"><a href=\"" + png + "\" title=\"Full size\"><img src=\"" +
           png + "\" width=\"" + std::to_string(width * scale) + "\" height=\"" +
           std::to_string(height * scale) + "\" data-width=\"" + std::to_string(width) +
           "\" data-height=\"" + std::to_string(height) + "\" alt=\"" + altHtml +
           "\"></a></figure>\n";
}

// The day of the export, UTC; SOURCE_DATE_EPOCH stands in for the clock so
// that a build of a site can be repeated.
std::string ExportDate() {
    std::time_t when = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        long long value = std::strtoll(epoch, &end, 10);
        // The variable counts only when all of it is a number from 0 up: "86400" gives 1970-01-02,
        // while "12x" and "-5" leave the clock's time in place.
        if (end != epoch && *end == '\0' && value >= 0) when = static_cast<std::time_t>(value);
    }
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// The byte escapes are curly quotes in UTF-8. A hex escape takes in every hex digit after it, so
// the space behind the last one also ends the escape.
std::string MissingNote(std::string_view name) {
    return "<p class=\"missing\">The file \xE2\x80\x9C" + LabelHtml(name) +
           "\xE2\x80\x9D does not exist.</p>\n";
}

// An article file of a show-only category, which the reader looks for when it
// reads the catalogue but never shows.
struct UnshownFile {
    int category;
    int article;
    FileRole role;
};

// The export's observer of the catalogue walk: the reader's table, and the
// unshown files that are missing (the pages report the others).
class ExportCatalogue : public CatalogueTable {
  public:
    std::vector<UnshownFile> missing;

  private:
    // Keeps the numbers and the role instead of reporting at once: the log line names the
    // category, and its caption is only ready once SiteWriter has run ReadMenuCaptions. Other
    // kinds are left out because WriteArticlePart reports their files, which would otherwise be
    // counted twice.
    void ArticleFile(int k, int a, FileRole role, std::string_view) override {
        if (Category(k).kind != CategoryKind::ShowOnly) return;
        const ArticleRecord& art = Article(k, a);
        if (!FileExists(role == FileRole::FirstPart ? art.firstFile.view() : art.secondFile.view()))
            missing.push_back({k, a, role});
    }
};

// Good for a single Run: tracks, icons and counts are added to members and never reset. The
// options, folder, progress and log are held by reference or pointer and must outlive the writer.
class SiteWriter {
  public:
    SiteWriter(const ExportOptions& options, OutputFolder& out, Progress& progress, std::FILE* log,
               std::vector<UnshownFile> unshownMissing)
        : options_(options),
          out_(out),
          progress_(progress),
          log_(log),
          unshownMissing_(std::move(unshownMissing)) {}

    ExportResult Run();

  private:
    void ReadMenuCaptions();
    void ReportMissing(std::string_view name, const std::string& where);
    void CheckArticleFiles();
    // A text as the reader's viewer shows it, with a note where the reader
    // shows a message or finds no file.
    // Appended to out.
    void ShowText(std::string_view file, const std::string& where, std::string& out);
    // For callers that splice the text into a larger string; WriteArticlePart appends straight to
    // its buffer with the other overload.
    std::string ShowText(std::string_view file, const std::string& where) {
        std::string out;
        ShowText(file, where, out);
        return out;
    }
    void WriteMusic();
    void WriteBanner();
    void WriteIndex();
    void WriteAbout();
    void WriteIssueText(const char* page, std::string_view caption, std::string_view file);
    void WriteCategory(int k);
    void WriteArticlePart(int k, int a, int part);
    std::string ListOf(int k);
    std::string ThumbnailsOf(int k);
    std::string CategoryCaption(int k) const;
    std::string CategoryPlain(int k) const;
    void Page(const std::string& name, const std::string& titleHtml, const std::string& captionHtml,
              const std::string& body, std::vector<Link> buttons);
    void WriteFile(const std::string& name, std::string_view bytes);
    // The fatal message doubles as the failure flag, so whoever sets it must supply a text that is
    // not empty, or the export would carry on as if nothing had failed.
    bool Failed() const { return !result_.fatal.empty(); }

    // A picture of the issue as the site holds it.
    struct SitePicture {
        std::string png;  // the site's file, once written
        PictureResult result;
    };
    // The picture file on the site: decoded and written under png the first
    // time an article names it, and taken from then on.
    const SitePicture& PictureOf(issue_file::File opened, std::string_view file,
                                 const std::string& png, const std::string& where);

    const ExportOptions& options_;
    OutputFolder& out_;
    Progress& progress_;
    std::FILE* log_;
    std::vector<UnshownFile> unshownMissing_;
    ExportResult result_;
    // Indexed by category number less one.
    std::string buttonCaptions_[kCategoryCount];
    std::string menuGroupHtml_ = "Choose a category";
    // Complete once WriteBanner and WriteMusic have run; Page only reads it.
    Shell shell_;
    // The picture of each article of the category being written (its first
    // part's; no file when none was written), for the category's thumbnails.
    struct Shown {
        std::string png;
        int width = 0, height = 0;
    };
    // Indexed by article number less one; WriteCategory resets it for each category that has
    // article pages.
    std::vector<Shown> shown_;
    // Buffers kept from page to page: an article's body and a whole page.
    std::string articleBody_, page_;
    // A map, because its elements stay where they are when others are added, and PictureOf hands
    // out references to them.
    std::map<std::string, SitePicture> pictures_;  // by the file's path
};

// The first article to name a file decides the PNG's name. If articles 1 and 2 of category 4 share
// a picture, both pages show picture-04-01.png and it is decoded once. A damaged file is
// remembered as well, so it is logged and counted once however many articles name it.
const SiteWriter::SitePicture& SiteWriter::PictureOf(issue_file::File opened, std::string_view file,
                                                     const std::string& png,
                                                     const std::string& where) {
    // Taken before opened is moved into WritePicturePng.
    const std::string path = opened.path();
    if (auto known = pictures_.find(path); known != pictures_.end()) return known->second;
    SitePicture& pic = pictures_[path];
    pic.png = png;
    pic.result = WritePicturePng(std::move(opened), Utf8(file), out_, png);
    if (pic.result.written) {
        ++result_.pictures;
    } else if (pic.result.damaged) {
        ++result_.unusable;
        std::fprintf(log_, "glimmora export: %s (%s)\n", pic.result.error.c_str(), where.c_str());
    } else {
        // Neither written nor damaged means that the output failed, which ends the export; a
        // damaged source costs only its own picture.
        result_.fatal = pic.result.error;
    }
    return pic;
}

// Has to run before anything names a category: CategoryPlain and CategoryCaption fall back on
// these captions when a category has no title.
void SiteWriter::ReadMenuCaptions() {
    for (int k = 1; k <= kCategoryCount; ++k)
        buttonCaptions_[k - 1] = kCategoryButtonCaptions[k - 1];
    menuGroupHtml_ = MnemonicHtml(kMenuGroupCaption);
}

// Counts reports, not files: a text that two articles name and that does not exist adds 2.
void SiteWriter::ReportMissing(std::string_view name, const std::string& where) {
    ++result_.missing;
    std::fprintf(log_, "glimmora export: the file \"%s\" does not exist (%s)\n", Utf8(name).c_str(),
                 where.c_str());
}

// The missing article files of show-only categories, which the reader looks
// for when it reads the catalogue although it never shows them.
void SiteWriter::CheckArticleFiles() {
    for (const UnshownFile& f : unshownMissing_) {
        const ArticleRecord& art = Article(f.category, f.article);
        std::string where = CategoryPlain(f.category) + ": " + Utf8(art.title.view());
        if (f.role == FileRole::FirstPart)
            ReportMissing(art.firstFile.view(), where);
        else
            ReportMissing(art.secondFile.view(), where + ", part 2");
    }
}

// ReadArticleText leaves the text in the shared ArticleBuffer, so it is appended here before the
// next read replaces it. On the other two outcomes the buffer is not used: the page gets a note
// and an empty text box.
void SiteWriter::ShowText(std::string_view file, const std::string& where, std::string& out) {
    switch (ReadArticleText(file)) {
        case ArticleRead::Missing:
            ReportMissing(file, where);
            out += MissingNote(file);
            AppendTextBlock(out, {});
            return;
        case ArticleRead::TooLarge:
            std::fprintf(log_,
                         "glimmora export: the file \"%s\" is larger than %zu bytes; its page "
                         "says so, as the reader does (%s)\n",
                         Utf8(file).c_str(), kLargestArticle, where.c_str());
            out += "<p class=\"note\">" + LabelHtml(kTooLargeMessage) + "</p>\n";
            AppendTextBlock(out, {});
            return;
        case ArticleRead::Loaded:
            break;
    }
    AppendTextBlock(out, ArticleBuffer);
}

// Does nothing after a failure, so callers can go on without checking, and the earlier message is
// not overwritten.
void SiteWriter::WriteFile(const std::string& name, std::string_view bytes) {
    if (Failed()) return;
    std::string error;
    if (!out_.Write(name, bytes, error)) result_.fatal = error;
}

// An empty titleHtml, as the index passes, makes the issue's title the whole document title;
// otherwise "About" becomes "About - " and the issue's title. Both titles must arrive escaped.
void SiteWriter::Page(const std::string& name, const std::string& titleHtml,
                      const std::string& captionHtml, const std::string& body,
                      std::vector<Link> buttons) {
    Frame frame;
    frame.titleHtml = titleHtml.empty() ? shell_.issueHtml : titleHtml + " - " + shell_.issueHtml;
    frame.captionHtml = CaptionOrBlank(captionHtml);
    frame.buttons = std::move(buttons);
    RenderPage(page_, shell_, frame, body);
    WriteFile(name, page_);
    // WriteFile tells of a failure only through result_, so the page is counted after a look at
    // it.
    if (!Failed()) ++result_.pages;
}

std::string SiteWriter::CategoryCaption(int k) const {
    // A category the catalogue does not define has no title: its button's
    // caption stands in.
    const CategoryRecord& cat = Category(k);
    return cat.title.empty() ? MnemonicPlainHtml(buttonCaptions_[k - 1])
                             : LabelHtml(cat.title.view());
}

// Plain UTF-8 for the log and the progress lines, unlike CategoryCaption, which returns HTML. It
// must be escaped before it goes into a page, as WriteCategory does.
std::string SiteWriter::CategoryPlain(int k) const {
    const CategoryRecord& cat = Category(k);
    if (cat.title.empty()) return Utf8(buttonCaptions_[k - 1]);
    return Utf8(cat.title.view());
}

// Works in two passes. The first opens every track and sets the links, the second copies and
// renders. The files stay open in between, so what is copied is the very file whose size was
// checked.
void SiteWriter::WriteMusic() {
    // The links come first: every page names the tracks.
    issue_file::File files[kTrackCount];
    for (int n = 1; n <= kTrackCount; ++n) {
        Track t;
        t.label = TrackName(n);
        files[n - 1] = issue_file::Open(TrackName(n));
        bool tooLarge = files[n - 1].IsOpen() && files[n - 1].size() > winmod::kMaxModuleBytes;
        if (tooLarge) {
            // The shift by 20 turns bytes into MiB: 8388608 would read as 8.
            t.whyNot = "larger than " + std::to_string(winmod::kMaxModuleBytes >> 20) +
                       " MiB, more than the player takes: the reader plays nothing, and it is "
                       "not copied";
        } else if (files[n - 1].IsOpen()) {
            t.modHref = TrackFile(n, "mod");
        }
        // A missing or oversized track gets an entry too, which keeps track n at music[n - 1] for
        // the second pass.
        shell_.music.push_back(t);
    }
    for (int n = 1; n <= kTrackCount; ++n) {
        if (!shell_.music[n - 1].whyNot.empty()) {
            ++result_.unusable;
            std::fprintf(log_,
                         "glimmora export: the track %s is larger than %zu MiB, more than the "
                         "player takes; it is not copied, and the pages say so\n",
                         TrackName(n).c_str(), winmod::kMaxModuleBytes >> 20);
            continue;
        }
        if (!files[n - 1].IsOpen()) {
            ReportMissing(TrackName(n), "music track " + std::to_string(n));
            continue;
        }
        std::string error;
        bool copied = !Failed() && out_.Copy(files[n - 1].fd(), TrackFile(n, "mod"), error);
        // Lets go of each track once it has been copied, instead of holding all of them to the
        // end.
        files[n - 1] = issue_file::File();
        if (!copied) {
            // copied is also false when an earlier failure kept Copy from being called; error is
            // empty then, and the earlier message has to stand.
            if (!Failed()) result_.fatal = error;
            continue;
        }
        ++result_.tracks;
        // Without rendering, the track's progress line is skipped too.
        if (!options_.audio) continue;
        TrackResult r = WriteTrackOgg(TrackName(n), out_, TrackFile(n, "ogg"));
        if (r.written) {
            ++result_.renders;
            // Set only after the render has succeeded, so no page offers a file that was not made.
            // This works because no page has been written yet.
            shell_.music[n - 1].oggHref = TrackFile(n, "ogg");
        } else {
            // A failed render is not fatal: the copied module stays on the site and keeps its
            // link.
            ++result_.unusable;
            std::fprintf(log_, "glimmora export: %s\n", r.error.c_str());
        }
        progress_.Done("glimmora export: track " + std::to_string(n) + " of " +
                       std::to_string(kTrackCount) + " rendered");
    }
}

// WriteIconPng has three outcomes here. True means the PNG exists and may be named in the shell;
// false with a message is fatal; false without one leaves the icon out and the export goes on.
void SiteWriter::WriteBanner() {
    std::string iconError;
    if (WriteIconPng(kProgramIcon, out_, kProgramIconPng, iconError))
        shell_.iconPng = kProgramIconPng;
    else if (!iconError.empty())
        result_.fatal = iconError;
    for (const char* icon : kBannerIcons) {
        std::string png = BannerPngName(icon);
        std::string error;
        // Also catches a failure of the program's icon above, before another icon is written.
        if (Failed()) return;
        if (WriteIconPng(icon, out_, png, error)) {
            shell_.bannerPngs.push_back(png);
        } else if (!error.empty()) {
            result_.fatal = error;
        }
    }
}

void SiteWriter::WriteAbout() {
    std::string body = "<div class=\"about\">\n";
    for (const char* text : kAboutTexts) body += "<p>" + MnemonicHtml(text) + "</p>\n";
    body += "</div>\n<dl class=\"about\">\n<dt>This issue</dt><dd>" + shell_.issueHtml +
            "</dd>\n<dt>Exported</dt><dd>" + ExportDate() + " by glimmora export " +
            Escape(program_info::Version()) + "</dd>\n</dl>\n";
    Page(kAbout, "About", "About", body, {{kIndex, MnemonicHtml("&Ok")}});
}

void SiteWriter::WriteIndex() {
    std::string body = "<section class=\"welcome\">\n<h2>" + LabelHtml(kWelcomeCaption) + "</h2>\n";
    body += ShowText(kWelcomeFile, "the welcome text");
    body += "</section>\n<nav class=\"menu\" aria-label=\"Categories\">\n<h2>" + menuGroupHtml_ +
            "</h2>\n<ul class=\"categories\">\n";
    // Every category gets a button, even one without articles, because WriteCategory writes a page
    // for each. The pages do not exist yet at this point; CategoryPage gives the link and the
    // later file the same name.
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
    // Also reached from ThumbnailsOf, which leaves the empty case to this method.
    if (cat.articleCount == 0) return "<p class=\"note\">This category holds no articles.</p>\n";
    std::string html = "<ul class=\"articles\">\n";
    for (int a = 1; a <= cat.articleCount; ++a) {
        const ArticleRecord& art = cat.articles[a - 1];
        std::string title = LabelHtml(art.title.view());
        html += "<li><a href=\"" + ArticlePage(k, a, 1) + "\">" + CaptionOrBlank(title) + "</a>";
        // The title already leads to part 1; the extra links let a reader go straight to either
        // part.
        if (HasSecondPart(art))
            html += " <span class=\"parts\">(in two parts: <a href=\"" + ArticlePage(k, a, 1) +
                    "\">1st</a>, <a href=\"" + ArticlePage(k, a, 2) + "\">2nd</a>)</span>";
        html += "</li>\n";
    }
    return html + "</ul>\n";
}

// A picture category's list: each picture small, with its title under it.
std::string SiteWriter::ThumbnailsOf(int k) {
    const CategoryRecord& cat = Category(k);
    if (cat.articleCount == 0) return ListOf(k);
    std::string html = "<ul class=\"thumbnails\">\n";
    for (int a = 1; a <= cat.articleCount; ++a) {
        const ArticleRecord& art = cat.articles[a - 1];
        // Valid only after WriteCategory has written this category's articles. The png is empty
        // when the first part's picture is missing or damaged, and then the entry shows its title
        // alone.
        const Shown& pic = shown_[a - 1];
        html += "<li><a href=\"" + ArticlePage(k, a, 1) + "\">";
        // The alt text is empty because the title in the same link already names the picture.
        if (!pic.png.empty())
            html += "<img src=\"" + pic.png + "\" width=\"" + std::to_string(pic.width) +
                    "\" height=\"" + std::to_string(pic.height) + "\" alt=\"\">";
        html += CaptionOrBlank(LabelHtml(art.title.view())) + "</a>";
        if (HasSecondPart(art))
            html += "<span class=\"parts\">(in two parts: <a href=\"" + ArticlePage(k, a, 1) +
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
                        (HasSecondPart(art) ? ", part " + std::to_string(part) : "");
    // The buffer is shared by all article pages, so it is cleared first; it keeps its storage and
    // saves an allocation per page.
    std::string& body = articleBody_;
    body.clear();
    if (HasSecondPart(art))
        body += "<p class=\"part\">Part " + std::to_string(part) + " of 2 \xE2\x80\x94 <a href=\"" +
                ArticlePage(k, a, 3 - part) + "\">" + (part == 1 ? "2nd" : "1st") +
                " part</a></p>\n";
    if (cat.kind == CategoryKind::Pcx) {
        issue_file::File picture = issue_file::Open(file);
        if (!picture.IsOpen()) {
            ReportMissing(file, where);
            body += MissingNote(file);
        } else if (!Failed()) {
            // The name offered here is used only if no earlier article had the same file, so the
            // page takes its name from pic.png instead of building it again.
            const SitePicture& pic =
                PictureOf(std::move(picture), file, PicturePng(k, a, part), where);
            if (pic.result.written) {
                body += PictureFigure(pic.png, pic.result.width, pic.result.height,
                                      titleHtml.empty() ? LabelHtml(file) : titleHtml);
                // The category's list shows one picture per article, so a second part must not
                // replace the first.
                if (part == 1) shown_[a - 1] = {pic.png, pic.result.width, pic.result.height};
            } else if (pic.result.damaged) {
                body += "<p class=\"missing\">" + Escape(pic.result.error) + "</p>\n";
            }
        }
    } else {
        ShowText(file, where, body);
    }
    Page(ArticlePage(k, a, part), titleHtml, titleHtml, body,
         {{CategoryPage(k), "Go back..."}, {kIndex, "Main menu"}});
}

// A show-only category is one text and gets no article pages. The other kinds write their articles
// and then a list of them, with an intro category putting its intro lines above the list.
void SiteWriter::WriteCategory(int k) {
    const CategoryRecord& cat = Category(k);
    std::string where = CategoryPlain(k);
    // A string of its own, not articleBody_: WriteArticlePart clears that one while the intro is
    // already in here.
    std::string body;
    if (cat.kind == CategoryKind::ShowOnly) {
        body = ShowText(cat.categoryFile.view(), where);
    } else {
        if (cat.kind == CategoryKind::Intro) {
            issue_file::File intro = issue_file::Open(cat.categoryFile.view());
            if (!intro.IsOpen()) {
                ReportMissing(cat.categoryFile.view(), where + ", intro page");
                body += MissingNote(cat.categoryFile.view());
            } else {
                ShortText lines[kIntroLines];
                ReadIntroLines(std::move(intro), lines);
                body += "<div class=\"intro\">\n";
                for (const ShortText& line : lines)
                    body += "<div class=\"line\">" + MnemonicHtml(line.view()) + "</div>\n";
                body += "</div>\n";
            }
        }
        // Sized before the loop, because WriteArticlePart assigns to shown_[a - 1]. It also drops
        // the pictures of the category before.
        shown_.assign(cat.articleCount, {});
        for (int a = 1; a <= cat.articleCount && !Failed(); ++a) {
            WriteArticlePart(k, a, 1);
            if (HasSecondPart(cat.articles[a - 1])) WriteArticlePart(k, a, 2);
        }
        // Must follow the loop, which fills shown_ for ThumbnailsOf.
        body += cat.kind == CategoryKind::Pcx ? ThumbnailsOf(k) : ListOf(k);
    }
    Page(CategoryPage(k), Escape(where), CategoryCaption(k), body, {{kIndex, "Main menu"}});
}

// Captions and the issue's title come first, since log lines and pages use them, then icons and
// music, which complete the shell. After a failure the category loop stops; the calls below it
// still run and may log missing files, but WriteFile drops their pages.
ExportResult SiteWriter::Run() {
    ReadMenuCaptions();
    shell_.issueHtml = LabelHtml(IssueTitle.view());
    // Page appends this title to those of the other pages, so it must not be empty.
    if (shell_.issueHtml.empty()) shell_.issueHtml = "Glimmora";

    WriteFile(std::string(kStyleSheetName), StyleSheet());
    WriteFile(std::string(kScriptName), SiteScript());
    WriteBanner();
    WriteMusic();
    CheckArticleFiles();
    WriteIndex();
    for (int k = 1; k <= kCategoryCount && !Failed(); ++k) {
        WriteCategory(k);
        progress_.Done("glimmora export: category " + std::to_string(k) + " of " +
                       std::to_string(kCategoryCount) + " written (" + CategoryPlain(k) + ")");
    }
    WriteIssueText(kNextPage, kNextIssueCaption, kNextIssueFile);
    WriteIssueText(kFarewellPage, kFarewellCaption, kFarewellFile);
    WriteAbout();
    return result_;
}

}  // namespace

ExportResult ExportIssue(const ExportOptions& options, OutputFolder& out, Progress& progress,
                         std::FILE* log) {
    // Declared first, so it is destroyed last, after the writer and the catalogue.
    ReaderBlocks blocks;
    ExportCatalogue catalogue;
    // Must come before the writer is made: the walk fills the list of missing files that is moved
    // into it.
    WalkCatalogue(catalogue);
    return SiteWriter(options, out, progress, log, std::move(catalogue.missing)).Run();
}

}  // namespace site
