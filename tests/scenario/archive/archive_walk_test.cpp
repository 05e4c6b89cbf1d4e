// The sample issue opened from each kind of archive and disk image, made here
// by Debian's tools: the scripted walk through it (the demo's walk) shows
// exactly what the walk through the folder shows.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "debian_tools.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* name;
    const char* file;  // the archive's name in the work folder
    // Makes the archive from src (which holds GLIM12/, the sample issue).
    std::function<void(const std::string& src, const std::string& out)> make;
    const char* inner = "";  // ":INNER" to give with it
};

void Ok(int code) {
    ASSERT_EQ(code, 0);
}

// One folder deeper: COLLECT/WINTER/GLIM12.
void Deeper(const std::string& src) {
    fs::create_directories(src + "/COLLECT/WINTER");
    fs::rename(src + "/GLIM12", src + "/COLLECT/WINTER/GLIM12");
}

const Kind kKinds[] = {
    {"ZipAtTheTop", "ISSUE.ZIP",
     [](auto& src, auto& out) {
         Ok(RunTool({"zip", "-qr", out, "."}, src + "/GLIM12"));
     }},
    {"ZipInAFolderTwoDeep", "ISSUE.ZIP",
     [](auto& src, auto& out) {
         Deeper(src);
         Ok(RunTool({"zip", "-qr", out, "COLLECT"}, src));
     }},
    // 7-Zip sets the UTF-8 flag for the name that needs it.
    {"ZipWithTheUtf8Flag", "ISSUE.ZIP",
     [](auto& src, auto& out) {
         std::ofstream(src + "/GLIM12/\xC3\x84RGER.TXT") << "extra\r\n";
         Ok(RunTool({"7z", "a", "-bso0", "-tzip", "-mcu=on", out, "GLIM12"}, src));
     }},
    // zip in the C locale stores the name's bytes as they are: 0x8E, CP437's A umlaut.
    {"ZipWithACp437Name", "ISSUE.ZIP",
     [](auto& src, auto& out) {
         std::ofstream(src + "/GLIM12/\x8ERGER.TXT") << "extra\r\n";
         Ok(RunTool({"zip", "-qr", out, "GLIM12"}, src, {{"LC_ALL", "C"}}));
     }},
    {"Lha", "ISSUE12.LZH",
     [](auto& src, auto& out) {
         Ok(RunTool({"lha", "-aq", out, "GLIM12"}, src));
     }},
    {"SevenZip", "ISSUE.7Z",
     [](auto& src, auto& out) {
         Ok(RunTool({"7z", "a", "-bso0", out, "GLIM12"}, src));
     }},
    {"Tar", "ISSUE.TAR",
     [](auto& src, auto& out) {
         Ok(RunTool({"tar", "-cf", out, "GLIM12"}, src));
     }},
    {"TarGz", "issue.tar.gz",
     [](auto& src, auto& out) {
         Ok(RunTool({"tar", "-czf", out, "GLIM12"}, src));
     }},
    {"TarXz", "issue.tar.xz",
     [](auto& src, auto& out) {
         Ok(RunTool({"tar", "-cJf", out, "GLIM12"}, src));
     }},
    {"Cab", "ISSUE.CAB",
     [](auto& src, auto& out) {
         std::vector<std::string> argv{"gcab", "-c", "-z", out};
         for (const auto& e : fs::directory_iterator(src + "/GLIM12"))
             argv.push_back(e.path().filename().string());
         Ok(RunTool(argv, src + "/GLIM12"));
     }},
    {"Iso", "ISSUE.ISO",
     [](auto& src, auto& out) {
         Ok(RunTool({"xorriso", "-as", "mkisofs", "-quiet", "-o", out, src}, src));
     }},
    {"Floppy144", "DISK1.IMG", [](auto& src, auto& out) { MakeFloppyImage(out, 1440, src); }},
    {"Floppy720", "DISK1.IMA",
     [](auto& src, auto& out) { MakeFloppyImage(out, 720, src + "/GLIM12"); }},
    {"FloppyInsideAZip", "COLLECT.ZIP",
     [](auto& src, auto& out) {
         const std::string image = fs::path(out).parent_path() / "DISK1.IMG";
         MakeFloppyImage(image, 1440, src);
         Ok(RunTool({"zip", "-qj", out, image}, src));
     }},
    // Two issues: the second is named.
    {"TheSecondOfTwoIssues", "TWO.ZIP",
     [](auto& src, auto& out) {
         fs::create_directories(src + "/SPRING");
         fs::copy(src + "/GLIM12", src + "/SPRING/GLIM13", fs::copy_options::recursive);
         Ok(RunTool({"zip", "-qr", out, "GLIM12", "SPRING"}, src));
     },
     ":SPRING/GLIM13"},
};

void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

class ArchiveWalk : public ::testing::TestWithParam<Kind> {
  protected:
    RunResult walk(const std::string& what) const {
        Scenario run;
        run.program = "glimmora";
        run.args = {what};
        run.cwd = root_.path();
        run.script = ReadFile(std::string(GLIMMORA_SOURCE_DIR) + "/scripts/demo-walk.txt");
        run.env["XDG_CACHE_HOME"] = root_.file("cache");
        run.env["XDG_STATE_HOME"] = root_.file("state");
        run.env["HOME"] = root_.file("home");
        run.workDir = root_.file("work");
        fs::create_directories(run.workDir);
        fs::remove(run.transcriptPath());
        return run.run();
    }

    // The transcript's events as JSON lines without the unpack event and
    // the process ids, the issue folder's path written as <ISSUE>.
    static std::vector<std::string> Shown(const RunResult& r, const std::string& folder) {
        std::vector<std::string> lines;
        for (QJsonObject e : r.transcript.events) {
            if (Str(e, "ev") == "unpack") continue;
            e.remove("pid");
            std::string line = QJsonDocument(e).toJson(QJsonDocument::Compact).toStdString();
            for (std::size_t at; (at = line.find(folder)) != std::string::npos;)
                line.replace(at, folder.size(), "<ISSUE>");
            lines.push_back(line);
        }
        return lines;
    }

    TempIssue root_;
};

TEST_P(ArchiveWalk, ShowsWhatTheFolderShows) {
    const Kind& kind = GetParam();
    const std::string src = root_.file("src");
    CopySampleIssue(src + "/GLIM12");
    const std::string reference = root_.file("reference");
    CopySampleIssue(reference);
    const std::string archive = root_.file(kind.file);
    kind.make(src, archive);
    ASSERT_FALSE(HasFatalFailure());

    RunResult folderWalk = walk(reference);
    ASSERT_EQ(folderWalk.exitCode, 0) << folderWalk.transcriptText;
    RunResult archiveWalk = walk(archive + kind.inner);
    QJsonObject unpacked = archiveWalk.transcript.first("unpack");
    ASSERT_FALSE(unpacked.isEmpty()) << archiveWalk.transcriptText;
    EXPECT_EQ(Str(unpacked, "source"), archive);
    EXPECT_FALSE(unpacked.value("cached").toBool());
    const std::string folder = Str(unpacked, "folder");
    EXPECT_EQ(folder.rfind(root_.file("cache/glimmora/issues/"), 0), 0u) << folder;
    EXPECT_EQ(archiveWalk.exitCode, folderWalk.exitCode);
    EXPECT_EQ(Shown(archiveWalk, folder), Shown(folderWalk, reference));

    // The recent issues name the archive, not the unpacked copy; a second
    // open takes the copy unpacked before.
    std::ifstream recent(root_.file("state/glimmora/recent"));
    std::string first;
    std::getline(recent, first);
    EXPECT_EQ(first, archive + kind.inner);
    RunResult again = walk(archive + kind.inner);
    EXPECT_TRUE(again.transcript.first("unpack").value("cached").toBool()) << again.transcriptText;
    EXPECT_EQ(Shown(again, folder), Shown(folderWalk, reference));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveWalk, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
