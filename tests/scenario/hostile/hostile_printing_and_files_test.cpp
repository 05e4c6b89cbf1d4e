// Hostile cases of printing and of special files: prints that fail on the
// way to the paper or the PDF, files named by a user or an issue that are no
// regular files, a machine without a display, pictures with useless colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hostile_case.h"

namespace fs = std::filesystem;

namespace {

// A file-size limit below the size of the PDF of the welcome text (the
// control row checks that it is), far above the transcript of the run.
constexpr rlim_t kFileSizeLimit = 8 * 1024;

// A short welcome text of many different letters: each is a glyph of the
// font embedded in the PDF, which makes the PDF larger than the limit.
std::string ManyLetters() {
    std::string letters, text;
    for (int c = 33; c < 127; ++c) letters += static_cast<char>(c);
    for (int c = 0xC0; c < 0x100; ++c) letters += static_cast<char>(c);
    for (std::size_t at = 0; at < letters.size(); at += 40) text += letters.substr(at, 40) + "\r\n";
    return text;
}

// Whether a file holds exactly the text (without printing a binary file).
testing::AssertionResult Holds(const std::string& path, const std::string& text) {
    std::string got = ReadFile(path);
    if (got == text) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << path << " holds " << got.size() << " bytes beginning \"" << got.substr(0, 24) << "\"";
}
const std::string kEarlierPdf = "%PDF-1.4 an earlier print\n";

// Writes of files beyond the limit fail (with EFBIG) instead of ending the
// program, as on a disk that is full.
void LimitFileSize() {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kFileSizeLimit, kFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The number of lines of standard error that hold the text.
int LinesWith(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The welcome text printed through the PDF printer of the profile's port;
// more arranges the output and the run.
HostileCase PrintCase(std::string name, std::string port, std::function<void(HostileWorld&)> more,
                      int exitCode,
                      std::function<void(const HostileWorld&, const RunResult&)> check) {
    std::vector<std::string> trail{"dialog WELCOMEANDLAST",
                                   "messagebox Glimmora: Output to printer?", "answer IDYES"};
    if (exitCode == 232) {
        trail.push_back("messagebox : Runtime error 232 at ");
        trail.push_back("exit 232");
    }
    return HostileCase{
        std::move(name),
        [port, more](HostileWorld& w) {
            w.writeSmallIssue();
            std::ofstream(w.issueFile("INTRO.TXT"), std::ios::binary) << ManyLetters();
            std::string p = port;
            for (auto at = p.find("{work}"); at != std::string::npos; at = p.find("{work}"))
                p.replace(at, 6, w.work);
            w.writeProfile("[windows]\ndevice=Out,PDF," + p + "\n");
            w.run.script = std::string(kPrintWelcome) + "answer ok\n";
            if (more) more(w);
        },
        exitCode, trail,
        [exitCode, check](const HostileWorld& w, const RunResult& r) {
            // A failed print also says on standard error, in the run-time
            // error's one line, which printer failed and the device's reason.
            if (exitCode == 232) {
                EXPECT_EQ(LinesWith(r.err, "Runtime error 232 at "), 1) << r.err;
                EXPECT_EQ(LinesWith(r.err, ". Printing on the printer Out,PDF,"), 1) << r.err;
                EXPECT_EQ(LinesWith(r.err, " failed: "), 1) << r.err;
            }
            if (check) check(w, r);
        }};
}

std::vector<HostileCase> PrintFailureRows() {
    auto earlierPdfIn = [](const std::string& folder) {
        return [folder](HostileWorld& w) {
            w.makeFolder(w.workFile(folder));
            std::ofstream(w.workFile(folder + "/Glimmora earlier.pdf")) << kEarlierPdf;
        };
    };
    auto onlyTheEarlierPdfIn = [](const std::string& folder) {
        return [folder](const HostileWorld& w, const RunResult&) {
            EXPECT_EQ(FolderEntries(w.workFile(folder)),
                      std::vector<std::string>{"Glimmora earlier.pdf"});
            EXPECT_TRUE(Holds(w.workFile(folder + "/Glimmora earlier.pdf"), kEarlierPdf));
        };
    };
    return {
        // The same print without a limit is written whole, and is larger
        // than the limit that cuts the others short.
        PrintCase("PdfWrittenWholeWithoutALimit", "PDF:{work}/docs/", earlierPdfIn("docs"), 124,
                  [](const HostileWorld& w, const RunResult&) {
                      auto names = FolderEntries(w.workFile("docs"));
                      ASSERT_EQ(names.size(), 2u);
                      EXPECT_TRUE(Holds(w.workFile("docs/Glimmora earlier.pdf"), kEarlierPdf));
                      std::string pdf = ReadFile(w.workFile("docs/" + names[0]));
                      EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
                      EXPECT_GT(pdf.size(), kFileSizeLimit);
                      EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
                  }),
        PrintCase(
            "PdfNewFileCutShortIsRemoved", "PDF:{work}/docs/",
            [earlierPdfIn](HostileWorld& w) {
                earlierPdfIn("docs")(w);
                w.run.beforeExec = LimitFileSize;
            },
            232, onlyTheEarlierPdfIn("docs")),
        PrintCase(
            "PdfNamedFileCutShortLeavesTheEarlierOne", "PDF:{work}/docs/out.pdf",
            [](HostileWorld& w) {
                w.makeFolder(w.workFile("docs"));
                std::ofstream(w.workFile("docs/out.pdf")) << kEarlierPdf;
                w.run.beforeExec = LimitFileSize;
            },
            232,
            [](const HostileWorld& w, const RunResult&) {
                EXPECT_EQ(FolderEntries(w.workFile("docs")), std::vector<std::string>{"out.pdf"});
                EXPECT_TRUE(Holds(w.workFile("docs/out.pdf"), kEarlierPdf));
            }),
        PrintCase("PdfOntoDevFull", "PDF:/dev/full", {}, 232, {}),
        PrintCase("PdfIntoAMissingFolder", "PDF:{work}/missing/deeper/out.pdf", {}, 232,
                  [](const HostileWorld& w, const RunResult&) {
                      EXPECT_FALSE(fs::exists(w.workFile("missing")));
                  }),
        PrintCase(
            "PdfOntoAFifo", "PDF:{work}/out.pdf",
            [](HostileWorld& w) { w.makeFifo(w.workFile("out.pdf")); }, 232,
            [](const HostileWorld& w, const RunResult&) {
                EXPECT_TRUE(fs::is_fifo(w.workFile("out.pdf")));
            }),
        // A link to an earlier PDF: the print replaces the file it points to.
        PrintCase(
            "PdfOntoALinkToAnEarlierPdf", "PDF:{work}/link.pdf",
            [](HostileWorld& w) {
                w.makeFolder(w.workFile("docs"));
                std::ofstream(w.workFile("docs/earlier.pdf")) << kEarlierPdf;
                w.makeLink(w.workFile("link.pdf"), w.workFile("docs/earlier.pdf"));
                w.run.script = kPrintWelcome;
            },
            125,
            [](const HostileWorld& w, const RunResult&) {
                EXPECT_TRUE(fs::is_symlink(w.workFile("link.pdf")));
                EXPECT_EQ(FolderEntries(w.workFile("docs")),
                          std::vector<std::string>{"earlier.pdf"});
                std::string pdf = ReadFile(w.workFile("docs/earlier.pdf"));
                EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
                EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
            }),
        PrintCase("PdfOntoALinkToDevNull", "{work}/null.pdf",
                  [](HostileWorld& w) { w.makeLink(w.workFile("null.pdf"), "/dev/null"); }, 232,
                  {}),
    };
}

INSTANTIATE_TEST_SUITE_P(PrintFailures, HostileIssue, testing::ValuesIn(PrintFailureRows()),
                         CaseName);

// What the recording printer (the script driver's default: pages 3000 high,
// lines 50) was given, in order: "NEWFRAME" or "y text" for each TextOut.
std::vector<std::string> PrintedLines(const RunResult& r) {
    std::vector<std::string> out;
    for (auto& e : r.transcript.all("print")) {
        std::string op = Str(e, "op");
        if (op == "NEWFRAME") out.push_back(op);
        if (op == "TextOut") out.push_back(std::to_string(Int(e, "y")) + " " + Str(e, "text"));
    }
    return out;
}

// The welcome text printed on the recording printer: its lines, as CR LF
// lines of the file; then what the last printed lines must be.
HostileCase PageCase(std::string name, std::vector<std::string> lines,
                     std::vector<std::string> lastPrinted) {
    return HostileCase{std::move(name),
                       [lines](HostileWorld& w) {
                           w.writeSmallIssue();
                           std::string text;
                           for (auto& l : lines) text += l + "\r\n";
                           std::ofstream(w.issueFile("INTRO.TXT"), std::ios::binary) << text;
                           w.run.script = kPrintWelcome;
                       },
                       125,
                       {"dialog WELCOMEANDLAST", "answer IDYES", "script-end"},
                       [lastPrinted](const HostileWorld&, const RunResult& r) {
                           auto printed = PrintedLines(r);
                           for (auto& p : printed) {
                               if (p == "NEWFRAME") continue;
                               EXPECT_LE(std::stoi(p) + 50, 3000) << p << " is below the page";
                           }
                           ASSERT_GE(printed.size(), lastPrinted.size());
                           std::vector<std::string> tail(
                               printed.end() - static_cast<long>(lastPrinted.size()),
                               printed.end());
                           EXPECT_EQ(tail, lastPrinted);
                       }};
}

std::vector<std::string> Lines(int count, const std::string& prefix) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(prefix.empty() ? "" : prefix + std::to_string(i));
    return lines;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<HostileCase> PageFootRows() {
    return {
        // 58 lines of text end at 2900; two empty lines take the pen to 3000,
        // where a word would be drawn wholly below the page.
        PageCase("WordAfterEmptyLinesAtThePageFoot",
                 Joined({Lines(58, "line "), Lines(2, ""), {"word"}}),
                 {"2850 line 58", "NEWFRAME", "0 word", "NEWFRAME"}),
        PageCase("LineAfterFiftyNineEmptyLines", Joined({{"A"}, Lines(59, ""), {"B"}}),
                 {"0 A", "NEWFRAME", "0 B", "NEWFRAME"}),
        // One empty line fewer: the line still fits at the foot and stays.
        PageCase("LineThatStillFitsAtThePageFoot", Joined({{"A"}, Lines(58, ""), {"B"}}),
                 {"0 A", "2950 B", "NEWFRAME", "NEWFRAME"}),
    };
}

INSTANTIATE_TEST_SUITE_P(PageFoot, HostileIssue, testing::ValuesIn(PageFootRows()), CaseName);

// pbrush run on a file of the issue.
HostileCase PictureCase(std::string name, std::function<void(HostileWorld&)> makeFile,
                        std::string why) {
    return HostileCase{std::move(name),
                       [makeFile](HostileWorld& w) {
                           makeFile(w);
                           w.run.program = "pbrush";
                           w.run.args = {"PIC.PCX"};
                       },
                       1,
                       {"start", "error The picture PIC.PCX cannot be shown: " + why, "exit 1"},
                       {}};
}

// winmod run on a track of the issue.
HostileCase TrackCase(std::string name, std::function<void(HostileWorld&)> makeFile,
                      std::string kind) {
    return HostileCase{
        std::move(name),
        [makeFile](HostileWorld& w) {
            makeFile(w);
            w.run.program = "winmod";
            w.run.args = {"1.MOD"};
        },
        1,
        {"start", "error the music file \"1.MOD\" is not a file (it is " + kind, "exit 1"},
        {}};
}

// glimview with a profile that cannot be used: it is ignored with one
// warning, and the reader prints on the script driver's recording printer.
HostileCase ProfileCase(std::string name, std::function<std::string(HostileWorld&)> profile,
                        std::string warning) {
    return HostileCase{
        std::move(name),
        [profile](HostileWorld& w) {
            w.writeSmallIssue();
            w.run.env["GLIMMORA_PROFILE"] = profile(w);
            w.run.script = kPrintWelcome;
        },
        125,
        {"exec TUNECTL 1.MOD", "dialog WELCOMEANDLAST", "answer IDYES", "print", "script-end"},
        [warning](const HostileWorld&, const RunResult& r) {
            EXPECT_EQ(LinesWith(r.err, "the profile"), 1) << r.err;
            EXPECT_EQ(LinesWith(r.err, warning), 1) << r.err;
            EXPECT_NE(r.transcriptText.find(R"("driver":"RECORD")"), std::string::npos);
        }};
}

// A profile whose [windows] device (a PDF onto /dev/full) stands behind
// padding lines.
std::string PaddedProfile(std::size_t padding) {
    std::string text;
    while (text.size() < padding) text += "; a comment line that pads the profile out\n";
    return text + "[windows]\ndevice=Out,PDF,PDF:/dev/full\n";
}

// glimview with a script file that is not a regular file of a sensible size.
HostileCase ScriptCase(std::string name, std::function<std::string(HostileWorld&)> script,
                       std::string why) {
    return HostileCase{std::move(name),
                       [script](HostileWorld& w) {
                           w.writeSmallIssue();
                           w.run.env["GLIMMORA_SCRIPT"] = script(w);
                       },
                       124,
                       {"start", "error cannot read the script file ", "exit 124"},
                       [why](const HostileWorld&, const RunResult& r) {
                           EXPECT_EQ(LinesWith(r.err, why), 1) << r.err;
                       }};
}

std::vector<HostileCase> SpecialFileRows() {
    return {
        TrackCase(
            "TrackIsAFifo", [](HostileWorld& w) { w.makeFifo(w.issueFile("1.MOD")); }, "a FIFO"),
        TrackCase(
            "TrackLinksToDevZero",
            [](HostileWorld& w) { w.makeLink(w.issueFile("1.MOD"), "/dev/zero"); }, "a device"),
        TrackCase(
            "TrackIsAFolder", [](HostileWorld& w) { w.makeFolder(w.issueFile("1.MOD")); },
            "a folder"),
        ProfileCase(
            "ProfileIsDevZero", [](HostileWorld&) { return std::string("/dev/zero"); },
            "/dev/zero is a device, not a regular file; it is ignored."),
        ProfileCase(
            "ProfileIsAFifo",
            [](HostileWorld& w) {
                w.makeFifo(w.workFile("fifo.ini"));
                return w.workFile("fifo.ini");
            },
            "fifo.ini is a FIFO, not a regular file; it is ignored."),
        ProfileCase(
            "ProfileIsAFolder",
            [](HostileWorld& w) {
                w.makeFolder(w.workFile("folder.ini"));
                return w.workFile("folder.ini");
            },
            "folder.ini is a folder, not a regular file; it is ignored."),
        // Only the first MiB is read: the printer named behind it is not seen.
        ProfileCase(
            "ProfileOverOneMiB",
            [](HostileWorld& w) {
                std::ofstream(w.workFile("big.ini"), std::ios::binary) << PaddedProfile(1u << 20);
                return w.workFile("big.ini");
            },
            "big.ini is larger than 1 MiB; only its first 1 MiB is read."),
        // The same printer within the first MiB is used (and fails on /dev/full).
        HostileCase{"ProfileJustUnderOneMiB",
                    [](HostileWorld& w) {
                        w.writeSmallIssue();
                        w.writeProfile(PaddedProfile((1u << 20) - 1024));
                        w.run.script = std::string(kPrintWelcome) + "answer ok\n";
                    },
                    232,
                    {"answer IDYES", "messagebox : Runtime error 232 at ", "exit 232"},
                    [](const HostileWorld&, const RunResult& r) {
                        EXPECT_EQ(LinesWith(r.err, "the profile"), 0) << r.err;
                    }},
        ScriptCase(
            "ScriptIsDevZero", [](HostileWorld&) { return std::string("/dev/zero"); },
            "cannot read the script file /dev/zero: it is a device, not a regular file"),
        ScriptCase(
            "ScriptIsAFifo",
            [](HostileWorld& w) {
                w.makeFifo(w.workFile("script.fifo"));
                return w.workFile("script.fifo");
            },
            "script.fifo: it is a FIFO, not a regular file"),
        ScriptCase(
            "ScriptOverOneMiB",
            [](HostileWorld& w) {
                std::ofstream(w.workFile("big.txt")) << std::string((1u << 20) + 1, '#');
                return w.workFile("big.txt");
            },
            "big.txt: it is larger than 1 MiB"),
        // The launcher reads no file: it tests the catalogue's type only.
        HostileCase{"LauncherOnACatalogueThatIsAFifo",
                    [](HostileWorld& w) {
                        w.issueFolder.writeRequiredFiles();
                        w.makeFifo(w.issueFile("GLIMMORA.CFG"));
                        w.run.program = "glimmora";
                        w.run.script = "answer ok\n";
                        w.run.args = {w.issue};
                    },
                    2,
                    {"error The folder ", "messagebox Glimmora reader: The folder "},
                    [](const HostileWorld&, const RunResult& r) {
                        EXPECT_EQ(LinesWith(r.err, "holds no Glimmora issue"), 1) << r.err;
                    }},
        HostileCase{"LauncherGivenAFifo",
                    [](HostileWorld& w) {
                        w.makeFifo(w.workFile("issue.fifo"));
                        w.run.program = "glimmora";
                        w.run.script = "answer ok\n";
                        w.run.args = {w.workFile("issue.fifo")};
                    },
                    2,
                    {"error The folder ", "messagebox Glimmora reader: The folder "},
                    [](const HostileWorld&, const RunResult& r) {
                        EXPECT_EQ(LinesWith(r.err, "holds no Glimmora issue"), 1) << r.err;
                    }},
        // A transcript that nobody reads is refused; the reader runs on.
        HostileCase{"TranscriptIsAFifoNobodyReads",
                    [](HostileWorld& w) {
                        w.writeSmallIssue();
                        w.makeFifo(w.workFile("transcript.fifo"));
                        w.run.env["GLIMMORA_TRANSCRIPT"] = w.workFile("transcript.fifo");
                        w.run.script = "key enter\n";
                    },
                    125,
                    {},
                    [](const HostileWorld&, const RunResult& r) {
                        EXPECT_EQ(LinesWith(r.err, "cannot open the transcript"), 1) << r.err;
                    }},
        PictureCase(
            "PictureIsAFifo", [](HostileWorld& w) { w.makeFifo(w.issueFile("PIC.PCX")); },
            "it is not a regular file"),
        PictureCase(
            "PictureIsAFolder", [](HostileWorld& w) { w.makeFolder(w.issueFile("PIC.PCX")); },
            "it is a folder"),
        PictureCase(
            "PictureLinksToDevZero",
            [](HostileWorld& w) { w.makeLink(w.issueFile("PIC.PCX"), "/dev/zero"); },
            "it is not a regular file"),
    };
}

INSTANTIATE_TEST_SUITE_P(SpecialFiles, HostileIssue, testing::ValuesIn(SpecialFileRows()),
                         CaseName);

// A desktop program started where no display can be opened: one line on
// standard error, exit code 1, and nothing else done (no file tested, no music
// started: the issue folder is empty, and no other event is written; the
// launcher writes no "start").
HostileCase NoDisplayCase(std::string name, std::string program,
                          std::map<std::string, std::string> env, std::string tried) {
    std::vector<std::string> trail{"error cannot open a display: " + tried, "exit 1"};
    if (program != "glimmora") trail.insert(trail.begin(), "start");
    const std::size_t events = trail.size();
    return HostileCase{std::move(name),
                       [program, env](HostileWorld& w) {
                           w.run.program = program;
                           if (program == "pbrush") w.run.args = {"PIC.PCX"};
                           w.run.env = {{"GLIMMORA_DRIVER", "qt"}, {"GLIMMORA_EXEC", "run"},
                                        {"DISPLAY", ""},           {"WAYLAND_DISPLAY", ""},
                                        {"XDG_SESSION_TYPE", ""},  {"QT_QPA_PLATFORM", ""},
                                        {"SDL_VIDEODRIVER", ""}};
                           for (auto& [k, v] : env) w.run.env[k] = v;
                       },
                       1, trail,
                       [events](const HostileWorld&, const RunResult& r) {
                           EXPECT_EQ(r.transcript.events.size(), events) << r.transcriptText;
                           EXPECT_EQ(LineCount(r.err), 1) << r.err;
                           EXPECT_EQ(LinesWith(r.err, "GLIMMORA_DRIVER=script"), 1);
                       }};
}

std::vector<HostileCase> NoDisplayRows() {
    return {
        NoDisplayCase("ViewerWithoutDisplayVariables", "glimview", {},
                      "neither DISPLAY nor WAYLAND_DISPLAY is set"),
        NoDisplayCase("ViewerWithAnXDisplayOfNoServer", "glimview", {{"DISPLAY", ":9173"}},
                      "DISPLAY=\":9173\" names no X server that answers"),
        NoDisplayCase("ViewerWithAWaylandDisplayOfNoCompositor", "glimview",
                      {{"WAYLAND_DISPLAY", "glimmora-no-compositor"}},
                      "WAYLAND_DISPLAY=\"glimmora-no-compositor\" names no Wayland compositor"),
        NoDisplayCase("ViewerOnXChosenWithoutDisplay", "glimview", {{"QT_QPA_PLATFORM", "xcb"}},
                      "DISPLAY is not set (QT_QPA_PLATFORM=xcb)"),
        NoDisplayCase("LauncherWithAnXDisplayOfNoServer", "glimmora", {{"DISPLAY", ":9173"}},
                      "DISPLAY=\":9173\" names no X server that answers"),
        NoDisplayCase("LauncherOnXChosenWithoutDisplay", "glimmora", {{"QT_QPA_PLATFORM", "xcb"}},
                      "DISPLAY is not set (QT_QPA_PLATFORM=xcb)"),
        NoDisplayCase("PictureProgramWithoutDisplayVariables", "pbrush", {},
                      "neither DISPLAY nor WAYLAND_DISPLAY is set"),
        NoDisplayCase("PictureProgramWithAnXDisplayOfNoServer", "pbrush", {{"DISPLAY", ":9173"}},
                      "none answers at DISPLAY=\":9173\""),
    };
}

INSTANTIATE_TEST_SUITE_P(NoDisplay, HostileIssue, testing::ValuesIn(NoDisplayRows()), CaseName);

}  // namespace
