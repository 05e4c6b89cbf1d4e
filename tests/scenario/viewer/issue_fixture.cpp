/*
 * Builds a small issue on disk, runs the reader on it with a script, and picks the recorded events
 * apart for the tests. RunSmallIssue does the first two steps in one call. A test that changes a
 * file calls WriteSmallIssue itself, writes over the file, and then calls RunViewer. The remaining
 * helpers work on the finished run's record, so they no longer need the issue folder.
 */
#include "issue_fixture.h"

#include <QJsonArray>
#include <sstream>

// The order of the categories and articles is part of the contract: tests press 201 to 206 for the
// six categories and pick list items by index. New entries belong at the end, or those numbers
// shift.
void WriteSmallIssue(const TempIssue& issue) {
    issue.writeRequiredFiles();
    // An article takes four lines: "*", its title and two file names, with "NUL" as the second
    // when it has one part. MISSING.TXT is named here but not written below, because a test needs
    // a category whose file is absent.
    issue.writeLines("GLIMMORA.CFG", {"Test Issue 1",
                                      "",
                                      "_01Solutions",
                                      "$NOINTRO",
                                      "SOL.TXT",
                                      "",
                                      "*",
                                      "Two parts",
                                      "A1.TXT",
                                      "A2.TXT",
                                      "*",
                                      "Same",
                                      "S1.TXT",
                                      "NUL",
                                      "*",
                                      "Same",
                                      "S2.TXT",
                                      "NUL",
                                      "",
                                      "_02Articles",
                                      "$INTRO",
                                      "INTRO2.TXT",
                                      "",
                                      "*",
                                      "Article",
                                      "ART.TXT",
                                      "NUL",
                                      "",
                                      "_03Ads",
                                      "$SHOWONLY",
                                      "ADS.TXT",
                                      "",
                                      "",
                                      "_04Gone",
                                      "$SHOWONLY",
                                      "MISSING.TXT",
                                      "",
                                      "",
                                      "_05Pics",
                                      "$PCX",
                                      "PICS.TXT",
                                      "",
                                      "*",
                                      "Picture",
                                      "PIC.PCX",
                                      "NUL",
                                      "*",
                                      "Split picture",
                                      "PIC1.PCX",
                                      "PIC2.PCX",
                                      "",
                                      "_06Plain",
                                      "whatever",
                                      "NONE.TXT",
                                      "",
                                      "$$END$$"});
    issue.writeLines("A1.TXT", {"part one"});
    issue.writeLines("A2.TXT", {"part two"});
    issue.writeLines("S1.TXT", {"first same"});
    issue.writeLines("S2.TXT", {"second same"});
    issue.writeLines("ART.TXT", {"~~An article", "`with marks"});
    issue.writeLines("ADS.TXT", {"For sale"});
    // Two lines more than the ten that the intro page shows.
    issue.writeLines("INTRO2.TXT",
                     {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11", "l12"});
    for (auto pcx : {"PIC.PCX", "PIC1.PCX", "PIC2.PCX"}) issue.write(pcx, "pcx");
}

// The issue's folder becomes the working directory, which is how the reader finds the catalogue
// and texts.
RunResult RunViewer(const TempIssue& issue, const std::string& script,
                    std::vector<std::string> args, std::map<std::string, std::string> env) {
    Scenario s;
    s.cwd = issue.path();
    s.script = script;
    s.args = std::move(args);
    s.env = std::move(env);
    return s.run();
}

RunResult RunSmallIssue(const std::string& script) {
    TempIssue issue;
    WriteSmallIssue(issue);
    return RunViewer(issue, script);
}

// Makes one forward pass over the trail, comparing whole lines, so an expected line must match
// exactly and not just by its start.
void ExpectInOrder(const std::vector<std::string>& trail,
                   const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& want : expected) {
        while (at < trail.size() && trail[at] != want) ++at;
        // Stops at the first line not found: the cursor is at the end by now, so the later ones
        // would fail too. The failure is not fatal, and the calling test goes on.
        if (at == trail.size()) {
            std::ostringstream all;
            for (auto& t : trail) all << "  " << t << "\n";
            ADD_FAILURE() << "missing, or out of order: \"" << want << "\"\ntrail:\n" << all.str();
            return;
        }
        // Steps past the match, so that naming a line twice demands two such events.
        ++at;
    }
}

// Gives an empty vector when no such dialog opened, so callers check the size before they index.
std::vector<QJsonObject> Dialogs(const RunResult& r, const std::string& tmpl) {
    std::vector<QJsonObject> out;
    for (auto& d : r.transcript.all("dialog"))
        if (Str(d, "template") == tmpl) out.push_back(d);
    return out;
}

// Returns the first control with the id, or an empty object when there is none.
QJsonObject ControlOf(const QJsonObject& dialog, int id) {
    for (auto v : dialog.value("controls").toArray())
        if (v.toObject().value("id").toInt() == id) return v.toObject();
    return {};
}
