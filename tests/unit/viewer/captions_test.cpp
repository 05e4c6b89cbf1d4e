// The captions that check and export show without the dialogs are the ones
// the reader's own dialog script gives the main menu.
#include "viewer/issue/captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui/dialog_template.h"
#include "viewer/main_menu.h"
#include "viewer/resources/viewer_resources.h"

TEST(MenuCaptions, AreTheMainMenuCaptionsOfTheDialogScript) {
    RegisterViewerResources();
    const ui::DialogTemplate* menu = ui::FindTemplate("MAIN");
    ASSERT_NE(menu, nullptr);
    // Control 101 carries the group caption. Button k has the id kCategoryButtonBase + k with k
    // counted from 1, while its caption sits at index k - 1.
    std::map<int, std::string> expected{{101, kMenuGroupCaption}};
    for (int k = 1; k <= kCategoryCount; ++k)
        expected[kCategoryButtonBase + k] = kCategoryButtonCaptions[k - 1];
    // An id that the script lacks gets no entry here, so comparing the two maps catches an absent
    // control as well as a wrong caption.
    std::map<int, std::string> inScript;
    for (const ui::ControlTemplate& c : menu->controls)
        if (expected.count(c.id)) inScript[c.id] = c.text;
    EXPECT_EQ(inScript, expected);
}

TEST(AboutTexts, AreTheAboutBoxTextsOfTheDialogScriptFromTheTopDown) {
    RegisterViewerResources();
    const ui::DialogTemplate* about = ui::FindTemplate("ABOUT");
    ASSERT_NE(about, nullptr);
    std::vector<const ui::ControlTemplate*> texts;
    for (const ui::ControlTemplate& c : about->controls)
        if (c.kind() == ui::ControlKind::Static && !c.text.empty()) texts.push_back(&c);
    // Sorting by y, then x, gives reading order whatever the order in the script. The vectors are
    // then compared by position, so one text too many or too few fails too.
    std::stable_sort(texts.begin(), texts.end(), [](const auto* a, const auto* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    std::vector<std::string> inScript, expected(std::begin(kAboutTexts), std::end(kAboutTexts));
    for (const auto* c : texts) inScript.push_back(c->text);
    EXPECT_EQ(inScript, expected);
}
