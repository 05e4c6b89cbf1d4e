// The folder chooser on the script driver: "choose PATH" keeps the path as
// written, a refused folder brings the chooser back with the reason, "close"
// cancels, and an action that does not fit the chooser ends the run.
#include "ui/folder_chooser.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "ui_test_support.h"

namespace {

using uitest::TranscriptMark;

std::vector<std::string> Strings(const QJsonObject& o, const char* key) {
    std::vector<std::string> out;
    for (const auto& v : o.value(key).toArray()) out.push_back(v.toString().toStdString());
    return out;
}

TEST(FolderChooserScript, ThePathIsTakenAsWrittenAndARefusalAsksAgain) {
    uitest::UseScript(
        "choose /tmp/Not An Issue  # a comment\n"
        "choose   /srv/Issues/Winter 12\n");
    TranscriptMark mark;
    std::vector<std::string> asked;
    ui::FolderRequest request;
    request.start = "/srv/Issues/Autumn";
    request.recent = {"/srv/Issues/Autumn", "/srv/Issues/Summer"};
    request.refusal = [&](const std::string& folder) {
        asked.push_back(folder);
        return folder == "/tmp/Not An Issue" ? std::string("No issue there.") : std::string();
    };
    auto chosen = ui::ChooseFolder(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, "/srv/Issues/Winter 12");
    EXPECT_EQ(asked, (std::vector<std::string>{"/tmp/Not An Issue", "/srv/Issues/Winter 12"}));

    auto events = mark.events("chooser");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value("start").toString().toStdString(), "/srv/Issues/Autumn");
    EXPECT_EQ(Strings(events[0], "recent"), request.recent);
    EXPECT_FALSE(events[0].contains("notice"));
    // Back in the folder refused, saying why; the list stays.
    EXPECT_EQ(events[1].value("start").toString().toStdString(), "/tmp/Not An Issue");
    EXPECT_EQ(events[1].value("notice").toString().toStdString(), "No issue there.");
    EXPECT_EQ(Strings(events[1], "recent"), request.recent);
}

TEST(FolderChooserScript, CloseCancels) {
    uitest::UseScript("close\n");
    bool asked = false;
    ui::FolderRequest request;
    request.start = "/";
    request.refusal = [&](const std::string&) {
        asked = true;
        return std::string();
    };
    EXPECT_FALSE(ui::ChooseFolder(request).has_value());
    EXPECT_FALSE(asked);
}

TEST(FolderChooserScript, ActionsThatDoNotFitTheChooserEndTheRun) {
    for (const char* script : {"press 1\n", "answer ok\n", "choose\n", "close now\n"}) {
        SCOPED_TRACE(script);
        int code = uitest::RunInChild([&] {
            uitest::UseScript(script);
            ui::ChooseFolder(ui::FolderRequest{"/", {}, nullptr});
        });
        EXPECT_EQ(code, 124);
    }
    // And with the script used up, the run ends as at any other wait.
    EXPECT_EQ(uitest::RunInChild([] {
                  uitest::UseScript("");
                  ui::ChooseFolder(ui::FolderRequest{"/", {}, nullptr});
              }),
              125);
}

}  // namespace
