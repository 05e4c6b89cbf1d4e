// The issue checker: reads the issue of the current folder as the reader
// would and lists every problem a maker of an issue would want to know of,
// each with its place and what the reader will do with it.
#pragma once

#include <string>
#include <vector>

namespace launcher {

struct Problem {
    std::string file;  // the file as the issue holds it ("GLIMMORA.CFG")
    int line = 0;      // from 1; 0 for the file as a whole
    std::string what;  // "what, and what the reader will do", UTF-8
};

// "FILE:LINE: what".
std::string FormatProblem(const Problem& problem);

// The text files the reader reads as lines, that exist (the catalogue
// first), in the order the check met them.
std::vector<std::string> IssueTextFiles();

// Every problem of the issue in the current folder, which holds a catalogue.
std::vector<Problem> CheckIssue();

}  // namespace launcher
