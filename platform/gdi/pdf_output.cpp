/*
 * Decides from driver and port whether a print goes to a named PDF file or to a new file in a
 * folder, and gives a finished new file its name there. The port is considered before the driver,
 * so a path in the port wins over the documents folder.
 */
#include "gdi/pdf_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/ascii_case.h"
#include "core/settings.h"

namespace gdi {

std::optional<PdfTarget> PdfTargetFor(std::string_view driver, std::string_view port) {
    if (StartsWithNoCase(port, "PDF:")) {
        std::string_view rest = port.substr(4);
        if (rest.empty()) return PdfTarget{DocumentsFolder(), true};
        std::error_code ec;
        // A trailing slash means a folder even when it does not exist yet; PdfFile::Open creates
        // it.
        if (rest.back() == '/' || std::filesystem::is_directory(std::string(rest), ec))
            return PdfTarget{std::string(rest), true};
        return PdfTarget{std::string(rest), false};
    }
    if (EndsWithNoCase(port, ".pdf")) return PdfTarget{std::string(port), false};
    // Length and prefix together make this an exact match without regard to case.
    if (driver.size() == 3 && StartsWithNoCase(driver, "PDF"))
        return PdfTarget{DocumentsFolder(), true};
    return std::nullopt;
}

std::string DocumentsFolder() {
    if (std::optional<std::string> dir = settings::DocumentsDir()) return *dir;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty()) return docs.toStdString();
    return settings::Home().value_or("") + "/Documents";
}

std::optional<std::string> PlaceNewPdf(const std::string& written, const std::string& folder,
                                       std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "Glimmora %Y-%m-%d %H.%M.%S", &local);
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    base += stamp;
    // The first try has no number, the next ones add " (2)", " (3)" and so on while the name is
    // taken.
    for (int n = 1; n < 10000; ++n) {
        std::string path = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
        // A second name for the file, which fails where the name is taken;
        // where the file system has no links, a rename that never replaces.
        int done = ::link(written.c_str(), path.c_str());
        if (done == 0) {
            ::unlink(written.c_str());
            return path;
        }
        if (errno != EEXIST)
            done = ::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (done == 0) return path;
        // A taken name leads to the next number; another error would hit every name alike, so it
        // ends the search with errno left for the caller.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace gdi
