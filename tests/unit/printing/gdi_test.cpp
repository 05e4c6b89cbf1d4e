// The device contexts: handles, extents, the abort procedure's place in the
// escapes, where the PDF printer writes, and AnsiNext.
#include "gdi/gdi.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gdi/ansi.h"
#include "gdi/default_printer.h"
#include "gdi/device.h"
#include "gdi/pdf_file.h"
#include "gdi/pdf_output.h"
#include "gdi/recording_device.h"

// Qt's font database keeps fontconfig's patterns until the process ends and
// never gives them back; the leak checker of the sanitizer build would count
// them against the tests that measure on the PDF printer in this process.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker calls this hook itself; a leak is ignored when its allocation stack passes
    // through a library whose name matches.
    return "leak:libfontconfig.so\n";
}

namespace {

// Replaces the device behind CreateDC with one that writes into a shared recording. The test and
// the device both hold the recording, so it can still be read after DeleteDC.
class GdiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recording = std::make_shared<gdi::Recording>();
        // The function captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        gdi::SetDeviceOverride([this](const gdi::PrinterName&) {
            return std::make_unique<gdi::RecordingDevice>(recording);
        });
    }
    void TearDown() override { gdi::SetDeviceOverride(nullptr); }
    std::shared_ptr<gdi::Recording> recording;
};

// After the first DeleteDC the old handle is tried with several calls while b is still open: each
// must report failure by its own convention, zero, FALSE or a value not above zero.
TEST_F(GdiTest, DeviceContextsAreDistinctNonZeroHandlesUntilDeleted) {
    HDC a = CreateDC("RECORD", "a", "NUL:", nullptr);
    HDC b = CreateDC("RECORD", "b", "NUL:", nullptr);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
    EXPECT_EQ(GetDeviceCaps(a, HORZRES), 0);
    EXPECT_FALSE(TextOut(a, 0, 0, "x", 1));
    EXPECT_LE(Escape(a, STARTDOC, 0, "", nullptr), 0);
    EXPECT_TRUE(DeleteDC(b));
}

TEST_F(GdiTest, TextExtentGivesWidthInTheLowWordAndHeightInTheHighWord) {
    recording->metrics.charWidth = 7;
    recording->metrics.textHeight = 300;
    HDC dc = CreateDC("RECORD", "x", "NUL:", nullptr);
    // The length counts, not the terminator: 4 of the 6 characters at 7 units each give 28.
    DWORD extent = GetTextExtent(dc, "abcdef", 4);
    EXPECT_EQ(LOWORD(extent), 28);
    EXPECT_EQ(HIWORD(extent), 300);
    EXPECT_EQ(recording->Calls("GetTextExtent").back().text, "abcd");
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    DeleteDC(dc);
}

// The abort procedure is a plain function without a context argument, so what it sees and what it
// answers have to be globals. Tests set all three before installing it.
std::vector<std::string> AbortCalls;
std::shared_ptr<gdi::Recording> Seen;
BOOL AbortAnswer = TRUE;
BOOL RecordAbort(HDC, int code) {
    // Notes the device call recorded last, which tells where in an escape the procedure was
    // called: "NEWFRAME/0" means during a page end, with code 0.
    AbortCalls.push_back((Seen->calls.empty() ? "" : Seen->calls.back().op) + "/" +
                         std::to_string(code));
    return AbortAnswer;
}

TEST_F(GdiTest, TheAbortProcedureIsCalledFromInsideThePageAndDocumentEnds) {
    AbortCalls.clear();
    Seen = recording;
    AbortAnswer = TRUE;
    HDC dc = CreateDC("RECORD", "x", "NUL:", nullptr);
    ASSERT_GT(Escape(dc, SETABORTPROC, 0, AbortProcData(RecordAbort), nullptr), 0);
    ASSERT_GT(Escape(dc, STARTDOC, 1, "t", nullptr), 0);
    // Starting a document must not call the procedure; the calls counted below come from the page
    // end and the document end.
    EXPECT_TRUE(AbortCalls.empty());
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    // NEWFRAME is already in the recording when the procedure runs, so the device has been given
    // the page end by then.
    EXPECT_EQ(AbortCalls, std::vector<std::string>{"NEWFRAME/0"});
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(AbortCalls.size(), 2u);
    DeleteDC(dc);
}

TEST_F(GdiTest, AnAbortProcedureAnsweringFalseCancelsTheJob) {
    AbortCalls.clear();
    Seen = recording;
    AbortAnswer = FALSE;
    HDC dc = CreateDC("RECORD", "x", "NUL:", nullptr);
    Escape(dc, SETABORTPROC, 0, AbortProcData(RecordAbort), nullptr);
    Escape(dc, STARTDOC, 1, "t", nullptr);
    // The answer FALSE turns the page end into SP_APPABORT, and the device is told to abort as its
    // last call.
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_EQ(recording->calls.back().op, "Abort");
    DeleteDC(dc);
    // The answer is a global, so it is put back for whichever test runs next.
    AbortAnswer = TRUE;
}

TEST_F(GdiTest, ARecordingDeviceFailsTheEscapeItIsToldTo) {
    // The number picks which NEWFRAME fails, counted from 1: the second does, and the third works
    // again.
    recording->FailEscape(NEWFRAME, 2);
    HDC dc = CreateDC("RECORD", "x", "NUL:", nullptr);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LE(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
}

// Does not use the GdiTest fixture, so no override is set and CreateDC finds the device by its
// driver name. An empty driver name gives the null handle.
TEST(DeviceTableTest, TheRecordingDriverHasTheFixedMetricsAndNoDriverNoDevice) {
    HDC dc = CreateDC("record", "Recorder", "NUL:", nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), gdi::kFixedPageWidth);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), gdi::kFixedPageHeight);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, gdi::kFixedCharHeight);
    EXPECT_EQ(tm.tmAveCharWidth, gdi::kFixedCharWidth);
    DeleteDC(dc);
    EXPECT_EQ(CreateDC("", "Printer", "", nullptr), 0);
}

// The break search in one measurement gives, on the PDF printer's real font,
// the same count and extent as taking characters off the end one by one and
// measuring again: for texts of every character, blanks at the end included,
// and for every width around the width of each of their beginnings.
TEST(TextFitTest, OnThePdfPrinterFitsAsTheStepByStepSearch) {
    std::string every;
    for (int c = 1; c < 256; ++c)
        if (c != 9 && c != 10 && c != 12 && c != 13) every += static_cast<char>(c);
    const std::string texts[] = {every, "caf\xe9 Glimmora issue reader  ", "   ", "W",
                                 "\x85\x96\x97 \xa0\xad-\xfc\xff"};
    // The process ID in the name keeps test programs running at the same time out of each other's
    // file.
    std::string pdf = (std::filesystem::temp_directory_path() /
                       ("glim-fit-" + std::to_string(::getpid()) + ".pdf"))
                          .string();
    HDC dc = CreateDC("PDF", "Fit", ("PDF:" + pdf).c_str(), nullptr);
    ASSERT_NE(dc, 0);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        int length = static_cast<int>(text.size());
        std::vector<DWORD> prefix;  // GetTextExtent of the first n characters
        // Starts at zero characters, so the index equals the character count and prefix[length] is
        // the whole text.
        for (int n = 0; n <= length; ++n) prefix.push_back(GetTextExtent(dc, text.data(), n));
        std::vector<int> widths = {-1, 0};
        // Tests both sides of each limit: a beginning 30 wide adds 29, 30 and 31, where it must
        // just fail to fit, fit exactly, and fit with room. The values -1 and 0 set above cover
        // widths that leave no room.
        for (DWORD e : prefix)
            for (int d : {-1, 0, 1}) widths.push_back(LOWORD(e) + d);
        for (int width : widths) {
            // This is the step-by-step search used as the reference. It stops at 0 without testing
            // that entry, so a width of -1 expects no characters rather than a failure.
            int expected = length;
            while (expected > 0 && LOWORD(prefix[expected]) > width) --expected;
            // -1 is no possible count, so a call that left the variable untouched would be
            // noticed.
            int fit = -1;
            DWORD extent = GetTextExtentFit(dc, text.data(), length, width, &fit);
            ASSERT_EQ(fit, expected) << "width " << width;
            ASSERT_EQ(extent, prefix[expected]) << "width " << width;
        }
    }
    DeleteDC(dc);
    std::filesystem::remove(pdf);
}

TEST(TextFitTest, WithoutADeviceContextNothingFits) {
    // Starts at a wrong value to show that the count is set to 0 even when the handle is null.
    int fit = -1;
    EXPECT_EQ(GetTextExtentFit(0, "abc", 3, 1000, &fit), 0u);
    EXPECT_EQ(fit, 0);
}

// An unknown queue must give the null handle under both driver names, not some other printer in
// its place.
TEST(DeviceTableTest, AQueueTheSystemDoesNotKnowGivesNoDeviceContext) {
    EXPECT_EQ(CreateDC("CUPS", "No Such Queue Here", "CUPS:", nullptr), 0);
    EXPECT_EQ(CreateDC("HPPCL", "No Such Queue Here", "LPT1:", nullptr), 0);
}

struct TargetCase {
    const char* driver;
    const char* port;
    bool isPdf;
    const char* path;  // "(docs)" for the documents folder
    // True when path is a folder in which a new file is to be named, false when path is the file
    // itself.
    bool newFile;
};

class PdfTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PdfTargetTest, NamesTheFileOrFolder) {
    // Fixes the documents folder, so the "(docs)" rows do not depend on the account that runs the
    // tests.
    setenv("XDG_DOCUMENTS_DIR", "/docs", 1);
    const TargetCase& c = GetParam();
    auto target = gdi::PdfTargetFor(c.driver, c.port);
    // Has to stop the test on a mismatch, because the lines below read the target. Rows that are
    // not PDF end after this check.
    ASSERT_EQ(target.has_value(), c.isPdf);
    if (!c.isPdf) return;
    EXPECT_EQ(target->path, std::string(c.path) == "(docs)" ? "/docs" : c.path);
    EXPECT_EQ(target->newFile, c.newFile);
}

// The rows fix the order of the rules. A port starting with PDF: in either case, or ending in
// .pdf, names the file whatever the driver is; a trailing slash makes it a folder. A PDF driver
// with no such port goes to the documents folder, and PDFX shows that the driver name has to match
// in full.
INSTANTIATE_TEST_SUITE_P(
    Ports, PdfTargetTest,
    ::testing::Values(TargetCase{"PDF", "PDF:/tmp/out.pdf", true, "/tmp/out.pdf", false},
                      TargetCase{"CUPS", "pdf:/tmp/out.pdf", true, "/tmp/out.pdf", false},
                      TargetCase{"X", "/tmp/Out.PDF", true, "/tmp/Out.PDF", false},
                      TargetCase{"X", "PDF:/tmp/prints/", true, "/tmp/prints/", true},
                      TargetCase{"X", "PDF:", true, "(docs)", true},
                      TargetCase{"pdf", "LPT1:", true, "(docs)", true},
                      TargetCase{"PDF", "", true, "(docs)", true},
                      TargetCase{"CUPS", "CUPS:", false, "", false},
                      TargetCase{"PDFX", "LPT1:", false, "", false},
                      TargetCase{"HPPCL", "LPT1:", false, "", false}));

TEST(PdfOutputTest, ANewFileNeverReplacesAnEarlierPrint) {
    auto folder =
        std::filesystem::temp_directory_path() / ("glim-pdf-" + std::to_string(::getpid())) / "sub";
    // Months count from 0 and years from 1900, so 11 is December. The time is local, and -1 lets
    // mktime work out daylight saving, so the name below reads 20.15.03 in any time zone.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 20;
    t.tm_hour = 20;
    t.tm_min = 15;
    t.tm_sec = 3;
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of its statement, so the bytes are in the file before
    // its path is handed to PlaceNewPdf.
    auto written = [&](const char* bytes) {
        std::string path = (folder / ".part").string();
        std::ofstream(path) << bytes;
        return path;
    };
    auto first = gdi::PlaceNewPdf(written("earlier print"), folder.string(), when);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (folder / "Glimmora 2026-12-20 20.15.03.pdf").string());
    // The same folder and the same second lead to the same name, which forces the numbered one.
    auto second = gdi::PlaceNewPdf(written("later print"), folder.string(), when);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (folder / "Glimmora 2026-12-20 20.15.03 (2).pdf").string());
    std::ifstream in(*first);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "earlier print");
    // The part file is gone afterwards, so placing a print leaves no second copy behind.
    EXPECT_FALSE(std::filesystem::exists(folder / ".part"));
    std::filesystem::remove_all(folder.parent_path());
}

// A print into a folder is written under a hidden name of the program's own
// and appears under its final name only when whole; the hidden files that a
// killed print left (of a process that is gone) are removed by the next
// print, nothing else is.
TEST(PdfOutputTest, APrintIntoAFolderAppearsOnlyWhenWhole) {
    auto folder =
        std::filesystem::temp_directory_path() / ("glim-pdf-part-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Makes a process ID that belongs to no running process. The wait matters: until the child is
    // collected it still exists as a zombie, and its file could pass for that of a live print.
    pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    // The ID within the name ties a hidden file to the process that wrote it, and is how a
    // leftover can be told from a print in progress.
    const std::string stale = ".glimmora-print-" + std::to_string(gone) + "-Ab12Cd";
    // Next to the stale part lie two files that have to survive: an ordinary PDF, and one that
    // shares the hidden prefix but has no process ID after it.
    for (const std::string& name :
         {stale, std::string("notes.pdf"), std::string(".glimmora-print-notes")})
        std::ofstream(folder / name) << "left";
    auto entries = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    };

    auto file = gdi::PdfFile::Open(gdi::PdfTarget{folder.string(), true}, std::time(nullptr));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->device()->write("%PDF-1.4 half"), 13);
    // Taken between the write and finish, when the print is half done.
    std::set<std::string> during = entries();
    EXPECT_FALSE(during.count(stale)) << "the stale part is still there";
    for (const std::string& name : during) {
        if (name == "notes.pdf" || name == ".glimmora-print-notes") continue;
        // Searching back from position 0 tests for a prefix. The loop accepts a hidden part of
        // this process but does not require one, so a file without a visible name passes as well.
        EXPECT_EQ(name.rfind(".glimmora-print-" + std::to_string(::getpid()) + "-", 0), 0u)
            << name << " is there before the print is whole";
    }
    ASSERT_TRUE(file->finish());
    std::set<std::string> after = entries();
    // The two files that were left alone and the finished print; the stale part and any part of
    // this process are gone.
    EXPECT_EQ(after.size(), 3u);
    EXPECT_TRUE(after.count("notes.pdf") && after.count(".glimmora-print-notes"));
    EXPECT_EQ(std::filesystem::path(file->path()).parent_path(), folder);
    EXPECT_TRUE(after.count(std::filesystem::path(file->path()).filename().string()));
    std::ifstream in(file->path());
    std::string whole;
    std::getline(in, whole);
    EXPECT_EQ(whole, "%PDF-1.4 half");
    std::filesystem::remove_all(folder);
}

// Folders cannot be created in /proc, even by root, so Open has to report the failure by returning
// nothing.
TEST(PdfOutputTest, AFolderThatCannotBeMadeGivesNoFile) {
    EXPECT_FALSE(
        gdi::PdfFile::Open(gdi::PdfTarget{"/proc/no-such-folder", true}, std::time(nullptr)));
}

TEST(DefaultPrinterTest, AnswersOnlyForTheWindowsDevice) {
    EXPECT_FALSE(gdi::DefaultPrinterValue("windows", "spooler"));
    EXPECT_FALSE(gdi::DefaultPrinterValue("devices", "device"));
    // No CUPS scheduler runs for the unit tests: the PDF printer.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    // Section and key match in any case, but both have to match: the two calls above each get one
    // of them wrong.
    auto value = gdi::DefaultPrinterValue("Windows", "DEVICE");
    ASSERT_TRUE(value);
    // The fields are printer name, driver and port. The bare PDF: port is the one that
    // PdfTargetFor sends to the documents folder.
    EXPECT_EQ(*value, "PDF,PDF,PDF:");
}

TEST(AnsiNextTest, StepsOneCharacterButNeverPastTheEnd) {
    char text[] = "a\xe9";
    char* p = text;
    p = AnsiNext(p);
    EXPECT_EQ(p, text + 1);
    p = AnsiNext(p);
    EXPECT_EQ(p, text + 2);
    // text + 2 is the terminator, where a further step stays put, so a loop over the string cannot
    // run past its end. The byte 0xE9 before it counts as one whole character.
    EXPECT_EQ(AnsiNext(p), text + 2);
}

}  // namespace
