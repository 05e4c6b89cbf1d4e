/*
 * Runs the test program as the reader on a walk and, once that run has returned, reads the notes
 * file it filled into a map keyed by step name.
 */
#include "walk_notes.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <fstream>

#include "tests/support/scenario.h"

std::map<std::string, QJsonObject> ReadWalkNotes(const std::string& path) {
    std::map<std::string, QJsonObject> seen;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        std::string step = Str(o, "step");
        // An error note never enters the map, so a lookup of that step finds nothing; of two notes
        // with the same step name the later one stays.
        if (o.contains("error"))
            ADD_FAILURE() << "the walk stopped at " << step << ": " << Str(o, "error");
        else
            seen[step] = o;
    }
    return seen;
}

WalkRun RunDesktopWalk(const std::string& program, const std::string& option,
                       const std::string& issue, const std::string& notes,
                       const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env) {
    Scenario s;
    s.program = program;
    s.args = {option, notes};
    s.args.insert(s.args.end(), args.begin(), args.end());
    s.cwd = issue;
    s.env = env;
    // Set after env is copied, so it wins over a caller's own value.
    s.env["GLIMMORA_DRIVER"] = "qt";
    s.timeoutSeconds = 120;
    WalkRun walk;
    walk.run = s.run();
    walk.notes = ReadWalkNotes(notes);
    return walk;
}
