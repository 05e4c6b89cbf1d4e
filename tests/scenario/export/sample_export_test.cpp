// The sample issue exported with its music rendered, checked as a browser
// and the reader would see it: every page valid HTML5 (Debian's tidy), every
// link inside the site, the text of every page the text the reader's viewer
// shows for it (taken from a walk through the reader under the script
// driver), the pictures with the paint program's pixels, and the tracks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <QJsonArray>
#include <cmath>
#include <deque>
#include <filesystem>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>

#include "export_run.h"
#include "media/pcx_picture.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"
#include "ui/dialog_template.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"
#include "viewer/resources/viewer_resources.h"

namespace fs = std::filesystem;

namespace {

// Stands for a control code in the expected text; AsPageText puts it in.
const std::string kBlock = "\xE2\x96\x88";

// The reader's text box text (UTF-8 from the transcript) as the page holds
// it: CR LF pairs are line ends, other control codes show as blocks.
std::string AsPageText(const std::string& boxText) {
    std::string out;
    for (std::size_t i = 0; i < boxText.size(); ++i) {
        auto c = static_cast<unsigned char>(boxText[i]);
        // A CR or LF outside such a pair falls through to the block case: "a", CR, LF, "b", LF
        // becomes "a", a line feed, "b" and a block.
        if (c == '\r' && i + 1 < boxText.size() && boxText[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            out += kBlock;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A static text's '&' rule, for the intro lines.
std::string WithoutMnemonics(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size()) {
            // Takes the character after the '&' as it is, so "&File" gives "File" and "&&" gives
            // one '&'. A lone '&' at the end is dropped.
            out += text[++i];
        }
    }
    return out;
}

// Gives an empty object when no control has the id, whose "text" then reads as an empty string.
QJsonObject ControlOf(const QJsonObject& dialog, int id) {
    for (const auto& c : dialog["controls"].toArray())
        if (c.toObject()["id"].toInt() == id) return c.toObject();
    return {};
}

// The export runs once for the whole suite, and the tests read its result through the static
// helpers. They must leave the folder as it is, since a change in one test would show in the next.
class SampleExport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new TempIssue;
        fs::create_directories(root_->file("issue"));
        // The export works on a copy, in the same temporary folder as the site. Without a
        // recursive option, copy takes just the files directly in the source folder.
        fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", root_->file("issue"));
        run_ = new ExportRun(RunExport({"--audio", root_->file("issue"), root_->file("site")}, ""));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete root_;
    }
    static std::string Site(const std::string& name) { return root_->file("site/" + name); }
    static std::string Page(const std::string& name) { return ReadFile(Site(name)); }
    static std::string Issue() { return root_->file("issue"); }

    static TempIssue* root_;
    static ExportRun* run_;
};

TempIssue* SampleExport::root_ = nullptr;
ExportRun* SampleExport::run_ = nullptr;

TEST_F(SampleExport, WritesEverythingAndExitsZero) {
    EXPECT_EQ(run_->exitCode, 0) << run_->err;
    // Checked apart from the exit code, so a missing file that is merely reported on standard
    // error fails the test too.
    EXPECT_EQ(run_->err.find("does not exist"), std::string::npos) << run_->err;
    auto files = FilesOf(root_->file("site"));
    for (const char* f :
         {"index.html", "style.css", "next.html", "farewell.html", "track-1.mod", "track-2.mod",
          "track-3.mod", "track-1.ogg", "track-2.ogg", "track-3.ogg"})
        EXPECT_TRUE(files.count(f)) << f;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Page("track-" + std::to_string(n) + ".mod"),
                  ReadFile(Issue() + "/" + std::to_string(n) + ".MOD"));
}

TEST_F(SampleExport, EveryPageIsValidHtml5ForAnyScreenWithOnlyTheSitesOwnScript) {
    int pages = 0;
    for (const std::string& name : FilesOf(root_->file("site"))) {
        if (fs::path(name).extension() != ".html") continue;
        ++pages;
        EXPECT_EQ(Tidy(Site(name)), "") << name;

        std::string html = Page(name);
        std::string why;
        EXPECT_TRUE(CleanUtf8(html, why)) << name << ": " << why;
        // rfind from position 0 can match at the very start alone, so this is a "begins with"
        // test.
        EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u) << name;
        EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width"),
                  std::string::npos)
            << name;
        const std::string script = "<script src=\"site.js\" defer></script>";
        // The first script tag has to be exactly the site's own, and the search from one past it
        // must find no second.
        std::size_t at = html.find("<script");
        EXPECT_EQ(html.compare(at, script.size(), script), 0) << name;
        EXPECT_EQ(html.find("<script", at + 1), std::string::npos) << name;
    }
    // Keeps the loop from passing because it found few pages or none: at least 13 are needed.
    EXPECT_GT(pages, 12);
}

// Walks the site breadth first from index.html, reading each page once, and compares the names
// reached with the files in the folder.
TEST_F(SampleExport, EveryLinkResolvesInsideTheSiteAndEveryFileIsReached) {
    const auto files = FilesOf(root_->file("site"));
    std::set<std::string> reached{"index.html"};
    std::deque<std::string> todo{"index.html"};
    while (!todo.empty()) {
        std::string page = todo.front();
        todo.pop_front();
        std::vector<std::string> links = LinksOf(Page(page));
        std::set<std::string> tracks;
        for (const std::string& link : links) {
            if (link == "#content") continue;  // the skip link
            // Shutting out these characters leaves bare file names, which can be looked up
            // directly among the names FilesOf gives. An absolute address, a subfolder or a
            // fragment fails here.
            EXPECT_EQ(link.find_first_of(":/?#\\"), std::string::npos)
                << page << " links outside the site: " << link;
            EXPECT_TRUE(files.count(link)) << page << " links " << link << ", which is not there";
            if (link.rfind("track-", 0) == 0) tracks.insert(link);
            // The insert succeeds just the first time a name is met, which ends the walk although
            // pages link back to each other. Other file types count as reached but are not
            // searched for links.
            if (reached.insert(link).second && fs::path(link).extension() == ".html")
                todo.push_back(link);
        }
        // The second and third rendered tracks are missing here because they stand in data-tracks,
        // which LinksOf does not read.
        EXPECT_EQ(tracks, (std::set<std::string>{"track-1.mod", "track-2.mod", "track-3.mod",
                                                 "track-1.ogg"}))
            << page;
        // The one player starts with the first track; the script plays the
        // others in the reader's order.
        std::string html = Page(page);
        EXPECT_NE(html.find("<audio controls loop preload=\"none\" src=\"track-1.ogg\" "
                            "data-tracks=\"track-1.ogg track-2.ogg track-3.ogg\" "
                            "data-labels=\"1.MOD 2.MOD 3.MOD\">"),
                  std::string::npos)
            << page;
        // Named in the player's data-tracks, checked just above, and not in a link, so the walk
        // has to be told of them.
        reached.insert({"track-2.ogg", "track-3.ogg"});
    }
    // Equality works both ways: a file that no page leads to fails as much as a link to a file
    // that is not there.
    EXPECT_EQ(reached, files);
    std::string css = Page("style.css");
    // The walk does not look into the style sheet, so it must not pull in further files.
    EXPECT_EQ(css.find("url("), std::string::npos);
    EXPECT_EQ(css.find("@import"), std::string::npos);
}

TEST_F(SampleExport, TheIndexHoldsTheTitleAndTheMenusTwelveButtons) {
    RegisterViewerResources();
    const ui::DialogTemplate* menu = ui::FindTemplate("MAIN");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> captions;
    // The captions keep the template's order, which the page's list has to follow, as they are
    // compared by index below.
    for (const auto& c : menu->controls)
        if (c.id >= 201 && c.id <= 212) captions.push_back(c.text);
    ASSERT_EQ(captions.size(), 12u);

    std::string index = Page("index.html");
    std::string cfg = ReadFile(Issue() + "/GLIMMORA.CFG");
    // The title is the configuration file's first line, up to its carriage return.
    EXPECT_EQ(ElementText(index, "h1"), cfg.substr(0, cfg.find('\r')));
    auto items = ListItemLinks(index, "<ul class=\"categories\">");
    ASSERT_EQ(items.size(), 12u);
    // Cut to start at the list, so that a link to the same page further up is not taken for the
    // menu's.
    std::string list = index.substr(index.find("<ul class=\"categories\">"));
    for (std::size_t k = 0; k < 12; ++k) {
        ASSERT_EQ(items[k].size(), 1u);
        auto at = list.find("href=\"" + items[k][0] + "\">");
        ASSERT_NE(at, std::string::npos);
        std::string shown = list.substr(list.find('>', at) + 1);
        EXPECT_EQ(Unescape(shown.substr(0, shown.find("</a>"))), captions[k]);
    }
}

// Builds two things side by side: a script that walks the reader through its dialogs, and the list
// of pages expected to match them. Each step that opens a text adds one entry to expected, in the
// same order, because the two are later paired by index alone. A change to the script needs the
// matching change to expected.
TEST_F(SampleExport, EveryTextIsTheTextTheViewerShows) {
    // The catalogue as the reader reads it, to walk through every text.
    ReaderBlocks blocks;
    {
        // The catalogue is read with the issue as current folder; the inner block limits the
        // change to this call.
        ScopedCwd cwd(Issue());
        ReadCatalogue();
    }
    const std::string index = Page("index.html");
    auto menu = ListItemLinks(index, "<ul class=\"categories\">");
    ASSERT_EQ(menu.size(), 12u);

    // One text dialog the script brings up: the page that should hold its text, and the dialog
    // template it should use.
    struct Shown {
        std::string page;
        std::string template_;
    };
    std::vector<Shown> expected{{"index.html", "WELCOMEANDLAST"}};
    std::string introPage;
    std::string script = "key enter\n";
    for (int k = 1; k <= kCategoryCount; ++k) {
        const CategoryRecord& cat = Category(k);
        const std::string catPage = menu[k - 1].at(0);
        // The menu's buttons have the ids 201 to 212, so category 1 is opened by "press 201" and
        // category 12 by "press 212".
        script += "press " + std::to_string(200 + k) + "\n";
        // Such a category opens its text straight away and has no list, so one escape leads back
        // to the menu and the closing escape below is skipped.
        if (cat.kind == CategoryKind::ShowOnly) {
            expected.push_back({catPage, "VIEWER"});
            script += "key escape\n";
            continue;
        }
        if (cat.kind == CategoryKind::Intro) {
            expected.push_back({catPage, "INTRO"});
            script += "key enter\n";
        }
        // A picture category lists its pictures as thumbnails.
        auto items =
            ListItemLinks(Page(catPage), cat.kind == CategoryKind::Pcx ? "<ul class=\"thumbnails\">"
                                                                       : "<ul class=\"articles\">");
        // Stops the test on a mismatch, as items is indexed by article number below.
        ASSERT_EQ(items.size(), cat.articleCount) << catPage;
        for (int a = 0; a < cat.articleCount; ++a) {
            if (cat.kind == CategoryKind::Pcx) continue;  // the pictures have a test of their own
            const std::string select = "select 101 " + std::to_string(a) + "\npress 1\n";
            // A second file named "NUL" marks an article with a single text, so the page has one
            // link and the viewer opens without a choice between two.
            if (cat.articles[a].secondFile == "NUL") {
                ASSERT_EQ(items[a].size(), 1u);
                expected.push_back({items[a][0], "VIEWER"});
                script += select + "key escape\n";
            } else {
                ASSERT_EQ(items[a].size(), 3u);  // the title, "1st" and "2nd"
                EXPECT_EQ(items[a][0], items[a][1]);
                expected.push_back({items[a][1], "VIEWER"});
                expected.push_back({items[a][2], "VIEWER"});
                // The article is selected afresh for its second text, since the escape has closed
                // the first. 101 and 102 choose between the two.
                script += select + "press 101\nkey escape\n" + select + "press 102\nkey escape\n";
            }
        }
        script += "key escape\n";
    }
    // Closing the menu brings up the farewell, which uses the same template as the welcome; that
    // is why the template name is first and last in expected.
    script += "close\nkey enter\n";
    expected.push_back({"farewell.html", "WELCOMEANDLAST"});

    Scenario reader;
    reader.cwd = Issue();
    reader.script = script;
    RunResult r = reader.run();
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText;

    std::vector<QJsonObject> shown;
    for (const auto& d : r.transcript.all("dialog")) {
        std::string t = Str(d, "template");
        // The transcript also lists dialogs such as the menu. Just the three templates named in
        // expected are kept, so that both lists line up.
        if (t == "VIEWER" || t == "WELCOMEANDLAST" || t == "INTRO") shown.push_back(d);
    }
    // Must stop the test when it fails: one dialog too many or too few would shift every later
    // pair.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QJsonObject& d = shown[i];
        ASSERT_EQ(Str(d, "template"), expected[i].template_) << i;
        std::string html = Page(expected[i].page);
        if (expected[i].template_ == "INTRO") {
            std::string lines = html.substr(html.find("<div class=\"intro\">"));
            for (int id = 201; id <= 210; ++id) {
                auto at = lines.find("<div class=\"line\">");
                ASSERT_NE(at, std::string::npos) << expected[i].page;
                // 18 is the length of the opening div tag searched for above. Cutting behind it
                // makes the next round find the following line.
                lines = lines.substr(at + 18);
                std::string line =
                    ElementText("<x>" + lines.substr(0, lines.find("</div>")) + "</x>", "x");
                // Controls 201 to 210 hold the ten intro lines, compared in page order. The
                // made-up x element lets ElementText strip tags and read references in a bare
                // fragment.
                EXPECT_EQ(line, WithoutMnemonics(ControlOf(d, id)["text"].toString().toStdString()))
                    << expected[i].page << " line " << id - 200;
            }
            continue;
        }
        std::string text;
        ASSERT_TRUE(TextBlockOf(html, text)) << expected[i].page;
        EXPECT_EQ(text, AsPageText(ControlOf(d, 101)["text"].toString().toStdString()))
            << expected[i].page;
        // The welcome and farewell pages are left out here; their headings are not compared with a
        // caption.
        if (expected[i].template_ == "VIEWER") {
            EXPECT_EQ(ElementText(html, "h1"), Str(d, "caption")) << expected[i].page;
        }
    }
}

// Pixels as 32-bit RGBA, whatever the surface's format.
std::vector<std::uint32_t> Rgba(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<std::uint32_t> px;
    if (!c) return px;
    for (int y = 0; y < c->h; ++y) {
        // Rows are found through the pitch, in bytes, because a row may be padded beyond its w * 4
        // bytes of pixels. Padding would otherwise end up in the comparison.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(c->pixels) +
                                                           y * c->pitch);
        px.insert(px.end(), row, row + c->w);
    }
    // Frees the converted copy; the surface passed in stays with the caller.
    SDL_FreeSurface(c);
    return px;
}

TEST_F(SampleExport, PicturesHaveThePixelsThePaintProgramShows) {
    // Index 10 is the eleventh menu entry, the category whose page lists the pictures as
    // thumbnails.
    const std::string shots =
        Page(ListItemLinks(Page("index.html"), "<ul class=\"categories\">").at(10).at(0));
    auto items = ListItemLinks(shots, "<ul class=\"thumbnails\">");
    const char* files[] = {"RACING.PCX", "SPACE.PCX",
                           "DUNGEON.PCX"};  // as the catalogue lists them
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        std::string page = Page(items[i].at(0));
        // A set, so that the image source and the link to the same file count once; a size of 1
        // then shows that both name one file.
        std::set<std::string> images;  // the picture, and its link to the full size
        for (const auto& l : LinksOf(page))
            if (l.rfind("picture-", 0) == 0) images.insert(l);
        ASSERT_EQ(images.size(), 1u) << items[i][0];
        // In a thumbnail item the first link is the picture's page and the second the image
        // source.
        EXPECT_EQ(items[i].at(1), *images.begin()) << "the thumbnail is the picture";

        pbrush::LoadResult pcx = pbrush::LoadPcxFile(
            issue_file::Open(Issue() + "/" + files[i], issue_file::Scope::Anywhere), files[i]);
        ASSERT_TRUE(pcx.picture) << pcx.error;
        SDL_Surface* png = IMG_Load(Site(*images.begin()).c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        // Borrowed from pcx, which must outlive the comparison. The surface loaded from the PNG is
        // this test's own and is freed at the end of the round.
        SDL_Surface* want = pcx.picture->surface.get();
        EXPECT_EQ(png->w, want->w);
        EXPECT_EQ(png->h, want->h);
        EXPECT_TRUE(Rgba(png) == Rgba(want)) << *images.begin() << " differs from " << files[i];
        EXPECT_NE(page.find("data-width=\"" + std::to_string(want->w) + "\" data-height=\"" +
                            std::to_string(want->h) + "\""),
                  std::string::npos);
        SDL_FreeSurface(png);
    }
}

TEST_F(SampleExport, RenderedTracksAreOnePassOfTheirModule) {
    for (int n = 1; n <= 3; ++n) {
        std::string mod = ReadFile(Issue() + "/" + std::to_string(n) + ".MOD");
        openmpt::module module(mod.data(), mod.size());
        // Taken from the module itself, so the expected length follows the music if a track
        // changes.
        const double once = module.get_duration_seconds();

        OggVorbis_File vf;
        std::string ogg = Site("track-" + std::to_string(n) + ".ogg");
        ASSERT_EQ(ov_fopen(ogg.c_str(), &vf), 0) << ogg;
        vorbis_info* info = ov_info(&vf, -1);
        EXPECT_EQ(info->rate, 48000);
        EXPECT_EQ(info->channels, 2);
        // libopenmpt lets the last row ring out a little past its duration; a
        // second pass would be a whole duration more.
        EXPECT_NEAR(ov_time_total(&vf, -1), once, 0.25) << ogg;
        double sum = 0;
        long frames = 0;
        float** pcm;
        int section;
        // ov_read_float gives the number of frames read, 0 at the end of the stream and a negative
        // value on an error, so 0 ends the loop by itself. The sample buffers belong to the
        // library.
        while (long got = ov_read_float(&vf, &pcm, 4096, &section)) {
            if (got < 0) break;
            // Sums the squares of the first channel. The root of their mean is the loudness: a
            // steady 0.5 gives 0.5 and silence gives 0, below the 0.01 asked for.
            for (long i = 0; i < got; ++i) sum += pcm[0][i] * pcm[0][i];
            frames += got;
        }
        // Also closes the file that ov_fopen opened.
        ov_clear(&vf);
        ASSERT_GT(frames, 0);
        EXPECT_GT(std::sqrt(sum / static_cast<double>(frames)), 0.01) << ogg << " is silent";
    }
}

}  // namespace
