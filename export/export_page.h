// The frame of every page of an exported issue: an HTML5 document in the
// grey 3-D look of the reader, shaped like its main menu. Every page is the
// same shell: a skip link, the issue's caption bar, the page's own content
// (a landmark with the page's heading, its text and the buttons that lead
// on), and the menu's bottom bar with the banner icons, the four music
// buttons and "About...". The music player and the tracks to download sit
// in that bar too.
//
// Without a script each page is a plain page with its own audio player.
// Where the site's script runs, links between pages only swap the content
// (see export_script.h), so the one player plays on across pages.
// Pages use nothing from outside the site.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace site {

inline constexpr std::string_view kStyleSheetName = "style.css";
inline constexpr std::string_view kAboutPage = "about.html";
inline constexpr std::string_view kIndexPage = "index.html";

struct Link {
    std::string href;  // a file of the site
    std::string html;  // the link's text, HTML
};

struct Track {
    std::string label;    // "1.MOD", HTML
    std::string modHref;  // empty when the track is missing or not copied
    std::string oggHref;  // empty without a rendered track
    std::string whyNot;   // why a track that is there is not copied, HTML
};

// What every page shares.
struct Shell {
    std::string issueHtml;                // the issue's title, HTML
    std::vector<std::string> bannerPngs;  // the banner's icons, left to right
    std::string iconPng;                  // the program's icon, empty when there is none
    std::vector<Track> music;
};

struct Frame {
    std::string titleHtml;    // the document's title, escaped text
    std::string captionHtml;  // the page's heading, HTML
    std::vector<Link> buttons;
};

// A whole page around body (HTML), written into page (which keeps its
// storage from one page to the next).
void RenderPage(std::string& page, const Shell& shell, const Frame& frame, std::string_view body);

// The site's stylesheet.
std::string_view StyleSheet();

}  // namespace site
