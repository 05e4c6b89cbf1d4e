// The frame of every page of an exported issue: an HTML5 document in the
// grey 3-D look of the reader, a dialog-like box with a caption bar, the
// buttons that lead on, and the music of the issue at the foot of the page.
// Pages use nothing from outside the site and no script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace site {

inline constexpr std::string_view kStyleSheetName = "style.css";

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

struct Frame {
    std::string titleHtml;    // the document's title, escaped text
    std::string captionHtml;  // the caption bar, HTML
    std::vector<Link> buttons;
};

// A whole page around body (HTML).
std::string RenderPage(const Frame& frame, std::string_view body, const std::vector<Track>& music);

// The site's stylesheet.
std::string_view StyleSheet();

}  // namespace site
