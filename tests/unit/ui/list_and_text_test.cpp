// List box messages, control and window texts and the edit control's typing
// limit, on a running test dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace {

// Runs body inside WM_INITDIALOG of the template, then ends the dialog.
void WithDialog(const char* tmpl, const std::function<void(HWND)>& body) {
    // An empty script is enough because the dialog ends within WM_INITDIALOG. Were it to wait for
    // input, the used-up script would end the run.
    uitest::UseScript("");
    uitest::SetProc([&](HWND d, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_INITDIALOG) {
            body(d);
            EndDialog(d, 0);
        }
        return TRUE;
    });
    uitest::RunDialog(tmpl);
}

// The defaults suit list box 20 of T1; for another control w and l must be written out to reach
// the id.
LRESULT Lb(HWND d, UINT msg, WPARAM w = 0, LPARAM l = 0, int id = 20) {
    return SendDlgItemMessage(d, id, msg, w, l);
}
// Passes the address, not a copy, so the characters must live until the send returns, as string
// literals do.
LPARAM Str(const char* s) {
    return reinterpret_cast<LPARAM>(s);
}

struct SelCase {
    const char* name;
    int items;
    WPARAM index;
    LRESULT setResult;  // what LB_SETCURSEL gives
    LRESULT selected;   // what LB_GETCURSEL gives afterwards
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SelCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const SelCase& c, std::ostream* os) {
    *os << c.name;
}

class ListSelection : public testing::TestWithParam<SelCase> {};

TEST_P(ListSelection, SetCurSel) {
    const SelCase& c = GetParam();
    WithDialog("T1", [&](HWND d) {
        for (int i = 0; i < c.items; ++i) Lb(d, LB_ADDSTRING, 0, Str("x"));
        // Makes clearing visible: with index 3 of three items the selection must go from 0 to
        // LB_ERR, not just stay unset.
        Lb(d, LB_SETCURSEL, 0);  // an earlier selection, where there is an item
        EXPECT_EQ(Lb(d, LB_SETCURSEL, c.index), c.setResult);
        EXPECT_EQ(Lb(d, LB_GETCURSEL), c.selected);
        // The control's own field uses the same -1 as LB_ERR for no selection.
        EXPECT_EQ(d->control(20)->selection, static_cast<int>(c.selected));
    });
}

const SelCase kSelCases[] = {
    {"FirstOfThree", 3, 0, 0, 0},
    {"LastOfThree", 3, 2, 2, 2},
    {"OnePastTheEndClears", 3, 3, LB_ERR, LB_ERR},
    {"MinusOneClears", 3, static_cast<WPARAM>(-1), LB_ERR, LB_ERR},
    {"FirstOfAnEmptyList", 0, 0, LB_ERR, LB_ERR},
};
// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ListSelection, testing::ValuesIn(kSelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListBox, AddCountAndTextKeepTheOrderOfAdding) {
    WithDialog("T1", [](HWND d) {
        EXPECT_EQ(Lb(d, LB_GETCURSEL), LB_ERR);
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("zeta")), 0);
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("Alpha")), 1);
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("")), 2);
        EXPECT_EQ(Lb(d, LB_GETCOUNT), 3);
        char buf[256];
        // The filler shows that LB_GETTEXT writes the final zero itself; the length it returns
        // leaves that zero out.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(Lb(d, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 5);
        EXPECT_STREQ(buf, "Alpha");
        EXPECT_EQ(Lb(d, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buf)), 0);
        EXPECT_STREQ(buf, "");
        std::strcpy(buf, "kept");
        // Index 3 is one past the last item: the call fails and must leave the buffer alone.
        EXPECT_EQ(Lb(d, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), LB_ERR);
        EXPECT_STREQ(buf, "kept");
    });
}

TEST(ListBox, SortedListInsertsInOrderAndKeepsTheSelectedItem) {
    WithDialog("T4", [](HWND d) {
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("mango"), 40), 0);
        Lb(d, LB_SETCURSEL, 0, 0, 40);
        // Goes in front of "mango", which moves from 0 to 1; "banana" later moves it to 2, and the
        // selection has to follow.
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("Apple"), 40), 0);
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("zucchini"), 40), 2);
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("banana"), 40), 1);
        EXPECT_EQ(d->control(40)->items,
                  (std::vector<std::string>{"Apple", "banana", "mango", "zucchini"}));
        EXPECT_EQ(Lb(d, LB_GETCURSEL, 0, 0, 40), 2);  // still "mango"
    });
}

TEST(ListBox, MessagesToAControlThatIsNoListBoxFail) {
    WithDialog("T1", [](HWND d) {
        // Control 11 exists but is a button, and 999 does not exist; both give the same LB_ERR.
        EXPECT_EQ(Lb(d, LB_ADDSTRING, 0, Str("x"), 11), LB_ERR);
        EXPECT_EQ(Lb(d, LB_GETCURSEL, 0, 0, 11), LB_ERR);
        EXPECT_EQ(Lb(d, LB_GETCOUNT, 0, 0, 999), LB_ERR);
    });
}

TEST(EditControl, TakesATextLongerThanItsTypingLimit) {
    WithDialog("T4", [](HWND d) {
        // The limit binds typing only. The text set below is longer than 32767, which is also the
        // largest signed 16-bit number, so its length must not pass through such a type.
        SendDlgItemMessage(d, 30, EM_LIMITTEXT, 32767, 0);
        EXPECT_EQ(d->control(30)->limit, 32767);
        std::string text;
        while (text.size() < 40002) text += "0123456789abc\r\n";
        // The loop stops at 2667 pieces of 15 bytes, 40005 in all; the cut drops the last "c\r\n",
        // so the text ends inside a line.
        text.resize(40002);
        EXPECT_TRUE(SetDlgItemText(d, 30, text.c_str()));
        std::vector<char> buf(40006, '#');
        EXPECT_EQ(GetDlgItemText(d, 30, buf.data(), static_cast<int>(buf.size())), 40002);
        // Reading the buffer up to its first zero also proves that the zero stands right after
        // byte 40002.
        EXPECT_EQ(std::string(buf.data()), text);
    });
}

struct CopyCase {
    const char* name;
    int size;
    const char* expected;
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class TextCopy : public testing::TestWithParam<CopyCase> {};

// The size counts the final zero: 6 holds all of "Hello", 5 gives "Hell" and a result of 4, and 1
// leaves room for the zero alone.
TEST_P(TextCopy, DlgItemAndWindowTextCopyAtMostSizeMinusOneBytes) {
    const CopyCase& c = GetParam();
    WithDialog("T1", [&](HWND d) {
        SetDlgItemText(d, 11, "Hello");
        SetWindowText(d, "Hello");
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        int expectedLength = static_cast<int>(std::strlen(c.expected));
        EXPECT_EQ(GetDlgItemText(d, 11, buf, c.size), expectedLength);
        if (c.size > 0) {
            EXPECT_STREQ(buf, c.expected);
        } else {
            // With size 0 not even a zero may be written. The buffer is then all filler without an
            // end, so it can't be compared as a string.
            EXPECT_EQ(buf[0], '#');
        }
        // Filled again so that the window text is not judged by what the first call left behind.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(GetWindowText(d, buf, c.size), expectedLength);
        if (c.size > 0) {
            EXPECT_STREQ(buf, c.expected);
        }
    });
}

const CopyCase kCopyCases[] = {
    {"Roomy", 16, "Hello"}, {"Exact", 6, "Hello"}, {"OneShort", 5, "Hell"},
    {"OnlyTheZero", 1, ""}, {"NoRoom", 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Table, TextCopy, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogItems, MissingControlsAreReported) {
    WithDialog("T1", [](HWND d) {
        EXPECT_FALSE(SetDlgItemText(d, 999, "x"));
        char buf[4] = "abc";
        EXPECT_EQ(GetDlgItemText(d, 999, buf, 4), 0);
        // Unlike LB_GETTEXT with a bad index, a missing control empties the buffer, so old text
        // can't pass for the control's.
        EXPECT_STREQ(buf, "");
    });
}

}  // namespace
