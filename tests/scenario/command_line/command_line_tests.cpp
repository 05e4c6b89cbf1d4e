// The command lines every program answers as GNU programs do: --help and
// --version (only as the whole argument list), and the usage message of the
// programs with a fixed form.
#include <gtest/gtest.h>

#include <sstream>

#include "scenario.h"
#include "temp_issue.h"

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

}  // namespace
