// Archives and disk images made during a test by Debian's own tools (zip,
// lha, 7z, tar, gcab, xorriso, mkfs.fat and mcopy) from the sample issue.
#pragma once

#include <map>
#include <string>
#include <vector>

// Runs a tool with its arguments in cwd, with the variables added to the
// environment; its output goes to the test's standard error. Gives its exit code.
int RunTool(const std::vector<std::string>& argv, const std::string& cwd,
            const std::map<std::string, std::string>& env = {});

// Copies the sample issue of the project into folder (made).
void CopySampleIssue(const std::string& folder);

// A FAT floppy image of kilobytes (1440 or 720) holding the folder's content
// at its top.
void MakeFloppyImage(const std::string& image, int kilobytes, const std::string& folder);
