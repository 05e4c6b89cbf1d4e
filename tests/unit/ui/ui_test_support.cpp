/*
 * Runs test dialogs through the dialog manager with a scripted user and reads back what it wrote.
 * UseScript registers the five small templates and installs a driver, SetProc stores the test's
 * handler, and RunDialog shows a template whose messages Proc passes to that handler. A
 * TranscriptMark made beforehand remembers where the transcript ended, so its events are those
 * written since. RunInChild is for code that ends the process. Handler and driver belong to the
 * whole process and stay until replaced.
 */
#include "ui_test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ui/dialog_template.h"
#include "ui/script/script_driver.h"

namespace uitest {
namespace {

// Tests depend on details here: the order of the controls, the disabled buttons, T4's sorted list
// box, and T1's Cancel having the id 2.
constexpr const char* kTemplates = R"(
T1 DIALOG 10, 10, 100, 80
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
CAPTION "One"
BEGIN
    LTEXT "Label", -1, 4, 4, 40, 8
    PUSHBUTTON "&Eleven", 11, 4, 20, 30, 14
    PUSHBUTTON "&Twelve", 12, 40, 20, 30, 14
    LISTBOX 20, 4, 40, 60, 30
    PUSHBUTTON "Thirteen", 13, 70, 40, 20, 14, WS_DISABLED
    PUSHBUTTON "Cancel", 2, 70, 60, 20, 14
END

T2 DIALOG 20, 30, 100, 80
STYLE WS_POPUP | WS_CAPTION
CAPTION "Two"
BEGIN
    PUSHBUTTON "&Eleven", 11, 4, 20, 30, 14
    PUSHBUTTON "&Twelve", 12, 40, 20, 30, 14
END

T3 DIALOG 10, 10, 100, 80
STYLE WS_POPUP | WS_CAPTION
CAPTION "Three"
BEGIN
    PUSHBUTTON "&Eleven", 11, 4, 20, 30, 14
    PUSHBUTTON "&Twelve", 12, 40, 20, 30, 14
    PUSHBUTTON "Cancel", 2, 70, 60, 20, 14, WS_DISABLED
END

T4 DIALOG 0, 0, 120, 90
STYLE WS_POPUP | WS_CAPTION
CAPTION "Four"
BEGIN
    EDITTEXT 30, 2, 2, 100, 40, ES_MULTILINE | ES_READONLY
    CONTROL "", 40, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_CHILD | WS_VISIBLE, 2, 44, 60, 30
    ICON "ICON_9", -1, 70, 44, 18, 20
    PUSHBUTTON "Ok", 1, 70, 70, 20, 14
END

T5 DIALOG 0, 0, 120, 90
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Five"
BEGIN
    EDITTEXT 50, 2, 2, 100, 12
    EDITTEXT 51, 2, 16, 100, 40, ES_MULTILINE | ES_READONLY
    PUSHBUTTON "Ok", 1, 70, 70, 20, 14
END
)";

ProcFn& CurrentProc() {
    static ProcFn fn;
    return fn;
}

// With the variable unset the path is empty, no file opens, and a mark sees no events.
std::string TranscriptPath() {
    const char* p = std::getenv("GLIMMORA_TRANSCRIPT");
    return p ? p : "";
}

}  // namespace

void RegisterTestTemplates() {
    static bool done = false;
    if (done) return;
    std::vector<ui::DialogTemplate> templates;
    std::string error;
    // A fault in the built-in script would spoil each test that uses it, so the run stops at once
    // with the parser's message.
    if (!ui::ParseTemplates(kTemplates, templates, error)) {
        std::fprintf(stderr, "test templates: %s\n", error.c_str());
        std::abort();
    }
    ui::RegisterTemplates(std::move(templates));
    done = true;
}

// Each call installs a new driver, so the script starts from its first line.
void UseScript(const std::string& script) {
    RegisterTestTemplates();
    ui::UseDriver(ui::MakeScriptDriver(script, settings::Screen{640, 480}));
}

void SetProc(ProcFn fn) {
    CurrentProc() = std::move(fn);
}

// The dialog manager takes a plain function, which cannot carry captures; this one forwards to the
// stored handler, which can. With no handler set it answers FALSE.
BOOL Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CurrentProc() ? CurrentProc()(dialog, msg, wParam, lParam) : FALSE;
}

int RunDialog(const char* templateName, HWND owner) {
    return DialogBox(ProgramInstance(), templateName, owner, &Proc);
}

TranscriptMark::TranscriptMark() {
    struct stat st {};
    // A transcript that does not exist yet counts as length 0.
    offset_ = ::stat(TranscriptPath().c_str(), &st) == 0 ? st.st_size : 0;
}

// Opens the file afresh on each call, so it also sees lines added by a child process. Expects one
// JSON object to a line.
std::vector<QJsonObject> TranscriptMark::events() const {
    std::ifstream in(TranscriptPath(), std::ios::binary);
    in.seekg(offset_);
    std::vector<QJsonObject> out;
    std::string line;
    while (std::getline(in, line)) {
        auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        out.push_back(doc.object());
    }
    return out;
}

std::vector<QJsonObject> TranscriptMark::events(const std::string& ev) const {
    std::vector<QJsonObject> out;
    for (auto& e : events())
        if (e.value("ev").toString().toStdString() == ev) out.push_back(e);
    return out;
}

int RunInChild(const std::function<void()>& fn) {
    // Output still in the buffers would be copied by fork and could be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        fn();
        // Reached only if fn returns; 200 tells that apart from an exit of its own. _exit keeps
        // the child from running the parent's exit handlers.
        _exit(200);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal gives -1, as a failed fork or wait does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace uitest
