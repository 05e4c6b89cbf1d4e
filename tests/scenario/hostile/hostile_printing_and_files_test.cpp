// Hostile cases of printing and of special files: prints that fail on the
// way to the paper or the PDF, files named by a user or an issue that are no
// regular files, a machine without a display, pictures with useless colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_case.h"

namespace {

// pbrush run on a file of the issue.
HostileCase PictureCase(std::string name, std::function<void(HostileWorld&)> makeFile,
                        std::string why) {
    return HostileCase{std::move(name),
                       [makeFile](HostileWorld& w) {
                           makeFile(w);
                           w.run.program = "pbrush";
                           w.run.args = {"PIC.PCX"};
                       },
                       1,
                       {"start", "error The picture PIC.PCX cannot be shown: " + why, "exit 1"},
                       {}};
}

std::vector<HostileCase> SpecialFileRows() {
    return {
        PictureCase(
            "PictureIsAFifo", [](HostileWorld& w) { w.makeFifo(w.issueFile("PIC.PCX")); },
            "it is not a regular file"),
        PictureCase(
            "PictureIsAFolder", [](HostileWorld& w) { w.makeFolder(w.issueFile("PIC.PCX")); },
            "it is a folder"),
        PictureCase(
            "PictureLinksToDevZero",
            [](HostileWorld& w) { w.makeLink(w.issueFile("PIC.PCX"), "/dev/zero"); },
            "it is not a regular file"),
    };
}

INSTANTIATE_TEST_SUITE_P(SpecialFiles, HostileIssue, testing::ValuesIn(SpecialFileRows()),
                         CaseName);

}  // namespace
