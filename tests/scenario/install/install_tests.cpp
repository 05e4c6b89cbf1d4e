// Installation into a fresh prefix, and the launcher "glimmora FOLDER" that the
// desktop entry runs: it starts the installed reader in the issue folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

// Runs a command line through the shell, giving its exit code and its output
// and error.
int Shell(const std::string& command, std::string& output) {
    ProgramEnd end = RunShell(command, 300);
    output = std::move(end.out);
    return end.exitCode;
}

bool IsExecutable(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The width and height a PNG file's header gives (0 for no PNG).
std::pair<int, int> PngSize(const std::string& path) {
    std::string png = ReadFile(path);
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix_ = root_.file("prefix");
        std::string out;
        int rc = Shell(std::string("'") + CMAKE_COMMAND + "' --install '" + GLIMMORA_BUILD_DIR +
                           "' --prefix '" + prefix_ + "'",
                       out);
        ASSERT_EQ(rc, 0) << out;
        fs::create_directories(root_.file("elsewhere"));
        fs::create_directories(root_.file("work"));
    }

    std::string bin(const std::string& program) const { return prefix_ + "/bin/" + program; }
    std::string helper(const std::string& program) const {
        return prefix_ + "/libexec/glimmora/" + program;
    }

    // The sample issue, copied to a folder of its own.
    std::string sampleIssue(const std::string& name = "issue") const {
        std::string dir = root_.file(name);
        fs::create_directories(dir);
        fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", dir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return dir;
    }

    // Runs the shell script on an X display of its own (Xvfb, no window
    // manager) with the desktop driver, a runtime folder of its own and a
    // profile that starts no music; what the script prints goes to out.
    int RunOnXvfb(const std::string& script, std::string& out) const {
        const std::string runtime = root_.file("xruntime");
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(root_.file("x.ini")) << "[programs]\ntunectl=/bin/true\n";
        return Shell(
            "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY GLIMMORA_DRIVER=qt "
            "SDL_VIDEODRIVER=x11 XDG_RUNTIME_DIR='" +
                runtime + "' XDG_STATE_HOME='" + root_.file("state") + "' GLIMMORA_PROFILE='" +
                root_.file("x.ini") +
                "' PATH=/usr/bin:/bin timeout 60 xvfb-run -a -s '-screen 0 1280x1024x24 "
                "-noreset' sh '" +
                script + "' 2>/dev/null",
            out);
    }

    // A line of shell that waits (up to 30 s) for a visible window whose name
    // matches the pattern.
    static std::string WaitForWindow(const std::string& name) {
        return "for i in $(seq 300); do xdotool search --onlyvisible --name '" + name +
               "' >/dev/null 2>&1 && break; sleep 0.1; done\n";
    }

    Scenario launch(std::vector<std::string> args, const std::string& cwd) const {
        Scenario run;
        run.programPath = bin("glimmora");
        run.args = std::move(args);
        run.cwd = cwd;
        run.workDir = root_.file("work");
        // The build's own folder must not be what the reader is found in.
        run.env["PATH"] = "/usr/bin:/bin";
        run.timeoutSeconds = 30;
        return run;
    }

    TempIssue root_;
    std::string prefix_;
};

TEST_F(Installed, ProgramsDesktopEntryAndIconAreInTheirPlaces) {
    for (const char* program : {"glimview", "tunectl", "glimmora"})
        EXPECT_TRUE(IsExecutable(bin(program))) << program;
    // The helpers that only the reader and the remote start.
    for (const char* program : {"winmod", "pbrush", "glimmora-check", "glimmora-export"}) {
        EXPECT_TRUE(IsExecutable(helper(program))) << program;
        EXPECT_FALSE(fs::exists(bin(program))) << program;
    }

    const std::string entry = prefix_ + "/share/applications/glimmora.desktop";
    ASSERT_TRUE(fs::exists(entry));
    std::string out;
    EXPECT_EQ(Shell(std::string("'") + DESKTOP_FILE_VALIDATE + "' '" + entry + "'", out), 0) << out;
    EXPECT_EQ(out, "") << "desktop-file-validate has remarks";
    const std::string text = ReadFile(entry);
    EXPECT_NE(text.find("\nExec=glimmora %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=inode/directory;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=glimmora\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Glimmora reader\n"), std::string::npos) << text;
    // The class of the reader's windows: the entry's own name.
    EXPECT_NE(text.find("\nStartupWMClass=glimmora\n"), std::string::npos) << text;

    for (int size : {48, 64, 256}) {
        std::string icon = prefix_ + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/glimmora.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
}

// On a real X display (Xvfb) the reader's dialogs, the picture program's
// window and the launcher's folder chooser carry the window class that the
// desktop entry names, and one program icon, the same on each. The server must
// not reset when its last client leaves (each xdotool, the reader's own test
// of the display): a client that connects during the reset is turned away.
TEST_F(Installed, TheWindowsCarryTheClassOfTheDesktopEntry) {
    std::string out;
    if (Shell("command -v xvfb-run && command -v xdotool", out) != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool (scripts/bootstrap installs them)";
    const std::string entry = ReadFile(prefix_ + "/share/applications/glimmora.desktop");
    const std::string key = "\nStartupWMClass=";
    auto at = entry.find(key);
    ASSERT_NE(at, std::string::npos) << entry;
    const std::string wmClass =
        entry.substr(at + key.size(), entry.find('\n', at + key.size()) - at - key.size());

    const std::string issue = sampleIssue();
    const std::string script = root_.file("windows.sh");
    std::ofstream(script) << "cd '" << issue << "'\n"
                          << "'" << bin("glimview") << "' & reader=$!\n"
                          << "'" << helper("pbrush") << "' RACING.PCX & picture=$!\n"
                          << "(cd '" << root_.path() << "' && exec '" << bin("glimmora")
                          << "') & chooser=$!\n"
                          << "for i in $(seq 300); do\n"
                          << "  n=$(xdotool search --onlyvisible --class '^" << wmClass
                          << "$' 2>/dev/null | wc -l)\n"
                          << "  [ \"$n\" -ge 3 ] && break; sleep 0.1\n"
                          << "done\n"
                          << "for w in $(xdotool search --onlyvisible --class '^" << wmClass
                          << "$'); do\n"
                          << "  echo \"window $(xdotool getwindowname $w)\"\n"
                          << "  echo \"icon $(xprop -id $w _NET_WM_ICON | md5sum)\"\n"
                          << "  xprop -id $w _NET_WM_ICON | head -1\n"
                          << "done\n"
                          << "kill $reader $picture $chooser\n";
    int rc = RunOnXvfb(script, out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("window Welcome to this issue..."), std::string::npos) << out;
    EXPECT_NE(out.find("window RACING.PCX"), std::string::npos) << out;
    std::set<std::string> icons;
    int windows = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window ", 0) == 0) ++windows;
        if (line.rfind("icon ", 0) == 0) icons.insert(line);
    }
    EXPECT_GE(windows, 3) << out;  // the chooser too
    EXPECT_EQ(icons.size(), 1u) << out;
    EXPECT_EQ(out.find("not found"), std::string::npos) << "a window without an icon\n" << out;
    EXPECT_NE(out.find("Icon (32 x 32)"), std::string::npos) << out;
}

// On an X display without a window manager, the reader's dialog takes the
// keyboard again once the picture window that had it has closed: Enter then
// ends the welcome text and the main menu comes.
TEST_F(Installed, TheReaderTakesTheKeysAgainWhenThePictureCloses) {
    std::string out;
    if (Shell("command -v xvfb-run && command -v xdotool", out) != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool (scripts/bootstrap installs them)";
    const std::string issue = sampleIssue();
    const std::string script = root_.file("focus.sh");
    std::ofstream(script) << "cd '" << issue << "'\n"
                          << "'" << bin("glimview") << "' & reader=$!\n"
                          << WaitForWindow("^Welcome") << "'" << helper("pbrush")
                          << "' RACING.PCX & picture=$!\n"
                          << WaitForWindow("^RACING.PCX$") << "sleep 0.3\n"
                          << "echo \"picture has $(xdotool getwindowfocus getwindowname)\"\n"
                          << "xdotool key Escape\n"
                          << "wait $picture\n"
                          << "sleep 1\n"
                          << "echo \"then $(xdotool getwindowfocus getwindowname 2>&1)\"\n"
                          << "xdotool key Return\n"
                          << WaitForWindow("^Glimmora - ")
                          << "xdotool search --onlyvisible --name '^Glimmora - ' getwindowname\n"
                          << "kill $reader\n";
    int rc = RunOnXvfb(script, out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("picture has RACING.PCX"), std::string::npos) << out;
    EXPECT_NE(out.find("then Welcome to this issue..."), std::string::npos) << out;
    EXPECT_NE(out.find("\nGlimmora - Issue"), std::string::npos) << "Enter was lost\n" << out;
}

// On an X display without a window manager the reader draws its dialogs'
// caption bars itself: a click on the menu box of MAIN's caption opens the
// window menu, and its Find... opens FIND.
TEST_F(Installed, MainsCaptionBoxOpensTheWindowMenuWithFind) {
    std::string out;
    if (Shell("command -v xvfb-run && command -v xdotool", out) != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool (scripts/bootstrap installs them)";
    const std::string issue = sampleIssue();
    const std::string script = root_.file("caption.sh");
    std::ofstream(script)
        << "cd '" << issue << "'\n"
        << "'" << bin("glimview") << "' & reader=$!\n"
        << WaitForWindow("^Welcome") << "sleep 0.3\nxdotool key Return\n"
        << WaitForWindow("^Glimmora - ") << "sleep 0.3\n"
        << "eval $(xdotool search --onlyvisible --name '^Glimmora - ' getwindowgeometry --shell)\n"
        // the menu box, then the menu's first item just below it
        << "xdotool mousemove --sync $((X + 12)) $((Y + 12)) click 1\n"
        << "sleep 0.5\n"
        << "xdotool mousemove --sync $((X + 40)) $((Y + 32)) click 1\n"
        << WaitForWindow("^Find in this issue$")
        << "xdotool search --onlyvisible --name '^Find in this issue$' getwindowname\n"
        << "kill $reader\n";
    int rc = RunOnXvfb(script, out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(("\n" + out).find("\nFind in this issue\n"), std::string::npos) << "no FIND\n" << out;
}

// On an X display without a window manager, the main menu moved by a press
// on its own caption tells the reader its new place: the article list opened
// from it afterwards comes up as far from where it came up before.
TEST_F(Installed, TheListOpensOverTheMainMenuMovedByItsCaption) {
    std::string out;
    if (Shell("command -v xvfb-run && command -v xdotool", out) != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool (scripts/bootstrap installs them)";
    const std::string issue = sampleIssue();
    const std::string transcript = root_.file("moved.jsonl");
    const std::string script = root_.file("moved.sh");
    std::ofstream(script)
        << "cd '" << issue << "'\n"
        << "GLIMMORA_TRANSCRIPT='" << transcript << "' '" << bin("glimview") << "' & reader=$!\n"
        << WaitForWindow("^Welcome") << "sleep 0.3\nxdotool key Return\n"
        << WaitForWindow("^Glimmora - ") << "sleep 0.3\nxdotool key Return\n"
        << WaitForWindow("^Solutions$") << "sleep 0.3\nxdotool key Escape\n"
        << "for i in $(seq 300); do xdotool search --onlyvisible --name '^Solutions$' "
           ">/dev/null 2>&1 || break; sleep 0.1; done\n"
        << "sleep 0.3\n"
        << "eval $(xdotool search --onlyvisible --name '^Glimmora - ' getwindowgeometry --shell)\n"
        << "xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 8)) mousedown 1 "
           "mousemove --sync $((X + WIDTH / 2 + 30)) $((Y + 28)) mouseup 1\n"
        << "sleep 0.3\nxdotool key Return\n"
        << WaitForWindow("^Solutions$") << "kill $reader\n";
    int rc = RunOnXvfb(script, out);
    EXPECT_EQ(rc, 0) << out;
    RunResult r = ReadTranscript(transcript, 0);
    std::vector<QJsonObject> lists;
    for (const QJsonObject& d : r.transcript.all("dialog"))
        if (Str(d, "template") == "CATEGORY") lists.push_back(d);
    ASSERT_EQ(lists.size(), 2u) << r.transcriptText;
    EXPECT_EQ(Int(lists[1], "x") - Int(lists[0], "x"), 30) << r.transcriptText;
    EXPECT_EQ(Int(lists[1], "y") - Int(lists[0], "y"), 20) << r.transcriptText;
}

TEST_F(Installed, EveryProgramHasAManualPageThatRenders) {
    for (const char* program : {"glimview", "tunectl", "winmod", "pbrush", "glimmora"}) {
        SCOPED_TRACE(program);
        const std::string page = prefix_ + "/share/man/man1/" + program + ".1";
        ASSERT_TRUE(fs::exists(page));
        std::string out;
        // Warnings of the formatter (-ww) go to the same output and fail the test.
        ASSERT_EQ(Shell("MANWIDTH=80 man --warnings -P cat -l '" + page + "'", out), 0) << out;
        std::string upper = program;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(out.rfind(upper + "(1)", 0), 0u) << out.substr(0, 200);
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SEE ALSO"})
            EXPECT_NE(out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
        EXPECT_NE(out.find(std::string(program) + " - "), std::string::npos) << "no NAME line";
        EXPECT_NE(out.find("--version"), std::string::npos);
        EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    }
}

// The installed reader and remote find the helpers in libexec/glimmora/ of
// their own prefix, with nothing of the build on PATH.
TEST_F(Installed, TheReaderAndTheRemoteFindTheirHelpersInLibexec) {
    const std::string issue = sampleIssue();
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        std::string script;
        const char* cmdline;
        std::string found;
    } cases[] = {
        {"the remote starts the player",
         bin("tunectl"),
         {"1.MOD"},
         "",
         "WINMOD.EXE 1.MOD",
         helper("winmod")},
        {"the reader starts the remote", bin("glimview"), {}, "", "TUNECTL 1.MOD", bin("tunectl")},
        {"the reader starts the picture program",
         bin("glimview"),
         {},
         "key enter\npress 211\nkey enter\n",
         "PBRUSH RACING.PCX",
         helper("pbrush")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_.file("work/transcript.jsonl"));
        Scenario run = launch(c.args, issue);
        run.programPath = c.program;
        run.script = c.script;
        RunResult r = run.run();
        bool seen = false;
        for (const auto& e : r.transcript.all("exec")) {
            if (Str(e, "cmdline") != c.cmdline) continue;
            seen = true;
            EXPECT_EQ(Str(e, "program"), c.found);
        }
        EXPECT_TRUE(seen) << r.transcriptText;
    }
}

// Qt's print support is a module among the helpers, which the reader does not
// link: a print on a queue loads it from there. A copy of the reader with no
// module beside it or in ../libexec/glimmora/ says so on such a print, and the
// print fails as on a printer that cannot be had.
TEST_F(Installed, APrintOnAQueueFindsThePrintModuleAmongTheHelpers) {
    EXPECT_TRUE(fs::is_regular_file(helper(PRINT_MODULE)));
    EXPECT_FALSE(fs::exists(bin(PRINT_MODULE)));
    std::string needed;
    ASSERT_EQ(Shell("readelf -d '" + bin("glimview") + "'", needed), 0) << needed;
    EXPECT_NE(needed.find("libQt6Core"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libQt6PrintSupport"), std::string::npos) << needed;

    const std::string issue = sampleIssue();
    std::ofstream(root_.file("queue.ini")) << "[windows]\ndevice=Nowhere,CUPS,CUPS:\n";
    const std::string lonely = root_.file("lonely");
    fs::create_directories(lonely);
    fs::copy_file(bin("glimview"), lonely + "/glimview");
    struct Case {
        const char* name;
        std::string program;
        bool moduleFound;
    } cases[] = {
        {"the installed reader", bin("glimview"), true},
        {"a copy of the reader alone", lonely + "/glimview", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_.file("work/transcript.jsonl"));
        Scenario run = launch({}, issue);
        run.programPath = c.program;
        run.script = "press 103\nanswer yes\nanswer ok\n";
        run.env["GLIMMORA_PROFILE"] = root_.file("queue.ini");
        run.env["CUPS_SERVER"] = root_.file("no-scheduler.sock");
        run.captureOutput = true;
        RunResult r = run.run();
        EXPECT_EQ(r.exitCode, 232) << r.transcriptText;
        EXPECT_NE(r.transcriptText.find(R"("op":"CreateDC","driver":"CUPS","device":"Nowhere")"),
                  std::string::npos)
            << r.transcriptText;
        EXPECT_EQ(r.err.find("cannot load the print module") != std::string::npos, !c.moduleFound)
            << r.err;
    }
}

TEST_F(Installed, LauncherStartsTheReaderInTheIssueFolder) {
    const std::string issue = sampleIssue();
    const std::string parent = root_.path();
    const std::string elsewhere = root_.file("elsewhere");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string cwd;
        std::map<std::string, std::string> env;
        const char* viewerArgs;
    } cases[] = {
        {"the folder, from another folder", {issue}, elsewhere, {}, ""},
        {"the folder with a slash at the end", {issue + "/"}, elsewhere, {}, ""},
        {"the catalogue file", {issue + "/GLIMMORA.CFG"}, elsewhere, {}, ""},
        {"a relative folder", {"issue"}, parent, {}, ""},
        {"no folder: the current one", {}, issue, {}, ""},
        {"arguments go to the reader",
         {issue, "PRETEND31"},
         elsewhere,
         {{"GLIMMORA_WINVER", "3.00"}},
         "PRETEND31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_.file("work/transcript.jsonl"));
        Scenario run = launch(c.args, c.cwd);
        for (auto& [k, v] : c.env) run.env[k] = v;
        run.script = "key enter\n";  // past the welcome text to MAIN
        RunResult r = run.run();
        EXPECT_EQ(r.exitCode, 125) << r.transcriptText;
        auto start = r.transcript.first("start");
        EXPECT_EQ(Str(start, "program"), "glimview") << r.transcriptText;
        EXPECT_EQ(Str(start, "args"), c.viewerArgs);
        // The reader found its issue: no missing-file box, the welcome text,
        // then the main menu.
        EXPECT_TRUE(r.transcript.all("messagebox").empty()) << r.transcriptText;
        EXPECT_EQ(r.transcript.trail("dialog"),
                  (std::vector<std::string>{"dialog WELCOMEANDLAST", "dialog MAIN"}));
        EXPECT_EQ(r.transcript.trail("script-end").size(), 1u);
    }
}

TEST_F(Installed, CatalogueNameInAnotherCaseIsAnIssueToo) {
    const std::string issue = sampleIssue();
    fs::rename(issue + "/GLIMMORA.CFG", issue + "/glimmora.cfg");
    Scenario run = launch({issue}, root_.file("elsewhere"));
    RunResult r = run.run();
    EXPECT_EQ(r.exitCode, 125) << r.transcriptText;
    EXPECT_EQ(r.transcript.trail("dialog"), (std::vector<std::string>{"dialog WELCOMEANDLAST"}));
}

TEST_F(Installed, ReaderStartedOutsideAnIssueSaysSo) {
    const std::string empty = root_.file("no-issue");
    fs::create_directories(empty);
    std::ofstream(empty + "/INTRO.TXT") << "Not an issue.\r\n";

    // The launcher refuses the folder in the reader's own message box and
    // starts nothing.
    for (const std::string& folder : {empty, root_.file("not-there")}) {
        SCOPED_TRACE(folder);
        fs::remove(root_.file("work/transcript.jsonl"));
        Scenario run = launch({folder}, root_.file("elsewhere"));
        run.script = "answer ok\n";
        RunResult r = run.run();
        EXPECT_EQ(r.exitCode, 2) << r.transcriptText;
        EXPECT_TRUE(r.transcript.all("start").empty()) << r.transcriptText;
        std::string error = Str(r.transcript.first("error"), "text");
        EXPECT_NE(error.find(folder), std::string::npos) << error;
        auto box = r.transcript.first("messagebox");
        EXPECT_EQ(Str(box, "caption"), "Glimmora reader") << r.transcriptText;
        EXPECT_NE(Str(box, "text").find(folder), std::string::npos) << r.transcriptText;
        EXPECT_EQ(r.transcript.trail("answer"), (std::vector<std::string>{"answer IDOK"}));
        // Drawn in the reader's grey 3-D look, which the 3-D controls give.
        EXPECT_EQ(r.transcript.trail("ctl3d"),
                  (std::vector<std::string>{"ctl3d Ctl3dRegister", "ctl3d Ctl3dAutoSubclass"}));
    }
    fs::remove(root_.file("work/transcript.jsonl"));
    Scenario noIssueRun = launch({empty}, root_.file("elsewhere"));
    noIssueRun.script = "answer ok\n";
    RunResult noIssue = noIssueRun.run();
    EXPECT_NE(Str(noIssue.transcript.first("error"), "text").find("GLIMMORA.CFG"),
              std::string::npos);

    // The reader itself, started in a folder without an issue, shows the
    // missing-file box of the first required file it lacks and ends.
    fs::remove(root_.file("work/transcript.jsonl"));
    Scenario direct = launch({}, root_.file("elsewhere"));
    direct.programPath = bin("glimview");
    direct.script = "answer ok\n";
    RunResult r = direct.run();
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto box = r.transcript.first("messagebox");
    EXPECT_EQ(Str(box, "caption"), "INTRO.TXT") << r.transcriptText;
    EXPECT_TRUE(r.transcript.all("dialog").empty());
}

// "glimmora check" and "glimmora export" are the installed glimmora-check and
// glimmora-export, whose exit codes come back through the launcher; a copy of
// the launcher without them says so. The launcher itself links none of the
// sound, picture or music libraries that the subcommands need.
TEST_F(Installed, SubcommandsAreTheProgramsInLibexec) {
    const std::string issue = sampleIssue();
    const std::string broken = sampleIssue("broken");
    fs::remove(broken + "/RACING.PCX");
    const std::string lonely = root_.file("lonely");
    fs::create_directories(lonely);
    fs::copy_file(bin("glimmora"), lonely + "/glimmora");

    struct Case {
        const char* name;
        std::string launcher;
        std::vector<std::string> args;
        int exitCode;
        std::string output;  // a part of what it writes
    } cases[] = {
        {"a clean issue", bin("glimmora"), {"check", issue}, 0, ""},
        {"a missing picture", bin("glimmora"), {"check", broken}, 1, "RACING.PCX"},
        {"no issue", bin("glimmora"), {"check", root_.file("elsewhere")}, 2, ""},
        {"check's version", bin("glimmora"), {"check", "--version"}, 0, "glimmora-check 1.0"},
        {"export's help", bin("glimmora"), {"export", "--help"}, 0, "Usage: glimmora export"},
        {"export's refusal", bin("glimmora"), {"export", issue, issue}, 3, ""},
        {"not installed", lonely + "/glimmora", {"check", issue}, 127, "glimmora-check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario run = launch(c.args, root_.file("elsewhere"));
        run.programPath = c.launcher;
        run.captureOutput = true;
        RunResult r = run.run();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.output), std::string::npos) << r.out << r.err;
    }

    std::string needed;
    ASSERT_EQ(Shell("readelf -d '" + bin("glimmora") + "'", needed), 0) << needed;
    EXPECT_NE(needed.find("libQt6Widgets"), std::string::npos) << needed;
    for (const char* library : {"libSDL2", "libSDL2_image", "libopenmpt", "libvorbis", "libogg"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library << "\n" << needed;
}

TEST_F(Installed, LauncherFindsTheReaderNextToItselfThenOnPath) {
    const std::string issue = sampleIssue();
    const std::string lonely = root_.file("lonely");
    fs::create_directories(lonely);
    fs::copy_file(bin("glimmora"), lonely + "/glimmora");

    // Neither PATH holds /usr/bin, where the package may have put a reader.
    struct Case {
        const char* name;
        std::string path;
        int exitCode;
    } cases[] = {
        {"on PATH", root_.file("elsewhere") + ":" + prefix_ + "/bin", 125},
        {"nowhere", root_.file("elsewhere"), 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_.file("work/transcript.jsonl"));
        Scenario run = launch({issue}, root_.file("elsewhere"));
        run.programPath = lonely + "/glimmora";
        run.env["PATH"] = c.path;
        // Without a reader the launcher's box is answered; with one, the
        // reader waits at its welcome text.
        if (c.exitCode != 125) run.script = "answer ok\n";
        RunResult r = run.run();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText;
        EXPECT_EQ(r.transcript.all("start").size(), c.exitCode == 125 ? 1u : 0u)
            << r.transcriptText;
        if (c.exitCode != 125) {
            EXPECT_NE(Str(r.transcript.first("error"), "text").find("glimview"), std::string::npos);
        }
    }
}

}  // namespace
