// Where the PDF printer writes. A printer prints into a PDF when its driver is
// "PDF" or its port names a PDF:
//   port "PDF:/dir/name.pdf"   that file (an earlier one is replaced once the
//                              new one is complete; see pdf_file.h)
//   port "/dir/name.pdf"       the same: a port ending in ".pdf"
//   port "PDF:/dir/"           a new file in that folder
//   port "PDF:", or driver     a new file in the user's documents folder
//   "PDF" with any other port
// A new file is named after the time of the print, "Glimmora 2026-12-20
// 20.15.03.pdf", with " (2)", " (3)" ... added when that name is taken, so an
// earlier print is never overwritten. The folder is created when missing.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace gdi {

struct PdfTarget {
    std::string path;      // the file, or the folder of a new file
    bool newFile = false;  // path is a folder; the file is named at the print
};

// The target for a driver and port, or nothing when they name no PDF.
std::optional<PdfTarget> PdfTargetFor(std::string_view driver, std::string_view port);

// $XDG_DOCUMENTS_DIR, else the desktop's documents folder, else ~/Documents.
std::string DocumentsFolder();

// Creates a new empty file in folder named after the time, never one that
// exists already, and gives its path; nothing when the folder cannot be
// created or written.
std::optional<std::string> ReserveNewPdf(const std::string& folder, std::time_t when);

}  // namespace gdi
