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
// earlier print is never overwritten. The folder is created when missing. The
// document is written under a hidden temporary name in the folder first
// (pdf_file.h) and takes its name only when whole.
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

// Gives the whole file written (a file of folder) the new name in folder
// made from the time, never one that exists already, and gives that name's
// path; nothing when no name can be taken (written is then left as it is).
std::optional<std::string> PlaceNewPdf(const std::string& written, const std::string& folder,
                                       std::time_t when);

}  // namespace gdi
