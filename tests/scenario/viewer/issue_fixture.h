// A small issue with a category of every kind, for whole-program runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

// Categories: 1 NoIntro (a two-part article, two articles titled "Same"),
// 2 Intro (intro of twelve lines), 3 ShowOnly, 4 ShowOnly with a missing file,
// 5 Pcx (one picture, one of two parts), 6 None; 7 to 12 are not defined.
void WriteSmallIssue(const TempIssue& issue);

// Runs glimview in the issue with the script and returns what it did.
RunResult RunViewer(const TempIssue& issue, const std::string& script,
                    std::vector<std::string> args = {},
                    std::map<std::string, std::string> env = {});

// Runs glimview with the script in a new copy of the small issue.
RunResult RunSmallIssue(const std::string& script);

// The expected lines stand in the trail in this order (others may come between).
void ExpectInOrder(const std::vector<std::string>& trail, const std::vector<std::string>& expected);

// The dialog events of a template, in order.
std::vector<QJsonObject> Dialogs(const RunResult& r, const std::string& tmpl);
// A control of a dialog event by id.
QJsonObject ControlOf(const QJsonObject& dialog, int id);
