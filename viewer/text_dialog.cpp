#include "text_dialog.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "article_buffer.h"
#include "catalogue.h"
#include "centre_window.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
#include "core/text_file.h"
#include "dialog_helpers.h"
#include "find_dialog.h"
#include "print_command.h"
#include "ui/user.h"

ShortText TextDialogFile;
ShortText TextDialogTitle;

namespace {

constexpr WPARAM kTypingLimit = 32767;
// Room for the text and its terminating zero.
constexpr std::size_t kTextRoom = kArticleBufferSize - 1;

bool LeadingMark(char c) {
    return c == '~' || c == '`';
}

// The size of the file from its directory entry, so that a file that is too
// large is refused without reading any of it.
long long FileSize(std::string_view name) {
    std::optional<std::string> path = ResolveInsideIssue(name);
    struct stat st;
    if (!path || ::stat(path->c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
}

}  // namespace

ArticleRead ReadArticleText(std::string_view name) {
    if (!FileExists(name)) return ArticleRead::Missing;
    if (FileSize(name) > static_cast<long long>(kLargestArticle)) return ArticleRead::TooLarge;

    std::memset(ArticleBuffer, 0, kLargestArticle);
    std::size_t length = 0;
    bool full = false;

    TextFile file(name);
    file.Reset();
    io::Check();
    ShortText line;
    for (;;) {
        bool end = file.Eof();
        io::Check();
        if (end || full) break;
        file.ReadLn(line);
        io::Check();
        std::size_t skip = 0;
        while (skip < line.size() && LeadingMark(line[skip])) ++skip;
        std::size_t n = line.size() - skip;
        if (length + n + 2 > kTextRoom) {
            full = true;  // the whole lines that fit stay; nothing more is read
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            char c = line[skip + i];
            ArticleBuffer[length++] = (c == '\0') ? ' ' : c;
        }
        ArticleBuffer[length++] = '\r';
        ArticleBuffer[length++] = '\n';
    }
    ArticleBuffer[length] = '\0';
    file.Close();
    io::Check();
    return ArticleRead::Loaded;
}

void LoadArticleText(HWND dialog) {
    SendDlgItemMessage(dialog, kTextBoxId, EM_LIMITTEXT, kTypingLimit, 0);
    switch (ReadArticleText(TextDialogFile.view())) {
        case ArticleRead::Missing:
            return;
        case ArticleRead::TooLarge:
            MessageBeep(0);
            MessageBox(dialog, kTooLargeMessage, "Unusual Error", MB_OK | MB_ICONHAND);
            return;
        case ArticleRead::Loaded:
            SetDlgItemText(dialog, kTextBoxId, ArticleBuffer);
            return;
    }
}

BOOL TextDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (HandleFindMessage(dialog, msg, wParam, FindHost::TextBox)) return TRUE;
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(dialog, TextDialogTitle.c_str());
            if (GetWindow(dialog, GW_OWNER) == nullptr) CentreWindow(GetDesktopWindow(), dialog);
            LoadArticleText(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDCANCEL)
                EndDialog(dialog, 0);
            else if (wParam == kPrintId)
                PrintText(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

void ShowTextDialog(std::string_view file, std::string_view caption, HWND owner, bool welcome) {
    TextDialogTitle = caption;
    TextDialogFile = file;
    RunDialog(welcome ? "WELCOMEANDLAST" : "VIEWER", owner, &TextDialogProc);
}
