/*
 * Runs the export command from its words to its exit code. RunExport sorts the words into options
 * and folder names, checks that the source folder holds an issue, opens the output folder, makes
 * the issue's folder the current one and hands over to site::ExportIssue. The order matters:
 * relative names are resolved before the current folder changes, and nothing is created until the
 * issue has been recognised. Failures leave through Refuse, which prints the reason and gives back
 * the exit code.
 */
#include "export_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "export_output.h"
#include "export_progress.h"
#include "export_site.h"
#include "launcher/launch_plan.h"
#include "launcher/tool_messages.h"

namespace launcher {

// The exit codes in this text repeat the values of the kExport constants, so the two must change
// together.
const char* const kExportHelp =
    "Usage: glimmora export [--force] [--no-audio] [FOLDER] OUTDIR\n"
    "Writes the Glimmora issue in FOLDER (the current folder when it is left out)\n"
    "as a web site into OUTDIR: open OUTDIR/index.html in a browser.\n"
    "  --force     write into an OUTDIR that is not empty\n"
    "  --no-audio  do not render the three tracks to Ogg Vorbis for the site's\n"
    "              player (the MOD files are copied all the same)\n"
    "Exit codes: 0 the whole site was written, 1 it was written but files of the\n"
    "issue are missing or could not be converted, 2 the folder holds no issue or\n"
    "the command line is wrong, 3 OUTDIR is not empty (without --force) or cannot\n"
    "be written.\n";

namespace {

void Usage(std::FILE* to) {
    std::fputs(kExportHelp, to);
}

// "1 page", "2 pages": a count with the word in its number.
std::string Counted(int n, const char* one, const char* many) {
    // Only 1 takes the singular, so a count of 0 reads "0 pages".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Refuse(const std::string& text, int code) {
    std::fprintf(stderr, "glimmora export: %s\n", text.c_str());
    return code;
}

}  // namespace

int RunExport(const std::vector<std::string>& args) {
    // options stays true until a "--", after which every word is a folder name, even one that
    // starts with a dash.
    bool force = false, audio = true, options = true;
    std::vector<std::string> names;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            // Words are taken from left to right, so whichever comes first, a request for help or
            // an unknown option, decides the outcome. Help that was asked for goes to standard
            // output with code 0; after a mistake it goes to standard error.
            Usage(stdout);
            return kExportDone;
        } else if (options && a == "--force") {
            force = true;
        } else if (options && a == "--audio") {
            audio = true;  // the default; kept for command lines written before it was
        } else if (options && a == "--no-audio") {
            audio = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            Usage(stderr);
            return Refuse("there is no option " + a + ".", kExportNoIssue);
        } else {
            // A lone "-" lands here as well, since an option needs at least one character after
            // the dash.
            names.push_back(a);
        }
    }
    // One folder that is an issue, where the current folder is none: the
    // output folder is what is missing.
    if (names.size() == 1 && !PlanLaunch({"."}).error.empty() &&
        PlanLaunch({names[0]}).error.empty()) {
        // If the current folder is itself an issue, a single name is taken as the output folder
        // instead and this refusal does not apply.
        Usage(stderr);
        return Refuse("no output folder was given: " + names[0] +
                          " is the issue; name the folder for the site after it.",
                      kExportNoIssue);
    }
    if (names.empty() || names.size() > 2) {
        Usage(stderr);
        return Refuse(
            names.empty() ? "no output folder was given." : "too many folders were given.",
            kExportNoIssue);
    }
    const std::string folder = names.size() == 2 ? names[0] : ".";
    const std::string outArg = names.back();
    if (outArg.empty()) return Refuse("the output folder's name is empty.", kExportNoIssue);

    Plan plan = PlanLaunch({folder});
    for (const std::string& line : unpack::IssueLines(plan.archive))
        if (!plan.error.empty()) std::fprintf(stderr, "  %s\n", line.c_str());
    if (!plan.error.empty()) return Refuse(plan.error, kExportNoIssue);

    std::error_code ec;
    // Made absolute before the chdir below, which would change what a relative name means. From
    // /home/ann, "a/../site/" becomes "/home/ann/site/", and the loop below strips the slash; a
    // bare "/" is kept.
    std::string outDir = std::filesystem::absolute(outArg, ec).lexically_normal().string();
    if (ec)
        return Refuse("the output folder " + outArg + " cannot be found: " + ec.message() + ".",
                      kExportCannotWrite);
    while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();

    site::OutputFolder out;
    std::string error;
    if (!out.Open(outDir, force, error)) return Refuse(error, kExportCannotWrite);
    // CatalogueLeadsOut and ExportIssue are passed no issue folder, so it has to be the current
    // one before they run. The output folder is already held open and does not move with it.
    if (::chdir(plan.folder.c_str()) != 0)
        return Refuse(
            "the folder " + plan.folder + " cannot be opened: " + std::strerror(errno) + ".",
            kExportNoIssue);

    if (CatalogueLeadsOut())
        return Refuse(std::string(kCatalogueLeadsOut) +
                          " (a link to a file outside it): there is no issue to export.",
                      kExportNoIssue);
    SayRunTimeErrorsInWords("glimmora export");
    site::Progress progress(stderr);
    site::ExportOptions exportOptions;
    exportOptions.audio = audio;
    site::ExportResult result = site::ExportIssue(exportOptions, out, progress, stderr);
    if (!result.fatal.empty())
        return Refuse(result.fatal + " The site in " + outDir + " is incomplete.",
                      kExportCannotWrite);

    std::string rendered = audio ? " (" + std::to_string(result.renders) + " rendered)" : "";
    std::printf(
        "Wrote %s, %s and %s%s to %s/index.html\n", Counted(result.pages, "page", "pages").c_str(),
        Counted(result.pictures, "picture", "pictures").c_str(),
        Counted(result.tracks, "track", "tracks").c_str(), rendered.c_str(), outDir.c_str());
    // The site has been written at this point, so this is a summary and not a refusal: 2 missing
    // and 1 unusable give "2 files are missing, 1 file could not be converted" and exit code 1.
    if (result.missing > 0 || result.unusable > 0) {
        std::string said;
        if (result.missing > 0)
            said = Counted(result.missing, "file is missing", "files are missing");
        if (result.unusable > 0)
            said +=
                (said.empty() ? "" : ", ") + Counted(result.unusable, "file could not be converted",
                                                     "files could not be converted");
        std::fprintf(stderr, "glimmora export: %s\n", said.c_str());
        return kExportIncomplete;
    }
    return kExportDone;
}

}  // namespace launcher
