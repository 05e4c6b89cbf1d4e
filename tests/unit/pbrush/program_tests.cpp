// The pbrush program as the reader starts it ("PBRUSH FILE" in the issue
// folder): under the script driver and under SDL's dummy video driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>

#include "pcx_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace {

struct FileCase {
    const char* name;    // the test's name
    const char* arg;     // the command line after "pbrush"
    const char* stored;  // the file written into the issue folder (or none)
    std::function<std::string()> bytes;
    int w, h, bits;  // the picture; 0 for a file that cannot be shown
};

std::string RandomFile(unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(2048, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

const std::vector<FileCase>& Cases() {
    static const std::vector<FileCase> cases = {
        {"1 bit", "MONO.PCX", "MONO.PCX",
         [] {
             return EncodePcx({13, 5, 1});
         },
         13, 5, 1},
        {"4 bits", "EGA.PCX", "EGA.PCX",
         [] {
             return EncodePcx({33, 20, 4});
         },
         33, 20, 4},
        {"8 bits", "VGA.PCX", "VGA.PCX",
         [] {
             return EncodePcx({320, 200, 8});
         },
         320, 200, 8},
        {"24 bits", "RGB.PCX", "RGB.PCX",
         [] {
             return EncodePcx({7, 9, 24});
         },
         7, 9, 24},
        {"odd width", "ODD.PCX", "ODD.PCX",
         [] {
             return EncodePcx({641, 3, 8});
         },
         641, 3, 8},
        {"name in another case", "shot.pcx", "SHOT.PCX",
         [] {
             return EncodePcx({5, 4, 8});
         },
         5, 4, 8},
        {"truncated", "CUT.PCX", "CUT.PCX",
         [] {
             return EncodePcx({320, 200, 8}).substr(0, 600);
         },
         0, 0, 0},
        {"random bytes", "NOISE.PCX", "NOISE.PCX", [] { return RandomFile(3); }, 0, 0, 0},
        {"empty file", "EMPTY.PCX", "EMPTY.PCX", [] { return std::string(); }, 0, 0, 0},
        {"missing name", "GONE.PCX", nullptr, nullptr, 0, 0, 0},
        // An empty argument: no command line at all is a usage error instead.
        {"empty name", "", nullptr, nullptr, 0, 0, 0},
    };
    return cases;
}

Scenario PbrushIn(const TempIssue& issue, const FileCase& c) {
    if (c.stored) issue.write(c.stored, c.bytes());
    Scenario s;
    s.program = "pbrush";
    s.cwd = issue.path();
    s.args = {c.arg};
    s.timeoutSeconds = 20;
    return s;
}

void ExpectOutcome(const FileCase& c, const RunResult& r) {
    auto start = r.transcript.first("start");
    EXPECT_EQ(Str(start, "program"), "pbrush");
    EXPECT_EQ(Str(start, "args"), c.arg);
    if (c.w) {
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
        auto picture = r.transcript.first("picture");
        EXPECT_EQ(Str(picture, "file"), c.arg);
        EXPECT_EQ(Int(picture, "w"), c.w);
        EXPECT_EQ(Int(picture, "h"), c.h);
        EXPECT_EQ(Int(picture, "bits"), c.bits);
        EXPECT_TRUE(r.transcript.all("error").empty()) << r.transcriptText;
    } else {
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText;
        EXPECT_TRUE(r.transcript.all("picture").empty()) << r.transcriptText;
        auto error = r.transcript.first("error");
        EXPECT_NE(Str(error, "text").find(*c.arg ? c.arg : "No picture"), std::string::npos)
            << r.transcriptText;
    }
    EXPECT_EQ(Int(r.transcript.first("exit"), "code"), r.exitCode);
}

TEST(PbrushProgram, ScriptDriverDecodesAndEnds) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempIssue issue;
        ExpectOutcome(c, PbrushIn(issue, c).run());
    }
}

// Starts pbrush with a window on the dummy video driver; once the picture is
// drawn (its event is written) the session ends with SIGTERM, as when the
// desktop logs out, and pbrush closes its window and ends.
RunResult RunWindowed(const TempIssue& issue, const FileCase& c) {
    std::string transcriptPath = issue.file("transcript.jsonl");
    std::string runtime = issue.file("runtime");
    ::mkdir(runtime.c_str(), 0700);
    ProgramSpec spec;
    spec.argv = {std::string(GLIMMORA_BIN_DIR) + "/pbrush", c.arg};
    spec.cwd = issue.path();
    spec.env = {{"SDL_VIDEODRIVER", "dummy"},
                {"GLIMMORA_DRIVER", "qt"},
                {"GLIMMORA_TRANSCRIPT", transcriptPath},
                {"GLIMMORA_PROFILE", issue.file("win.ini")},
                {"XDG_RUNTIME_DIR", runtime}};
    spec.timeoutSeconds = 20;
    spec.captureOutput = false;
    bool signalled = false;
    spec.whileRunning = [&](pid_t pid) {
        if (!signalled &&
            ReadFile(transcriptPath).find("\"ev\":\"picture\"") != std::string::npos) {
            ::kill(pid, SIGTERM);
            signalled = true;
        }
    };
    return ReadTranscript(transcriptPath, RunProgram(spec).exitCode);
}

TEST(PbrushProgram, DummyVideoDriverDrawsOrFailsWithoutHanging) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempIssue issue;
        if (c.stored) issue.write(c.stored, c.bytes());
        ExpectOutcome(c, RunWindowed(issue, c));
    }
}

}  // namespace
