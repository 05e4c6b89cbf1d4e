// The notes a desktop walk writes (one JSON object a line, each with its
// "step"), as the tests that ran the walk read them back.
#pragma once

#include <QJsonObject>
#include <map>
#include <string>

// The note of each step by its name. A note that says the walk stopped at a
// step ("error") is reported as a test failure instead.
std::map<std::string, QJsonObject> ReadWalkNotes(const std::string& path);
