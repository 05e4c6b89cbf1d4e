/*
 * Runs one row of the hostile table from fixture to verdict. The world's constructor sets the
 * defaults of the run, the row's arrange step then adds files and changes those defaults, and only
 * after that does the program start. The exit code, the order of the trail and the row's own check
 * are judged on the result, while the world and its folders still exist.
 */
#include "hostile_case.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int kHangSeconds = 20;

// Whether the expected lines stand in the trail in this order, each matched
// by its beginning; says which one is missing.
testing::AssertionResult InOrder(const std::vector<std::string>& trail,
                                 const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < trail.size() && trail[at].rfind(want, 0) != 0) ++at;
        if (at == trail.size()) {
            std::ostringstream all;
            for (auto& t : trail) all << "  " << t << "\n";
            return testing::AssertionFailure()
                   << "missing, or out of order: \"" << want << "\"\ntrail:\n"
                   << all.str();
        }
        // Step past the matched line, so one trail line cannot serve two expected ones: with the
        // trail "start", "exit 0", expecting "exit 0" then "start" fails.
        ++at;
    }
    return testing::AssertionSuccess();
}

}  // namespace

// The paths can be taken here because the header declares both folders before the strings, and
// members are built in that order.
HostileWorld::HostileWorld() : issue(issueFolder.path()), work(workFolder.path()) {
    run.cwd = issue;
    run.workDir = work;
    run.captureOutput = true;
    run.timeoutSeconds = kHangSeconds;
}

void HostileWorld::writeSmallIssue() const {
    issueFolder.writeRequiredFiles();
    std::ofstream(issueFile("GLIMMORA.CFG"), std::ios::binary)
        << "Hostile Issue\r\n\r\n_01Articles\r\n$NOINTRO\r\nLIST.TXT\r\n\r\n*\r\n"
           "An article\r\nART.TXT\r\nNUL\r\n\r\n$$END$$\r\n";
    std::ofstream(issueFile("ART.TXT"), std::ios::binary) << "The article.\r\n";
}

void HostileWorld::writeProfile(const std::string& text) const {
    std::ofstream(workFile("win.ini"), std::ios::binary) << text;
}

void HostileWorld::makeFifo(const std::string& path) const {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
}

void HostileWorld::makeLink(const std::string& path, const std::string& target) const {
    fs::create_symlink(target, path);
}

void HostileWorld::makeFolder(const std::string& path) const {
    fs::create_directories(path);
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& info) {
    return info.param.name;
}

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// An unended last line counts too: "a\nb" gives 2, "a\n" gives 1, an empty text 0.
int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        if (c == '\n') ++n;
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

TEST_P(HostileIssue, EndsAsItShould) {
    const HostileCase& c = GetParam();
    HostileWorld world;
    c.arrange(world);
    RunResult r = world.run.run();
    ASSERT_NE(r.exitCode, -1) << "the program hung and was killed\n" << r.transcriptText;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText << "\nstandard error:\n" << r.err;
    EXPECT_TRUE(InOrder(r.transcript.trail(), c.trail));
    // Calling an empty std::function would throw, and rows may leave this one out.
    if (c.check) c.check(world, r);
}
