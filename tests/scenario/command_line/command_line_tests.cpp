// The command lines every program answers as GNU programs do: --help and
// --version (only as the whole argument list), and the usage message of the
// programs with a fixed form.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace {

constexpr const char* kPrograms[] = {"glimview", "tunectl", "winmod", "pbrush", "glimmora"};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RunResult RunProgram(const std::string& program, std::vector<std::string> args,
                     const std::string& cwd) {
    Scenario s;
    s.program = program;
    s.args = std::move(args);
    s.cwd = cwd;
    s.captureOutput = true;
    s.timeoutSeconds = 20;
    return s.run();
}

TEST(CommandLine, HelpAndVersionOfEveryProgram) {
    TempIssue folder;  // no issue: the reader would stop at its first file
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        RunResult help = RunProgram(program, {"--help"}, folder.path());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.err, "");
        std::vector<std::string> lines = Lines(help.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(std::string("Usage: ") + program, 0), 0u) << help.out;
        EXPECT_LE(lines.size(), 24u) << "more than one screen";
        for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
        EXPECT_NE(help.out.find("--version"), std::string::npos);
        // Nothing of the program ran: no transcript, no other program started.
        EXPECT_TRUE(help.transcript.events.empty()) << help.transcriptText;

        RunResult version = RunProgram(program, {"--version"}, folder.path());
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, std::string(program) + " " + PROJECT_VERSION + "\n");
        EXPECT_EQ(version.err, "");
        EXPECT_TRUE(version.transcript.events.empty()) << version.transcriptText;
    }
}

// Anything but the whole, exact argument list keeps the meaning the program
// gives its command line.
TEST(CommandLine, HelpInsideALongerCommandLineIsAnOrdinaryArgument) {
    TempIssue folder;
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* expectedTrail;  // the first trail line that shows the program ran
    } cases[] = {
        {"glimview",
         {"--help", "PRETEND31"},
         "messagebox INTRO.TXT: The above file does not exist!"},
        {"glimview", {"--HELP"}, "messagebox INTRO.TXT: The above file does not exist!"},
        {"tunectl", {"--version", "x"}, "exec WINMOD.EXE --VERSION"},
        {"tunectl", {"-help"}, "exec WINMOD.EXE -HELP"},
        {"winmod", {"--help "}, "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
        RunResult r = RunProgram(c.program, c.args, folder.path());
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
        auto trail = r.transcript.trail(c.expectedTrail);
        EXPECT_FALSE(trail.empty()) << r.transcriptText;
    }
}

TEST(CommandLine, HelpersWithoutOneFileSayTheirUsage) {
    TempIssue folder;
    folder.write("A.PCX", "not a picture");
    struct Case {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        {"pbrush", {}},
        {"pbrush", {"A.PCX", "B.PCX"}},
        {"winmod", {}},
        {"winmod", {"1.MOD", "2.MOD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " with " + std::to_string(c.args.size()));
        RunResult r = RunProgram(c.program, c.args, folder.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind(std::string("Usage: ") + c.program + " FILE", 0), 0u) << r.err;
        // Nothing was looked up or played.
        EXPECT_TRUE(r.transcript.events.empty()) << r.transcriptText;
    }
}

// A folder given to the reader is told about on standard error (glimmora
// opens another folder's issue); the reader goes on in the current folder.
TEST(CommandLine, TheReaderGivenAFolderSaysWhereItReads) {
    TempIssue folder;
    folder.write("sub/README", "x");
    const std::string note = "the reader reads the issue in the current folder";
    struct Case {
        std::string arg;
        bool told;
    } cases[] = {
        {folder.path() + "/sub", true},
        {"sub", true},
        {".", false},  // the current folder is where it reads anyway
        {"PRETEND31", false},
        {"sub/README", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        RunResult r = RunProgram("glimview", {c.arg}, folder.path());
        EXPECT_EQ(r.err.find(note) != std::string::npos, c.told) << r.err;
        if (c.told) {
            EXPECT_NE(r.err.find("glimmora " + c.arg + " opens the issue in that folder"),
                      std::string::npos)
                << r.err;
        }
        // the reading went on in the current folder, which holds no issue
        EXPECT_FALSE(r.transcript.trail("messagebox INTRO.TXT").empty()) << r.transcriptText;
    }
}

// An option the launcher does not have is a folder that is not there; the
// message says where the options are listed, on standard error and in the box.
TEST(CommandLine, TheLauncherPointsAnUnknownOptionToItsHelp) {
    TempIssue folder;
    struct Case {
        std::vector<std::string> args;
        bool hint;
    } cases[] = {
        {{"-h"}, true},
        {{"--verison"}, true},
        {{"-x", "PRETEND31"}, true},
        {{"gone"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Scenario s;
        s.program = "glimmora";
        s.args = c.args;
        s.cwd = folder.path();
        s.script = "answer ok\n";
        s.captureOutput = true;
        s.timeoutSeconds = 20;
        RunResult r = s.run();
        EXPECT_EQ(r.exitCode, 2) << r.err;
        const std::string said = "There is no folder " + c.args[0] + ".";
        const std::string hint = said + " glimmora --help lists what it takes.";
        EXPECT_NE(r.err.find(c.hint ? hint : said + "\n"), std::string::npos) << r.err;
        auto box = r.transcript.trail("messagebox Glimmora reader: " + said);
        ASSERT_EQ(box.size(), 1u) << r.transcriptText;
        EXPECT_EQ(box[0].find("glimmora --help") != std::string::npos, c.hint) << box[0];
        EXPECT_TRUE(r.transcript.trail("exec").empty()) << r.transcriptText;
    }
}

}  // namespace
