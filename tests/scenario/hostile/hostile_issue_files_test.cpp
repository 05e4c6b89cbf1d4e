// Rows of the hostile table for the files of an issue: names that lead out of
// the issue folder (beside the same name missing), names inside it, a text of
// lone carriage returns, Windows-1252 names on a folder that shows them in
// UTF-8. And real runs of the programs the reader starts: picture names that
// look like options, a caller reading the reader's output through a pipe, a
// program that cannot be found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "hostile_case.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"
#include "tests/support/wait_for.h"

namespace fs = std::filesystem;

namespace {

// A small issue for the runs with real programs: the six files every issue
// holds, ART.TXT, and a catalogue of one category.
class SmallIssue {
  public:
    SmallIssue() {
        fs::create_directories(issue());
        for (const char* name :
             {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD", "ART.TXT"})
            Write(name, "text\r\n");
    }

    std::string issue() const { return root_.path() + "/issue"; }
    void Write(const std::string& name, const std::string& bytes) const {
        root_.write("issue/" + name, bytes);
    }

    // A catalogue of one category of the kind, with its category file and
    // one article of one file.
    void Catalogue(const std::string& kind, const std::string& categoryFile,
                   const std::string& articleFile) const {
        Write("GLIMMORA.CFG", "Hostile\r\n_01First\r\n" + kind + "\r\n" + categoryFile +
                                  "\r\n\r\n*\r\nArticle\r\n" + articleFile +
                                  "\r\nNUL\r\n$$END$$\r\n");
    }

    // workDir: where the transcript stays after the run (programs started
    // by the reader may still write to it); a temporary folder when empty.
    RunResult Run(const std::string& script, std::map<std::string, std::string> env = {},
                  const std::string& workDir = {}) const {
        Scenario s;
        s.cwd = issue();
        s.script = script;
        s.env = std::move(env);
        s.workDir = workDir;
        return s.run();
    }

  private:
    TempIssue root_;
};

QJsonObject TextBoxOf(const RunResult& r, const std::string& tmpl) {
    for (auto& d : r.transcript.all("dialog"))
        if (Str(d, "template") == tmpl)
            for (auto v : d.value("controls").toArray())
                if (v.toObject().value("id").toInt() == 101) return v.toObject();
    return {};
}

// The issue of a row stands in the folder "in" of the row's issue folder, so
// that S.TXT beside it ("../S.TXT") and the folder "away" lie outside the
// issue. LINK.TXT and LD link out of it, INLINK.TXT to a file in it. The
// catalogue keeps 12 characters of a category file's name, so names are short.
void ArrangeOneCategory(HostileWorld& w, const std::string& kind, const std::string& categoryFile,
                        const std::string& articleFile, const std::string& script,
                        const std::map<std::string, std::string>& more = {}) {
    const std::string in = w.issueFile("in");
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(in + "/" + name).parent_path());
        std::ofstream(in + "/" + name, std::ios::binary) << bytes;
    };
    fs::create_directories(w.issueFile("away"));
    std::ofstream(w.issueFile("S.TXT")) << "outside the issue\r\n";
    std::ofstream(w.issueFile("away/S.TXT")) << "outside the issue\r\n";
    for (const char* name : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD"})
        write(name, "x\r\n");
    write("ART.TXT", "inside\r\n");
    write("S/IN.TXT", "inner\r\n");
    for (auto& [name, bytes] : more) write(name, bytes);
    w.makeLink(in + "/LINK.TXT", "../S.TXT");
    w.makeLink(in + "/LD", "../away");
    w.makeLink(in + "/INLINK.TXT", "S/IN.TXT");
    write("GLIMMORA.CFG", "Hostile\r\n_01First\r\n" + kind + "\r\n" + categoryFile +
                              "\r\n\r\n*\r\nArticle\r\n" + articleFile + "\r\nNUL\r\n$$END$$\r\n");
    w.run.cwd = in;
    w.run.script = script;
}

void NothingFromOutside(const HostileWorld&, const RunResult& r) {
    EXPECT_EQ(r.transcriptText.find("outside the issue"), std::string::npos);
}

// An article or picture file that is not there stops the reader at start-up
// with the box that names it.
HostileCase ArticleStops(std::string row, const std::string& kind, const std::string& name) {
    return HostileCase{
        std::move(row),
        [=](HostileWorld& w) { ArrangeOneCategory(w, kind, "ART.TXT", name, "answer ok\n"); },
        0,
        {"messagebox " + name + ": The above file does not exist!", "exit 0"},
        [](const HostileWorld& w, const RunResult& r) {
            NothingFromOutside(w, r);
            EXPECT_TRUE(r.transcript.trail("dialog").empty());
        }};
}

// A show-only category whose file is not there shows an empty text.
HostileCase ShowOnlyEmpty(std::string row, const std::string& name) {
    return HostileCase{std::move(row),
                       [=](HostileWorld& w) {
                           ArrangeOneCategory(
                               w, "$SHOWONLY", name, "ART.TXT",
                               "key enter\npress 201\nkey escape\nclose\nkey enter\n");
                       },
                       0,
                       {"dialog VIEWER", "enddialog VIEWER 0", "exit 0"},
                       [](const HostileWorld& w, const RunResult& r) {
                           NothingFromOutside(w, r);
                           EXPECT_EQ(Str(TextBoxOf(r, "VIEWER"), "text"), "");
                           EXPECT_TRUE(r.transcript.trail("messagebox").empty());
                       }};
}

// An intro page whose file is not there ends the reader with the run-time
// error box, code 2, and the box's line on standard error names the file.
HostileCase IntroFails(std::string row, const std::string& name) {
    return HostileCase{
        std::move(row),
        [=](HostileWorld& w) {
            ArrangeOneCategory(w, "$INTRO", name, "ART.TXT", "key enter\npress 201\nanswer ok\n");
        },
        2,
        {"dialog MAIN", "messagebox : Runtime error 002 at ", "exit 2"},
        [name](const HostileWorld& w, const RunResult& r) {
            NothingFromOutside(w, r);
            EXPECT_NE(r.err.find("glimview: Runtime error 002 at "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(". The file " + name + " "), std::string::npos) << r.err;
        }};
}

// A file inside the issue opens in the text viewer with its text.
HostileCase ArticleShows(std::string row, const std::string& name, const std::string& text,
                         std::map<std::string, std::string> more = {}) {
    return HostileCase{std::move(row),
                       [=](HostileWorld& w) {
                           ArrangeOneCategory(w, "$NOINTRO", "ART.TXT", name,
                                              "key enter\npress 201\ndblclick 101 0\nkey escape\n"
                                              "key escape\nclose\nkey enter\n",
                                              more);
                       },
                       0,
                       {"dialog VIEWER", "enddialog VIEWER 0", "exit 0"},
                       [text](const HostileWorld&, const RunResult& r) {
                           EXPECT_TRUE(r.transcript.trail("messagebox").empty());
                           EXPECT_EQ(Str(TextBoxOf(r, "VIEWER"), "text"), text);
                       }};
}

std::vector<HostileCase> OutsideTheIssueRows() {
    return {
        // What a file that is not there gets, and the same for every name
        // that leads out of the issue.
        ArticleStops("ArticleMissing", "$NOINTRO", "NOSUCH.TXT"),
        ArticleStops("ArticleAbsolute", "$NOINTRO", "/etc/passwd"),
        ArticleStops("ArticleUpOneFolder", "$NOINTRO", "../S.TXT"),
        ArticleStops("ArticleUpWithBackslash", "$NOINTRO", "..\\S.TXT"),
        ArticleStops("ArticleDownAndUpPastTheIssue", "$NOINTRO", "S\\..\\..\\S.TXT"),
        ArticleStops("ArticleFromTheRoot", "$NOINTRO", "\\..\\S.TXT"),
        ArticleStops("ArticleLinkOut", "$NOINTRO", "LINK.TXT"),
        ArticleStops("ArticleInAFolderLinkedOut", "$NOINTRO", "LD\\S.TXT"),
        ArticleStops("PictureMissing", "$PCX", "NOSUCH.PCX"),
        ArticleStops("PictureUpOneFolder", "$PCX", "../S.TXT"),
        ArticleStops("PictureLinkOut", "$PCX", "LINK.TXT"),
        ShowOnlyEmpty("ShowOnlyMissing", "NOSUCH.TXT"),
        ShowOnlyEmpty("ShowOnlyUpOneFolder", "../S.TXT"),
        ShowOnlyEmpty("ShowOnlyLinkOut", "LINK.TXT"),
        IntroFails("IntroMissing", "NOSUCH.TXT"),
        IntroFails("IntroUpOneFolder", "../S.TXT"),
        IntroFails("IntroInAFolderLinkedOut", "LD\\S.TXT"),
        // Names inside the issue keep working.
        ArticleShows("ArticleInASubfolder", "S\\IN.TXT", "inner\r\n"),
        ArticleShows("ArticleInASubfolderAnyCase", "s/in.txt", "inner\r\n"),
        ArticleShows("ArticleLinkInside", "INLINK.TXT", "inner\r\n"),
        ArticleShows("ArticleDownAndUpInside", "S\\..\\ART.TXT", "inside\r\n"),
    };
}
INSTANTIATE_TEST_SUITE_P(OutsideTheIssue, HostileIssue, testing::ValuesIn(OutsideTheIssueRows()),
                         CaseName);

// The whole text of a file, and names as a Linux copy of a floppy shows them.
std::vector<HostileCase> WholeTextAndNameRows() {
    // 40000 bytes, the largest the viewer takes, every line end a lone
    // carriage return: the text box gets half as many characters again.
    std::string bytes, shown;
    for (int i = 0; i < 19999; ++i) {
        bytes += "x\r";
        shown += "x\r\n";
    }
    // "märz.txt" and "ÉTÉ.TXT" as the copy shows them, in UTF-8.
    const std::map<std::string, std::string> utf8 = {{"m\xC3\xA4rz.txt", "march\r\n"},
                                                     {"\xC3\x89T\xC3\x89.TXT", "summer\r\n"}};
    return {
        ArticleShows("LoneCarriageReturnsShownWhole", "CR.TXT", shown + "yz\r\n",
                     {{"CR.TXT", bytes + "yz"}}),
        ArticleShows("Windows1252NameFindsUtf8Name", "M\xC4RZ.TXT", "march\r\n", utf8),
        ArticleShows("Windows1252NameFindsUtf8NameAnyCase", "m\xE4rz.TXT", "march\r\n", utf8),
        ArticleShows("Windows1252CapitalsFindUtf8Capitals", "\xE9t\xE9.txt", "summer\r\n", utf8),
    };
}
INSTANTIATE_TEST_SUITE_P(WholeTextAndNames, HostileIssue, testing::ValuesIn(WholeTextAndNameRows()),
                         CaseName);

TEST(HostileIssueFiles, APictureNameThatLooksLikeAnOptionReachesAnotherPaintProgramAsAFile) {
    SmallIssue h;
    h.Write("-H.PCX", "pcx");
    h.Write("PLAIN.PCX", "pcx");
    TempIssue tools;
    std::string seen = tools.file("seen.txt");
    tools.write("paint", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + seen + "'\n");
    ::chmod(tools.file("paint").c_str(), 0755);
    for (auto [name, argument] : {std::pair{"-H.PCX", "./-H.PCX"}, {"PLAIN.PCX", "PLAIN.PCX"}}) {
        SCOPED_TRACE(name);
        fs::remove(seen);
        h.Catalogue("$PCX", "ART.TXT", name);
        std::ofstream(fs::path(h.issue()).parent_path() / "win.ini")
            << "[programs]\npbrush=" << tools.file("paint") << "\ntunectl=/bin/true\n";
        RunResult r = h.Run("key enter\npress 201\ndblclick 101 0\n",
                            {{"GLIMMORA_EXEC", "run"},
                             {"GLIMMORA_PROFILE", fs::path(h.issue()).parent_path() / "win.ini"}});
        EXPECT_EQ(r.transcript.trail("exec PBRUSH"),
                  std::vector<std::string>{std::string("exec PBRUSH ") + name});
        // The program runs on its own; wait for what it was given.
        WaitFor([&] { return !ReadFile(seen).empty(); }, std::chrono::seconds(10));
        EXPECT_EQ(ReadFile(seen), std::string(argument) + "\n");
    }
}

// The project's own paint program answers "--help"; a picture of that name
// still reaches it as a file.
TEST(HostileIssueFiles, APictureNamedLikeAnOptionReachesOurPaintProgramAsAFile) {
    SmallIssue h;
    h.Write("--help", "pcx");
    h.Catalogue("$PCX", "ART.TXT", "--help");
    TempIssue work;
    std::ofstream(work.file("win.ini")) << "[programs]\ntunectl=/bin/true\n";
    RunResult r =
        h.Run("key enter\npress 201\ndblclick 101 0\n",
              {{"GLIMMORA_EXEC", "run"}, {"GLIMMORA_PROFILE", work.file("win.ini")}}, work.path());
    EXPECT_EQ(r.transcript.trail("exec PBRUSH"), std::vector<std::string>{"exec PBRUSH --help"});
    // The paint program runs on its own; wait for its start in the transcript.
    QJsonObject start;
    WaitFor(
        [&] {
            for (const QJsonObject& e :
                 ReadTranscript(work.file("transcript.jsonl"), 0).transcript.all("start"))
                if (Str(e, "program") == "pbrush") start = e;
            return !start.isEmpty();
        },
        std::chrono::seconds(10));
    EXPECT_EQ(Str(start, "args"), "./--help");
}

// Seen: a caller that reads the reader's output through a pipe waited until
// the music player ended, since the player held a copy of that pipe.
TEST(HostileIssueFiles, ACallerReadingTheReadersOutputIsNotHeldUpByTheProgramsItStarted) {
    SmallIssue h;
    h.Catalogue("$NOINTRO", "ART.TXT", "ART.TXT");
    TempIssue work;
    // A stand-in for the remote that runs on long after the reader.
    std::string pidFile = work.file("helper.pid");
    work.write("helper", "#!/bin/sh\necho \"$$ $(readlink /proc/$$/fd/0)\" > '" + pidFile +
                             "'\necho helper-says-hello >&2\nexec sleep 30\n");
    ::chmod(work.file("helper").c_str(), 0755);
    work.write("win.ini", "[programs]\ntunectl=" + work.file("helper") + "\n");
    work.write("script.txt", "");  // the reader ends at its welcome text
    std::vector<std::string> env = {"GLIMMORA_DRIVER=script",
                                    "GLIMMORA_SCRIPT=" + work.file("script.txt"),
                                    "GLIMMORA_PROFILE=" + work.file("win.ini"),
                                    "XDG_STATE_HOME=" + work.file("state"),
                                    "XDG_RUNTIME_DIR=" + work.path(),
                                    "PATH=/usr/bin:/bin"};
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t reader = ::fork();
    if (reader == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (::chdir(h.issue().c_str()) != 0) _exit(126);
        std::string program = std::string(GLIMMORA_BIN_DIR) + "/glimview";
        std::vector<char*> argv{program.data(), nullptr}, envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ::close(out[1]);
    // Read to the end, as a caller does; the end comes with the reader's end.
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;)
        if (n > 0) output.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_EQ(WEXITSTATUS(status), 125) << output;
    EXPECT_NE(output.find("\"exec\""), std::string::npos) << output;

    std::string helper;
    WaitFor([&] { return !(helper = ReadFile(pidFile)).empty(); }, std::chrono::seconds(10));
    pid_t pid = static_cast<pid_t>(std::atoi(helper.c_str()));
    ASSERT_GT(pid, 0);
    // It still runs (and is no zombie), so the end of the output did not wait for it.
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    ASSERT_NE(stat.rfind(')'), std::string::npos);
    std::string state = stat.substr(stat.rfind(')') + 2, 1);
    EXPECT_TRUE(state != "Z" && state != "X") << stat;
    EXPECT_EQ(helper.substr(helper.find(' ')), " /dev/null\n");
    EXPECT_EQ(output.find("helper-says-hello"), std::string::npos);
    std::string log;
    WaitFor(
        [&] {
            log = ReadFile(work.file("state/glimmora/programs.log"));
            return log.find("helper-says-hello") != std::string::npos;
        },
        std::chrono::seconds(10));
    EXPECT_NE(log.find("started: " + work.file("helper") + " 1.MOD\n"), std::string::npos) << log;
    EXPECT_NE(log.find("helper-says-hello\n"), std::string::npos) << log;
    ::kill(pid, SIGKILL);
}

// The program is looked up before anything is started, so a program that
// cannot be found is still named in the transcript, and the reader goes on.
TEST(HostileIssueFiles, AProgramThatCannotBeFoundIsReportedAndTheReaderGoesOn) {
    SmallIssue h;
    h.Catalogue("$NOINTRO", "ART.TXT", "ART.TXT");
    TempIssue work;
    work.write("win.ini", "[programs]\ntunectl=no-such-program-anywhere\n");
    RunResult r = h.Run("key enter\nclose\nkey enter\n",
                        {{"GLIMMORA_EXEC", "run"}, {"GLIMMORA_PROFILE", work.file("win.ini")}});
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    auto execs = r.transcript.all("exec");
    ASSERT_EQ(execs.size(), 2u);
    for (const QJsonObject& e : execs) EXPECT_TRUE(e.value("program").isNull());
    EXPECT_EQ(r.transcript.trail("exec"),
              (std::vector<std::string>{"exec TUNECTL 1.MOD", "exec TUNECTL CLOSE"}));
}

}  // namespace
