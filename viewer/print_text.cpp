// The "&Print" command of the text dialogs.
#include "article_buffer.h"
#include "printer_job.h"
#include "printer_stream.h"
#include "ui/user.h"

namespace {

constexpr int kTextBox = 101;            // the text box of both text dialogs
constexpr int kPrintedTextSize = 32767;  // the terminating zero included

// While a print runs, the abort procedure keeps the dialog's buttons live; a
// second "&Print" then only beeps, so that it neither starts a second document
// on the one stream nor overwrites the text being printed.
bool Printing = false;

}  // namespace

void PrintText(HWND dialog) {
    if (Printing) {
        MessageBeep(0);
        return;
    }
    Printing = true;
    GetDlgItemText(dialog, kTextBox, ArticleBuffer, kPrintedTextSize);
    if (MessageBox(dialog, "Output to printer?", "Glimmora", MB_YESNO | MB_ICONQUESTION) == IDYES)
        PrintOnDefaultPrinter(ArticleBuffer);
    Printing = false;
}
