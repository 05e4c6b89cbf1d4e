// The captions that check and export show without the dialogs are the ones
// the reader's own dialog script gives the main menu.
#include "viewer/issue/captions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/dialog_template.h"
#include "viewer/main_menu.h"
#include "viewer/resources/viewer_resources.h"

TEST(MenuCaptions, AreTheMainMenuCaptionsOfTheDialogScript) {
    RegisterViewerResources();
    const ui::DialogTemplate* menu = ui::FindTemplate("MAIN");
    ASSERT_NE(menu, nullptr);
    std::map<int, std::string> expected{{101, kMenuGroupCaption}};
    for (int k = 1; k <= kCategoryCount; ++k)
        expected[kCategoryButtonBase + k] = kCategoryButtonCaptions[k - 1];
    std::map<int, std::string> inScript;
    for (const ui::ControlTemplate& c : menu->controls)
        if (expected.count(c.id)) inScript[c.id] = c.text;
    EXPECT_EQ(inScript, expected);
}
