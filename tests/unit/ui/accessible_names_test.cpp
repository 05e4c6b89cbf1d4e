// The names that assistive technology reads for the controls of a dialog.
#include "ui/accessible_names.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/control_names.h"
#include "ui_test_support.h"

namespace {

TEST(AccessibleNames, MnemonicMarkersAreNotRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Ok", "Ok"},       {"&Go back...", "Go back..."},
        {"A && B", "A & B"}, {"Print&", "Print"},
        {"Plain", "Plain"},  {"", ""}};
    for (auto [text, name] : cases) EXPECT_EQ(ui::WithoutMnemonic(text), name) << text;
}

// T4: an edit box 30, a sorted list box 40, an icon ICON_9, a button "Ok" 1.
// T1: a label "Label", buttons "&Eleven" 11 and "&Twelve" 12, list box 20.
TEST(AccessibleNames, ComeFromTheRegistryTheTextOrTheCaption) {
    uitest::RegisterTestTemplates();
    ui::SetAccessibleName("t1", 12, "The twelfth");
    ui::SetIconAccessibleName("icon_9", "Nine");
    struct Case {
        const char* tmpl;
        int index;  // of the control in its template
        const char* name;
    } cases[] = {{"T1", 0, "Label"},       {"T1", 1, "Eleven"},      {"T1", 2, "The twelfth"},
                 {"T1", 3, "The caption"}, {"T4", 0, "The caption"}, {"T4", 2, "Nine"},
                 {"T4", 3, "Ok"}};
    for (const Case& c : cases) {
        uitest::UseScript("close");
        std::string name;
        uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) -> BOOL {
            if (msg == WM_INITDIALOG) {
                SetWindowText(d, "The caption");
                name =
                    ui::ControlAccessibleName(d, d->controls.at(static_cast<std::size_t>(c.index)));
            }
            if (msg == WM_CLOSE) EndDialog(d, 0);
            return msg == WM_INITDIALOG;
        });
        uitest::RunDialog(c.tmpl);
        EXPECT_EQ(name, c.name) << c.tmpl << " control " << c.index;
    }
}

}  // namespace
