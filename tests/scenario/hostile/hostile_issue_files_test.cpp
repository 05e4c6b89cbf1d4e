// A hostile or odd issue against the real reader: names that lead out of the
// issue folder, Windows-1252 names on a folder that shows them in UTF-8, a
// text of lone carriage returns, picture names that look like options; and
// the programs the reader starts: they never hold the streams of its caller,
// and one that cannot be found is still reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "scenario.h"
#include "temp_issue.h"

namespace fs = std::filesystem;

namespace {

// An issue in the folder "issue" of a temporary folder, beside a file and a
// folder outside it that no name of the issue may reach. The catalogue keeps
// 12 characters of a category file's name, so the names are short.
class IssueBesideOthers {
  public:
    IssueBesideOthers() {
        fs::create_directories(issue());
        root_.write("S.TXT", "outside the issue\r\n");
        root_.write("away/S.TXT", "outside the issue\r\n");
        for (auto [name, text] : {std::pair{"INTRO.TXT", "welcome"},
                                  {"NEXT.TXT", "next"},
                                  {"EXIT.TXT", "bye"},
                                  {"1.MOD", "m"},
                                  {"2.MOD", "m"},
                                  {"3.MOD", "m"},
                                  {"ART.TXT", "inside"},
                                  {"S/IN.TXT", "inner"},
                                  {"PIC.PCX", "pcx"}})
            Write(name, std::string(text) + "\r\n");
        fs::create_symlink("../S.TXT", issue() + "/LINK.TXT");
        fs::create_symlink("../away", issue() + "/LD");
        fs::create_symlink("S/IN.TXT", issue() + "/INLINK.TXT");
    }

    std::string issue() const { return root_.path() + "/issue"; }
    std::string outside() const { return root_.file("S.TXT"); }
    void Write(const std::string& name, const std::string& bytes) const {
        root_.write("issue/" + name, bytes);
    }

    // A catalogue of one category of the kind, with its category file and
    // one article of one file.
    void Catalogue(const std::string& kind, const std::string& categoryFile,
                   const std::string& articleFile) const {
        std::string text;
        for (const std::string& line :
             {std::string("Hostile"), std::string("_01First"), kind, categoryFile, std::string(),
              std::string("*"), std::string("Article"), articleFile, std::string("NUL"),
              std::string("$$END$$")})
            text += line + "\r\n";
        Write("GLIMMORA.CFG", text);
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

// The trail with every occurrence of one name written as another, so that a
// run on a hostile name compares with a run on a missing one.
std::vector<std::string> TrailNaming(const RunResult& r, const std::string& name,
                                     const std::string& as) {
    std::vector<std::string> out;
    for (std::string line : r.transcript.trail()) {
        for (auto at = line.find(name); !name.empty() && at != std::string::npos;
             at = line.find(name, at + as.size()))
            line.replace(at, name.size(), as);
        out.push_back(line);
    }
    return out;
}

QJsonObject TextBoxOf(const RunResult& r, const std::string& tmpl) {
    for (auto& d : r.transcript.all("dialog"))
        if (Str(d, "template") == tmpl)
            for (auto v : d.value("controls").toArray())
                if (v.toObject().value("id").toInt() == 101) return v.toObject();
    return {};
}

struct Kind {
    const char* kind;     // the kind line of the category
    bool categoryFile;    // the name stands as the category file, else as the article file
    const char* missing;  // the script when the file is not there
    const char* there;    // the script when it is: to the place where the file is used
};

// Where a name of the catalogue is used: article files are tested at
// start-up (a missing one stops the reader with a box), and the article list
// opens the text viewer; show-only and intro categories read their category
// file when their button is pressed.
const Kind kArticle{"$NOINTRO", false, "answer ok\n", "key enter\npress 201\ndblclick 101 0\n"};
const Kind kShowOnly{"$SHOWONLY", true, "key enter\npress 201\n", "key enter\npress 201\n"};
const Kind kIntro{"$INTRO", true, "key enter\npress 201\nanswer ok\n", "key enter\npress 201\n"};
const Kind kPicture{"$PCX", false, "answer ok\n", "key enter\npress 201\n"};

RunResult RunWithName(const IssueBesideOthers& h, const Kind& k, const std::string& name,
                      bool there = false) {
    if (k.categoryFile)
        h.Catalogue(k.kind, name, "ART.TXT");
    else
        h.Catalogue(k.kind, "ART.TXT", name);
    return h.Run(there ? k.there : k.missing);
}

TEST(HostileIssueFiles, ANameThatLeadsOutOfTheIssueIsAFileThatDoesNotExist) {
    IssueBesideOthers h;
    struct Case {
        std::string name;
        const Kind* kind;
    };
    std::vector<Case> cases = {
        {h.outside(), &kArticle},        {"../S.TXT", &kArticle},    {"..\\S.TXT", &kArticle},
        {"S\\..\\..\\S.TXT", &kArticle}, {"\\..\\S.TXT", &kArticle}, {"LINK.TXT", &kArticle},
        {"LD\\S.TXT", &kArticle},        {"../S.TXT", &kShowOnly},   {"LINK.TXT", &kShowOnly},
        {"../S.TXT", &kIntro},           {"LD\\S.TXT", &kIntro},     {"../S.TXT", &kPicture},
        {"LINK.TXT", &kPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->kind) + " " + c.name);
        RunResult hostile = RunWithName(h, *c.kind, c.name);
        RunResult missing = RunWithName(h, *c.kind, "NOSUCH.TXT");
        EXPECT_EQ(hostile.exitCode, missing.exitCode);
        EXPECT_EQ(TrailNaming(hostile, c.name, "NOSUCH.TXT"), missing.transcript.trail());
        EXPECT_EQ(hostile.transcriptText.find("outside the issue"), std::string::npos);
    }
    // What the missing file gets, so that the comparison above means something.
    RunResult missing = RunWithName(h, kArticle, "NOSUCH.TXT");
    EXPECT_EQ(missing.transcript.trail("messagebox"),
              std::vector<std::string>{"messagebox NOSUCH.TXT: The above file does not exist!"});
    EXPECT_TRUE(Str(TextBoxOf(RunWithName(h, kShowOnly, "NOSUCH.TXT"), "VIEWER"), "text").empty());
}

TEST(HostileIssueFiles, NamesInsideTheIssueKeepWorking) {
    IssueBesideOthers h;
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"S\\IN.TXT", "inner\r\n"},
                 {"s/in.txt", "inner\r\n"},
                 {"INLINK.TXT", "inner\r\n"},
                 {"S\\..\\ART.TXT", "inside\r\n"}};
    for (auto [name, text] : cases) {
        SCOPED_TRACE(name);
        for (const Kind* k : {&kArticle, &kShowOnly}) {
            RunResult r = RunWithName(h, *k, name, true);
            EXPECT_TRUE(r.transcript.trail("messagebox").empty()) << r.transcriptText;
            EXPECT_EQ(Str(TextBoxOf(r, "VIEWER"), "text"), text) << k->kind;
        }
    }
}

TEST(HostileIssueFiles, AWindows1252NameFindsTheFileAFloppyCopyShowsInUtf8) {
    IssueBesideOthers h;
    h.Write("m\xC3\xA4rz.txt", "march\r\n");         // "märz.txt" as Linux shows it
    h.Write("\xC3\x89T\xC3\x89.TXT", "summer\r\n");  // "ÉTÉ.TXT"
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"M\xC4RZ.TXT", "march\r\n"},
                 {"m\xE4rz.TXT", "march\r\n"},
                 {"\xE9t\xE9.txt", "summer\r\n"}};
    for (auto [name, text] : cases) {
        SCOPED_TRACE(name);
        RunResult r = RunWithName(h, kArticle, name, true);
        EXPECT_TRUE(r.transcript.trail("messagebox").empty()) << r.transcriptText;
        EXPECT_EQ(Str(TextBoxOf(r, "VIEWER"), "text"), text);
    }
}

TEST(HostileIssueFiles, ATextOfLoneCarriageReturnsIsShownWhole) {
    IssueBesideOthers h;
    // 40000 bytes, the largest the viewer takes, of which every line end is a
    // lone carriage return: the text box gets twice as many characters.
    std::string bytes, shown;
    for (int i = 0; i < 19999; ++i) {
        bytes += "x\r";
        shown += "x\r\n";
    }
    h.Write("CR.TXT", bytes + "yz");
    RunResult r = RunWithName(h, kArticle, "CR.TXT", true);
    EXPECT_EQ(Str(TextBoxOf(r, "VIEWER"), "text"), shown + "yz\r\n");
}

TEST(HostileIssueFiles, APictureNameThatLooksLikeAnOptionReachesAnotherPaintProgramAsAFile) {
    IssueBesideOthers h;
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
        for (int i = 0; i < 400 && ReadFile(seen).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_EQ(ReadFile(seen), std::string(argument) + "\n");
    }
}

// The project's own paint program answers "--help"; a picture of that name
// still reaches it as a file.
TEST(HostileIssueFiles, APictureNamedLikeAnOptionReachesOurPaintProgramAsAFile) {
    IssueBesideOthers h;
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
    for (int i = 0; i < 400 && start.isEmpty(); ++i) {
        for (const QJsonObject& e :
             ReadTranscript(work.file("transcript.jsonl"), 0).transcript.all("start"))
            if (Str(e, "program") == "pbrush") start = e;
        if (start.isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(Str(start, "args"), "./--help");
}

// Seen: a caller that reads the reader's output through a pipe waited until
// the music player ended, since the player held a copy of that pipe.
TEST(HostileIssueFiles, ACallerReadingTheReadersOutputIsNotHeldUpByTheProgramsItStarted) {
    IssueBesideOthers h;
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
    for (int i = 0; i < 400 && (helper = ReadFile(pidFile)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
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
    for (int i = 0; i < 400 && log.find("helper-says-hello") == std::string::npos; ++i) {
        log = ReadFile(work.file("state/glimmora/programs.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_NE(log.find("started: " + work.file("helper") + " 1.MOD\n"), std::string::npos) << log;
    EXPECT_NE(log.find("helper-says-hello\n"), std::string::npos) << log;
    ::kill(pid, SIGKILL);
}

// The program is looked up before anything is started, so a program that
// cannot be found is still named in the transcript, and the reader goes on.
TEST(HostileIssueFiles, AProgramThatCannotBeFoundIsReportedAndTheReaderGoesOn) {
    IssueBesideOthers h;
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
