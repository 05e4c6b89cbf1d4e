// Start-up and shutdown of the reader, through the script driver.
#include <QJsonArray>
#include <QRegularExpression>
#include <filesystem>

#include "issue_fixture.h"

namespace {

// Each line serves one dialog in turn, so a run given this script is expected to show three.
const std::string kWalkThrough = "key enter\nclose\nkey enter\n";  // welcome, MAIN, farewell

TEST(Startup, NormalRunFromWelcomeToExit) {
    RunResult r = RunSmallIssue(kWalkThrough);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText;
    // The trail is compared whole, so an added, lost or reordered event fails the test. Ctl3d is
    // registered before TUNECTL starts, and unregistered after the last dialog but before TUNECTL
    // is told to close.
    EXPECT_EQ(r.transcript.trail(), (std::vector<std::string>{
                                        "start",
                                        "ctl3d Ctl3dRegister",
                                        "ctl3d Ctl3dAutoSubclass",
                                        "exec TUNECTL 1.MOD",
                                        "dialog WELCOMEANDLAST",
                                        "enddialog WELCOMEANDLAST 0",
                                        "dialog MAIN",
                                        "enddialog MAIN 0",
                                        "dialog WELCOMEANDLAST",
                                        "enddialog WELCOMEANDLAST 0",
                                        "ctl3d Ctl3dUnregister",
                                        "exec TUNECTL CLOSE",
                                        "exit 0",
                                    }));
    auto welcome = Dialogs(r, "WELCOMEANDLAST");
    ASSERT_EQ(welcome.size(), 2u);
    // Both ends of the run use one dialog template; the caption and the text of control 101 tell
    // them apart.
    EXPECT_EQ(Str(welcome[0], "caption"), "Welcome to this issue...");
    EXPECT_EQ(Str(welcome[1], "caption"), "Last words...");
    EXPECT_EQ(Str(ControlOf(welcome[0], 101), "text"), "Welcome.\r\n");
    EXPECT_EQ(Str(ControlOf(welcome[1], 101), "text"), "Goodbye.\r\n");
    for (auto& d : welcome) {
        // isNull holds only for a key that is present with a JSON null; a missing key gives an
        // undefined value and fails here.
        EXPECT_TRUE(d.value("owner").isNull());
        EXPECT_EQ(Int(d, "focus"), 2);
        // 270 x 167 dialog units are 405 x 271 pixels, centred on 640 x 480.
        EXPECT_EQ(Int(d, "x"), 117);
        // Centring drops the half pixel: (480 - 271) / 2 = 104.5 is expected as 104, just as (640
        // - 405) / 2 = 117.5 is 117 for x.
        EXPECT_EQ(Int(d, "y"), 104);
        EXPECT_EQ(Int(d, "w"), 405);
        EXPECT_EQ(Int(d, "h"), 271);
    }
    // The trail leaves out the show value, so it is read from the event that starts TUNECTL with
    // 1.MOD.
    auto exec = r.transcript.first("exec");
    EXPECT_EQ(Int(exec, "show"), 0);
}

// Among these cases 3.10 is the lowest version accepted. PRETEND31 overrides a lower one, but just
// as the first argument and in this exact spelling. A refusal comes before Ctl3d is registered or
// TUNECTL started, and exits with 1.
TEST(Startup, PlatformVersionTest) {
    struct Case {
        const char* name;
        const char* winver;
        std::vector<std::string> args;
        bool passes;
    } cases[] = {
        {"Windows 3.0", "3.00", {}, false},
        {"Windows 3.1", "3.10", {}, true},
        {"Windows 3.95", "3.95", {}, true},
        {"Windows 4.0", "4.00", {}, true},
        {"PRETEND31 first", "3.00", {"PRETEND31"}, true},
        {"PRETEND31 second", "3.00", {"OTHER", "PRETEND31"}, false},
        {"pretend31 in lower case", "3.00", {"pretend31"}, false},
        {"PRETEND31 with a slash", "3.00", {"/PRETEND31"}, false},
    };
    for (auto& c : cases) {
        TempIssue issue;
        WriteSmallIssue(issue);
        RunResult r = RunViewer(issue, c.passes ? kWalkThrough : "answer ok\n", c.args,
                                {{"GLIMMORA_WINVER", c.winver}});
        if (c.passes) {
            EXPECT_EQ(r.exitCode, 0) << c.name;
            // The prefix is matched at the start of a trail line, so enddialog lines are not
            // counted.
            EXPECT_EQ(r.transcript.trail("dialog").size(), 3u) << c.name;
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_EQ(r.transcript.trail(),
                      (std::vector<std::string>{
                          "start",
                          "messagebox Glimmora: Sorry, this program requires Microsoft Windows 3.1 "
                          "or later, or IBM OS/2 2.1 or later",
                          "answer IDOK", "exit 1"}))
                << c.name;
            EXPECT_TRUE(r.transcript.first("messagebox").value("owner").isNull()) << c.name;
        }
    }
}

TEST(Startup, MissingRequiredFileStopsBeforeAnyMusic) {
    // The order matters: the message must name required[i], the earliest in this list of the files
    // the loop removes.
    const char* required[] = {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD"};
    for (int i = 0; i < 6; ++i) {
        TempIssue issue;
        WriteSmallIssue(issue);
        // This one and every later one is missing: only the first is named.
        for (int j = i; j < 6; j += 2) std::filesystem::remove(issue.file(required[j]));
        RunResult r = RunViewer(issue, "answer ok\n");
        // Stopping for a missing file counts as a normal exit, unlike the version refusal with 1
        // and the runtime error with 2.
        EXPECT_EQ(r.exitCode, 0) << required[i];
        EXPECT_EQ(r.transcript.trail(),
                  (std::vector<std::string>{
                      "start", "ctl3d Ctl3dRegister", "ctl3d Ctl3dAutoSubclass",
                      std::string("messagebox ") + required[i] + ": The above file does not exist!",
                      "answer IDOK", "ctl3d Ctl3dUnregister", "exit 0"}))
            << required[i];
    }
}

TEST(Startup, MissingCatalogueIsRuntimeError2) {
    TempIssue issue;
    issue.writeRequiredFiles();
    RunResult r = RunViewer(issue, "answer ok\n");
    EXPECT_EQ(r.exitCode, 2);
    auto box = r.transcript.first("messagebox");
    EXPECT_TRUE(box.value("owner").isNull());
    // Str turns a null into an empty string, so the trail could not tell a null caption from an
    // empty one.
    EXPECT_TRUE(box.value("caption").isNull());
    // The error number must have three digits, while the address is left open: two groups of four
    // upper-case hex digits, such as 0001:00FF.
    EXPECT_TRUE(
        QString(Str(box, "text").c_str())
            .contains(QRegularExpression("^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.$")))
        << Str(box, "text");
    QStringList style;
    for (auto v : box.value("style").toArray()) style << v.toString();
    EXPECT_TRUE(style.contains("MB_ICONHAND"));
    EXPECT_TRUE(style.contains("MB_SYSTEMMODAL"));
    ExpectInOrder(r.transcript.trail(), {"exec TUNECTL 1.MOD", "answer IDOK", "exit 2"});
    // Unlike the normal run, this one ends without sending CLOSE to the TUNECTL it started.
    EXPECT_TRUE(r.transcript.trail("exec TUNECTL CLOSE").empty());
}

TEST(Startup, MissingArticleFileStopsWithTheLineAsRead) {
    TempIssue issue;
    WriteSmallIssue(issue);
    std::filesystem::remove(issue.file("S2.TXT"));
    RunResult r = RunViewer(issue, "answer ok\n");
    EXPECT_EQ(r.exitCode, 0);
    ExpectInOrder(r.transcript.trail(),
                  {"exec TUNECTL 1.MOD", "messagebox S2.TXT: The above file does not exist!",
                   "answer IDOK", "ctl3d Ctl3dUnregister", "exit 0"});
    EXPECT_TRUE(r.transcript.trail("exec TUNECTL CLOSE").empty());
    // The box comes after TUNECTL has started but before the welcome dialog would open.
    EXPECT_TRUE(r.transcript.trail("dialog").empty());
}

TEST(Startup, OutsideAnIssueFolderNamesTheFirstMissingFile) {
    TempIssue empty;
    RunResult r = RunViewer(empty, "answer ok\n");
    EXPECT_EQ(r.exitCode, 0);
    ExpectInOrder(r.transcript.trail(), {"messagebox INTRO.TXT: The above file does not exist!"});
}

}  // namespace
