#include "export_page.h"

namespace site {
namespace {

constexpr std::string_view kStyle = R"css(/* The grey 3-D look of the reader's dialogs. */
html { background: #008080; }
body {
  margin: 0 auto; padding: 1em 0.5em; max-width: 52em;
  font: 13px/1.4 "MS Sans Serif", "Microsoft Sans Serif", Arial, sans-serif; color: #000;
}
.dialog, .music {
  background: #c0c0c0; margin: 0 0 1em;
  border: 2px solid; border-color: #fff #808080 #808080 #fff; box-shadow: 1px 1px 0 #000;
}
.caption {
  margin: 0; padding: 0.2em 0.5em; font-size: 1em; font-weight: bold;
  background: #000080; color: #fff; text-align: center;
}
.client { padding: 0.6em; }
h2 { font-size: 1em; margin: 0.4em 0; }
pre.text, .intro, ul.articles {
  background: #fff; margin: 0 0 0.6em; padding: 0.4em 0.6em;
  border: 2px solid; border-color: #808080 #fff #fff #808080;
}
pre.text {
  font: 13px/1.35 "Courier New", Courier, monospace;
  white-space: pre-wrap; overflow-wrap: anywhere; min-height: 4em;
}
.intro { background: #c0c0c0; text-align: center; }
.intro .line { min-height: 1.35em; overflow-wrap: anywhere; }
ul.articles, ul.categories, ul.tracks { list-style: none; }
ul.articles li { padding: 0.1em 0; }
ul.categories {
  display: grid; grid-template-columns: 1fr 1fr; grid-template-rows: repeat(6, auto);
  grid-auto-flow: column; gap: 0.4em 1em; margin: 0; padding: 0.8em 0.5em 0.5em;
  border: 2px groove #fff;
}
ul.tracks { margin: 0; padding: 0; }
ul.tracks li { margin: 0.3em 0; }
a { color: #000080; }
a.button, nav.buttons a {
  display: inline-block; padding: 0.2em 0.8em; margin: 0.15em 0.3em 0.15em 0;
  background: #c0c0c0; color: #000; text-decoration: none; text-align: center;
  border: 2px solid; border-color: #fff #808080 #808080 #fff; box-shadow: 1px 1px 0 #000;
}
ul.categories a.button { display: block; margin: 0; }
a.button:active, nav.buttons a:active { border-color: #808080 #fff #fff #808080; }
a.button:focus, nav.buttons a:focus { outline: 1px dotted #000; outline-offset: -4px; }
nav.buttons { text-align: center; }
.note, .missing {
  margin: 0 0 0.6em; padding: 0.4em 0.6em; background: #fff;
  border: 1px solid #000; box-shadow: 2px 2px 0 #808080;
}
.missing { font-weight: bold; }
figure.picture { margin: 0 0 0.6em; text-align: center; }
figure.picture img { max-width: 100%; height: auto; image-rendering: pixelated; }
audio { display: block; width: 100%; margin-top: 0.2em; }
@media (max-width: 32em) {
  ul.categories { grid-template-columns: 1fr; grid-template-rows: none; grid-auto-flow: row; }
  pre.text { font-size: 12px; }
}
)css";

}  // namespace

std::string_view StyleSheet() {
    return kStyle;
}

std::string RenderPage(const Frame& frame, std::string_view body, const std::vector<Track>& music) {
    std::string page;
    page.reserve(body.size() + 2048);
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + frame.titleHtml + "</title>\n";
    page += "<link rel=\"stylesheet\" href=\"" + std::string(kStyleSheetName) + "\">\n";
    page += "</head>\n<body>\n<main class=\"dialog\">\n";
    page += "<h1 class=\"caption\">" + frame.captionHtml + "</h1>\n";
    page += "<div class=\"client\">\n";
    page += body;
    if (!frame.buttons.empty()) {
        page += "<nav class=\"buttons\">\n";
        for (const Link& b : frame.buttons)
            page += "<a href=\"" + b.href + "\">" + b.html + "</a>\n";
        page += "</nav>\n";
    }
    page += "</div>\n</main>\n";
    page += "<footer class=\"music\">\n<h2 class=\"caption\">Music</h2>\n<div class=\"client\">\n";
    page += "<ul class=\"tracks\">\n";
    for (const Track& t : music) {
        page += "<li>";
        if (t.modHref.empty()) {
            page += t.label + " <span class=\"missing\">(" +
                    (t.whyNot.empty() ? std::string("the file does not exist") : t.whyNot) +
                    ")</span>";
        } else {
            page += "<a href=\"" + t.modHref + "\">" + t.label + "</a>";
            if (!t.oggHref.empty())
                page += "\n<audio controls preload=\"none\" src=\"" + t.oggHref + "\"><a href=\"" +
                        t.oggHref + "\">" + t.label + " as Ogg Vorbis</a></audio>";
        }
        page += "</li>\n";
    }
    page += "</ul>\n</div>\n</footer>\n</body>\n</html>\n";
    return page;
}

}  // namespace site
