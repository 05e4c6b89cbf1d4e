// One table of hostile cases, run through the real programs: each row builds a
// small fixture (an issue folder with special files, a profile, limits), runs
// one program under the script driver and says what must come of it. Each
// file of this folder adds its own rows to the table with
//   INSTANTIATE_TEST_SUITE_P(Area, HostileIssue, testing::ValuesIn(rows), CaseName);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

// The fixture of one row: an issue folder and a work folder beside it, and
// the run to make. By default the run is glimview in the issue, under the
// script driver, with programs recorded instead of started, standard error
// captured and a time limit that turns a hang into a failure.
class HostileWorld {
  public:
    HostileWorld();

    // A path in the issue folder, and one in the work folder.
    std::string issueFile(const std::string& name) const { return issue + "/" + name; }
    std::string workFile(const std::string& name) const { return work + "/" + name; }

    // The six files every issue holds and a catalogue of one category with one
    // article, ART.TXT ("An article").
    void writeSmallIssue() const;
    // The profile (win.ini) of the run.
    void writeProfile(const std::string& text) const;
    // A FIFO and a symbolic link (in a folder that exists), a folder (with
    // its parents).
    void makeFifo(const std::string& path) const;
    void makeLink(const std::string& path, const std::string& target) const;
    void makeFolder(const std::string& path) const;

    TempIssue issueFolder;
    TempIssue workFolder;
    std::string issue;  // the current folder of the run
    std::string work;   // transcript, profile, runtime folder, outputs
    Scenario run;
};

struct HostileCase {
    std::string name;  // the test's name: letters, digits and '_'
    std::function<void(HostileWorld&)> arrange;
    int exitCode = 0;
    // Lines of the transcript's trail (scenario.h) that must come in this
    // order, each matched by its beginning (others may stand between).
    std::vector<std::string> trail;
    // Further checks on the run and the files it left; may be empty.
    std::function<void(const HostileWorld&, const RunResult&)> check;
};

class HostileIssue : public testing::TestWithParam<HostileCase> {};

std::string CaseName(const testing::TestParamInfo<HostileCase>& info);
void PrintTo(const HostileCase& c, std::ostream* out);

// The script lines that print the welcome text: "&Print", then Yes.
inline constexpr const char* kPrintWelcome = "press 103\nanswer yes\n";

// The number of lines of a text.
int LineCount(const std::string& text);
