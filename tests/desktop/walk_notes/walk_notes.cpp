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
        if (o.contains("error"))
            ADD_FAILURE() << "the walk stopped at " << step << ": " << Str(o, "error");
        else
            seen[step] = o;
    }
    return seen;
}
