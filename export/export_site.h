// The issue in the current directory written as a static site: index.html
// with the issue's title, the welcome text and the twelve category buttons of
// the menu; a page per category (its intro lines, its article list, or its
// one text for a show-only category), a page per text or picture, the
// farewell and next-issue texts, the stylesheet, and the three tracks (as
// MOD files, and rendered to Ogg Vorbis unless asked not to), the banner's
// icons, the site's script and an About page. Texts are read by
// the reader's own loader and shown as its text box shows them.
//
// Site files are named by the exporter (category-01.html, article-01-02.html,
// picture-11-01.png, track-1.mod, ...), never after a name in the catalogue.
#pragma once

#include <cstdio>
#include <string>

#include "export_output.h"
#include "export_progress.h"

namespace site {

struct ExportOptions {
    bool audio = true;  // render the tracks to Ogg Vorbis too
};

struct ExportResult {
    int missing = 0;    // files the issue names that do not exist
    int unusable = 0;   // files that exist but could not be converted
    int pages = 0;      // HTML pages written
    int pictures = 0;   // PNG files written
    int tracks = 0;     // MOD files copied
    int renders = 0;    // Ogg files written
    std::string fatal;  // set when the site could not be written; it is incomplete
};

// Needs the reader's resources (RegisterViewerResources) for the menu's
// captions. Problems with single files are written to log, one line each.
ExportResult ExportIssue(const ExportOptions& options, OutputFolder& out, Progress& progress,
                         std::FILE* log);

}  // namespace site
