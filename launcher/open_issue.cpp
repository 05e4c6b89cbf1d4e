#include "open_issue.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ctl3d.h"
#include "core/settings.h"
#include "core/transcript.h"
#include "launch_plan.h"
#include "recent_issues.h"
#include "ui/folder_chooser.h"
#include "ui/user.h"
#include "unpack/open_source.h"
#include "unpack_box.h"
#include "viewer/resources/viewer_resources.h"

namespace launcher {
namespace {

constexpr const char* kCaption = "Glimmora reader";

// Whether a window can reach a user: the script driver's user always, else a
// display of a desktop. Qt's invisible platforms (tests) have nobody to
// answer a box.
bool CanShowWindows() {
    if (settings::ScriptDriver()) return true;
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); qpa && *qpa)
        return std::strcmp(qpa, "offscreen") != 0 && std::strcmp(qpa, "minimal") != 0;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The message's sentences and its reason on lines of their own: the box does
// not wrap long lines.
std::string BoxLines(std::string text) {
    for (std::size_t at = 0; (at = text.find(". ", at)) != std::string::npos; at += 2)
        text.replace(at, 2, ".\n");
    if (auto colon = text.find(": "); colon != std::string::npos) text.replace(colon, 2, ":\n");
    return text;
}

int Fail(const std::string& text, int code) {
    transcript::Event("error").utf8("text", text).emit();
    std::fprintf(stderr, "glimmora: %s\n", text.c_str());
    if (CanShowWindows())
        MessageBox(nullptr, BoxLines(text).c_str(), kCaption, MB_OK | MB_ICONHAND);
    return code;
}

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// The issues read lately that still are issues, newest first.
std::vector<std::string> RecentIssues() {
    std::vector<std::string> issues;
    for (std::string& folder : ReadRecentIssues())
        if (HoldsCatalogue(folder) || unpack::NamesSource(folder))
            issues.push_back(std::move(folder));
    return issues;
}

// The plan for the arguments; an archive's unpack shows its progress in a
// box where a user can see one, else on standard error.
Plan PlanShowingProgress(const std::vector<std::string>& args) {
    return PlanWithProgressBox(
        [&](const unpack::ProgressFn& progress) { return PlanLaunch(args, progress); },
        CanShowWindows());
}

// An archive that holds several issues: the chooser lists them by title.
std::optional<std::string> ChooseIssueOf(const unpack::Opened& archive) {
    ui::FolderRequest request;
    request.start = archive.source;
    for (const unpack::FoundIssue& issue : archive.issues) {
        request.recent.push_back(unpack::IssueName(archive, issue));
        request.titles.push_back(issue.title);
    }
    request.refusal = [](const std::string& chosen) { return PlanShowingProgress({chosen}).error; };
    return ui::ChooseFolder(request);
}

// For an issue opened from an archive: the "unpack" event and the entries
// left out. Gives what the recent issues remember: the archive (with the
// issue's folder when it holds several), else the folder.
std::string ReportUnpack(const unpack::Opened& archive, const std::string& folder) {
    if (archive.source.empty()) return folder;
    transcript::Event("unpack")
        .utf8("source", archive.source)
        .utf8("folder", folder)
        .boolean("cached", archive.cached)
        .emit();
    for (const std::string& note : archive.notes)
        std::fprintf(stderr, "glimmora: %s: %s\n", archive.source.c_str(), note.c_str());
    return archive.name;
}

}  // namespace

int OpenIssue(const std::vector<std::string>& args) {
    // The launcher's boxes are the reader's own, in its grey 3-D look. Where
    // a display is named but cannot be opened, the launcher ends as the reader
    // would, with one line, before Qt would abort it.
    StartWindowing();
    if (CanShowWindows()) RequireDisplay();
    // The reader's resources give the boxes and the chooser the program icon.
    RegisterViewerResources();
    Ctl3dRegister(ProgramInstance());
    Ctl3dAutoSubclass(ProgramInstance());
    Plan plan = PlanShowingProgress(args);
    if (!plan.error.empty() && args.empty()) {
        if (!CanShowWindows())
            return Fail(plan.error + " There is no display for choosing another.", kNoIssue);
        ui::FolderRequest request;
        request.recent = RecentIssues();
        request.start = request.recent.empty() ? CurrentFolder() : request.recent.front();
        request.refusal = [](const std::string& folder) {
            return PlanShowingProgress({folder}).error;
        };
        std::optional<std::string> chosen = ui::ChooseFolder(request);
        if (!chosen) return 0;
        plan = PlanShowingProgress({*chosen});
    }
    if (plan.folder.empty() && plan.archive.issues.size() > 1 && CanShowWindows()) {
        std::optional<std::string> picked = ChooseIssueOf(plan.archive);
        if (!picked) return 0;
        std::vector<std::string> again{*picked};
        again.insert(again.end(), plan.viewerArgs.begin(), plan.viewerArgs.end());
        plan = PlanShowingProgress(again);
    }
    if (!plan.error.empty()) {
        for (const std::string& line : unpack::IssueLines(plan.archive))
            std::fprintf(stderr, "  %s\n", line.c_str());
        return Fail(plan.error, kNoIssue);
    }
    const std::string read = ReportUnpack(plan.archive, plan.folder);

    auto viewer = FindViewer();
    if (!viewer)
        return Fail("The reader glimview is not installed next to glimmora nor on PATH.",
                    kProgramNotFound);
    if (::chdir(plan.folder.c_str()) != 0)
        return Fail(
            "The folder " + plan.folder + " cannot be opened: " + std::strerror(errno) + ".",
            kNoIssue);

    RememberIssue(read);
    std::vector<char*> viewerArgv{viewer->data()};
    for (auto& a : plan.viewerArgs) viewerArgv.push_back(a.data());
    viewerArgv.push_back(nullptr);
    ::execv(viewer->c_str(), viewerArgv.data());
    return Fail("The reader " + *viewer + " cannot be started: " + std::strerror(errno) + ".",
                kCannotStart);
}

}  // namespace launcher
