/*
 * Builds the HTML around each page of the site and holds the style sheet they share. RenderPage
 * writes the head, the title bar and the main part with the caller's body and its buttons;
 * AppendBar then adds the bar with banner, player and About link, and ends by calling
 * AppendDownloads for the MOD links. Everything is appended to one string in document order, so an
 * element opened in one step is closed in a later one. Texts and addresses go in as they are, so
 * callers must pass them ready for HTML.
 */
#include "export_page.h"

#include "export_script.h"

namespace site {
namespace {

// Colours are the reader's (grey #c0c0c0, navy captions, black text); every
// pair of them meets WCAG AA contrast.
constexpr std::string_view kStyle = R"css(/* The grey 3-D look of the reader's dialogs. */
html { background: #008080; scroll-padding-bottom: 7em; }
body {
  margin: 0 auto; padding: 1em 0.5em 0; max-width: 60em;
  font: 13px/1.4 "MS Sans Serif", "Microsoft Sans Serif", Arial, sans-serif; color: #000;
}
.skip {
  position: absolute; left: 0.5em; top: -10em; z-index: 2; padding: 0.4em 0.8em;
  background: #fff; color: #000; border: 2px solid #000;
}
.skip:focus { top: 0.5em; }
.menu {
  background: #c0c0c0; border: 2px solid; border-color: #fff #808080 #808080 #fff;
  box-shadow: 1px 1px 0 #000;
}
.titlebar, .caption {
  margin: 0; padding: 0.2em 0.5em; font-size: 1em; font-weight: bold;
  background: #000080; color: #fff; text-align: center; overflow-wrap: anywhere;
}
main { display: block; padding: 0.6em; }
main:focus { outline: none; }
main .caption { margin: 0 0 0.6em; border: 1px solid #000; }
h2 { font-size: 1em; margin: 0.4em 0; }
pre.text, .intro, ul.articles, .about {
  background: #fff; margin: 0 0 0.6em; padding: 0.4em 0.6em;
  border: 2px solid; border-color: #808080 #fff #fff #808080;
}
pre.text {
  font: 13px/1.35 "Courier New", Courier, "DejaVu Sans Mono", "Liberation Mono", monospace;
  white-space: pre-wrap; overflow-wrap: anywhere; min-height: 4em;
}
.intro, .about { background: #c0c0c0; text-align: center; }
.intro .line { min-height: 1.35em; overflow-wrap: anywhere; }
.about p { margin: 0.2em 0; }
ul.articles, ul.categories, ul.thumbnails { list-style: none; }
ul.articles li { padding: 0.1em 0; }
ul.categories {
  display: grid; grid-template-columns: 1fr 1fr; grid-template-rows: repeat(6, auto);
  grid-auto-flow: column; gap: 0.4em 1em; margin: 0; padding: 0.8em 0.5em 0.5em;
  border: 2px groove #fff;
}
ul.thumbnails {
  display: grid; grid-template-columns: repeat(auto-fill, minmax(10em, 1fr)); gap: 0.6em;
  margin: 0 0 0.6em; padding: 0.5em; background: #fff;
  border: 2px solid; border-color: #808080 #fff #fff #808080;
}
ul.thumbnails a { display: block; text-align: center; overflow-wrap: anywhere; }
ul.thumbnails img { display: block; width: 100%; height: auto; margin: 0 0 0.2em; }
a { color: #000080; }
a.button, nav.buttons a, .bar button, dialog.full-picture button {
  display: inline-block; padding: 0.2em 0.8em; margin: 0.15em 0.3em 0.15em 0;
  background: #c0c0c0; color: #000; text-decoration: none; text-align: center;
  font: inherit; border: 2px solid; border-color: #fff #808080 #808080 #fff;
  box-shadow: 1px 1px 0 #000; cursor: pointer;
}
ul.categories a.button { display: block; margin: 0; }
a.button:active, nav.buttons a:active, .bar button:active {
  border-color: #808080 #fff #fff #808080;
}
a:focus-visible, button:focus-visible, audio:focus-visible {
  outline: 2px dotted #000; outline-offset: 1px;
}
a.button:focus-visible, nav.buttons a:focus-visible, .bar button:focus-visible {
  outline-offset: -5px;
}
nav.buttons { text-align: center; }
.note, .missing {
  margin: 0 0 0.6em; padding: 0.4em 0.6em; background: #fff;
  border: 1px solid #000; box-shadow: 2px 2px 0 #808080;
}
.missing { font-weight: bold; }
figure.picture { margin: 0 0 0.6em; overflow-x: auto; text-align: center; }
figure.picture a { display: inline-block; }
figure.picture img { display: block; max-width: 100%; height: auto; image-rendering: pixelated; }
.js figure.picture img { max-width: none; }
dialog.full-picture {
  max-width: calc(100vw - 1em); max-height: calc(100vh - 1em); overflow: auto; padding: 0.5em;
  background: #c0c0c0; border: 2px solid; border-color: #fff #808080 #808080 #fff;
}
dialog.full-picture::backdrop { background: rgba(0, 0, 0, 0.6); }
dialog.full-picture img { display: block; margin: 0.4em auto 0; image-rendering: pixelated; }
.bar {
  position: sticky; bottom: 0; z-index: 1; display: flex; flex-wrap: wrap; align-items: center;
  gap: 0.4em 0.6em; padding: 0.4em 0.6em; background: #c0c0c0; border-top: 2px groove #fff;
}
.banner { display: flex; flex: none; padding: 2px 4px; border: 1px solid #000; }
.banner img { display: block; width: 32px; height: 32px; image-rendering: pixelated; }
.player { display: flex; flex-wrap: wrap; align-items: center; gap: 0.3em; flex: 1 1 14em; }
.player .controls[hidden] { display: none; }
.player .controls { display: flex; flex: none; }
.bar .controls button { margin: 0; padding: 0.2em 0.5em; }
.player .now { flex: 1 1 6em; overflow-wrap: anywhere; }
.player audio { flex: 1 1 14em; min-width: 0; max-width: 100%; height: 2.4em; }
.bar .about-link { margin: 0 0 0 auto; }
.downloads { padding: 0.3em 0.6em 0.5em; }
.downloads a, .downloads .missing { margin-right: 0.6em; }
.downloads .missing { padding: 0; border: 0; box-shadow: none; background: none; }
@media (max-width: 32em) {
  ul.categories { grid-template-columns: 1fr; grid-template-rows: none; grid-auto-flow: row; }
  pre.text { font-size: 12px; }
  body { padding: 0.3em 0.2em 0; }
}
)css";

// The music buttons of the menu, in its order; the arrow buttons show the
// reader's block-and-arrow glyphs and are named for screen readers.
struct MusicButton {
    // Becomes the button's data-music attribute, by which the script can tell the buttons apart.
    const char* action;
    // Used as both the accessible name and the tooltip, since the arrow glyphs say nothing when
    // read aloud.
    const char* name;
    // Inserted as HTML, so the angle brackets of the arrows have to be written as entities.
    const char* shown;
};
constexpr MusicButton kMusicButtons[] = {
    {"previous", "Previous track", "&#9612;&lt;"},
    {"stop", "Stop", "Stop"},
    {"play", "Play", "Play"},
    {"next", "Next track", "&gt;&#9616;"},
};

void AppendDownloads(std::string& page, const std::vector<Track>& music) {
    page += "<aside class=\"downloads\" aria-label=\"Downloads\">The tracks as MOD files: ";
    for (const Track& t : music) {
        // An empty modHref marks a track that has no file to offer. It is still listed, with
        // whyNot or the default reason: label 2 without either reads "2 (the file does not
        // exist)".
        if (t.modHref.empty())
            page += t.label + " <span class=\"missing\">(" +
                    (t.whyNot.empty() ? std::string("the file does not exist") : t.whyNot) +
                    ")</span> ";
        else
            page += "<a href=\"" + t.modHref + "\">" + t.label + "</a> ";
    }
    page += "</aside>\n";
}

void AppendBar(std::string& page, const Shell& shell) {
    page += "<footer class=\"bar\">\n";
    if (!shell.bannerPngs.empty()) {
        // The icons count as one picture for screen readers: the wrapper carries the name, and the
        // empty alt texts keep the single icons silent.
        page += "<div class=\"banner\" role=\"img\" aria-label=\"Glimmora\">";
        for (const std::string& png : shell.bannerPngs)
            page += "<img src=\"" + png + "\" width=\"32\" height=\"32\" alt=\"\">";
        page += "</div>\n";
    }
    // Two parallel lists separated by spaces: the nth label belongs to the nth track, so both must
    // be extended together.
    std::string tracks, labels;
    for (const Track& t : shell.music) {
        // Skipped in both lists, which keeps them in step: if the second of tracks 1, 2 and 3 has
        // no Ogg file, the labels become "1 3" beside two addresses.
        if (t.oggHref.empty()) continue;
        tracks += (tracks.empty() ? "" : " ") + t.oggHref;
        labels += (labels.empty() ? "" : " ") + t.label;
    }
    // Without a single Ogg file there is no player at all, while the downloads below still list
    // every track.
    if (!tracks.empty()) {
        // Without the script the player shows its own controls; the script
        // hides them and shows the menu's four buttons instead.
        page += "<section class=\"player\" aria-label=\"Music\">\n<div class=\"controls\" hidden>";
        // These buttons stay out of sight through the style sheet's own rule for hidden controls;
        // without it, the display: flex set for the controls would override the hidden attribute.
        for (const MusicButton& b : kMusicButtons)
            page += std::string("<button type=\"button\" data-music=\"") + b.action +
                    "\" aria-label=\"" + b.name + "\" title=\"" + b.name + "\">" + b.shown +
                    "</button>";
        // Takes the text up to the first space, or all of it when there is one track. An address
        // or label must therefore contain no space, or it would be cut here and the lists would no
        // longer match.
        std::string first = tracks.substr(0, tracks.find(' '));
        page += "</div>\n<span class=\"now\" aria-live=\"polite\">" +
                labels.substr(0, labels.find(' ')) + "</span>\n";
        // The file holds one pass of the module, so loop is what makes the music go on. With
        // preload set to none the browser is asked not to fetch any sound before play is pressed.
        // The link inside is shown only by browsers that do not know the audio element.
        page += "<audio controls loop preload=\"none\" src=\"" + first + "\" data-tracks=\"" +
                tracks + "\" data-labels=\"" + labels + "\"><a href=\"" + first +
                "\">The music as Ogg Vorbis</a></audio>\n";
        page += "</section>\n";
    }
    page +=
        "<a class=\"button about-link\" href=\"" + std::string(kAboutPage) + "\">About...</a>\n";
    page += "</footer>\n";
    // Placed after the footer and not in it: the bar sticks to the bottom of the window, and the
    // downloads would take up room there on every screen.
    AppendDownloads(page, shell.music);
}

}  // namespace

// The view points to a constant, so it stays valid for the whole run. The text has to be saved
// under kStyleSheetName, the name every page links to.
std::string_view StyleSheet() {
    return kStyle;
}

// page is cleared first, so body must not be a view into it; a caller can pass the same string for
// page after page.
void RenderPage(std::string& page, const Shell& shell, const Frame& frame, std::string_view body) {
    page.clear();
    // 4096 bytes is an allowance for everything around the body; a longer page still works and
    // only costs another allocation.
    page.reserve(body.size() + 4096);
    // The charset stands ahead of the title because browsers look for it only near the start of
    // the file and need it to read the title's characters.
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + frame.titleHtml + "</title>\n";
    page += "<link rel=\"stylesheet\" href=\"" + std::string(kStyleSheetName) + "\">\n";
    if (!shell.iconPng.empty()) page += "<link rel=\"icon\" href=\"" + shell.iconPng + "\">\n";
    // defer runs the script once the whole page is parsed, so it finds the player although it is
    // named in the head.
    page += "<script src=\"" + std::string(kScriptName) + "\" defer></script>\n";
    page += "</head>\n<body>\n<a class=\"skip\" href=\"#content\">Skip to the text</a>\n";
    page += "<div class=\"menu\">\n<header class=\"titlebar\">" + shell.issueHtml + "</header>\n";
    // The target of the skip link above. The tabindex of -1 lets the link move the focus here
    // without making the main part a stop of the Tab key.
    page += "<main id=\"content\" tabindex=\"-1\">\n";
    page += "<h1 class=\"caption\">" + frame.captionHtml + "</h1>\n";
    page += body;
    // A page without buttons gets no nav element, which would otherwise be announced as an empty
    // region.
    if (!frame.buttons.empty()) {
        page += "<nav class=\"buttons\" aria-label=\"Leave this page\">\n";
        for (const Link& b : frame.buttons)
            page += "<a href=\"" + b.href + "\">" + b.html + "</a>\n";
        page += "</nav>\n";
    }
    page += "</main>\n";
    // Called after main is closed but before the menu's div is, since the bar can stick only
    // within the element that contains it.
    AppendBar(page, shell);
    page += "</div>\n</body>\n</html>\n";
}

}  // namespace site
