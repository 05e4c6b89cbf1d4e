/*
 * Shows message boxes and beeps through two process-wide handlers or, where none is set, records
 * them as transcript events and gives an answer without asking anyone. MessageBox and MessageBeep
 * choose between these ways at each call, so setting a handler changes only later calls.
 */
#include "core/message_box.h"

#include <cstdio>

#include "core/transcript.h"

namespace {
MessageBoxHandler boxHandler = nullptr;
MessageBeepHandler beepHandler = nullptr;
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    boxHandler = handler;
}
void SetMessageBeepHandler(MessageBeepHandler handler) {
    beepHandler = handler;
}

std::vector<std::string> MessageBoxStyleNames(UINT style) {
    std::vector<std::string> names;
    // Types and icons are values within a masked field, not single flags, so each is compared
    // under its mask; testing one bit could match another value that shares it. Any type but
    // MB_YESNO is named MB_OK.
    names.push_back((style & MB_TYPEMASK) == MB_YESNO ? "MB_YESNO" : "MB_OK");
    if ((style & MB_ICONMASK) == MB_ICONHAND) names.push_back("MB_ICONHAND");
    if ((style & MB_ICONMASK) == MB_ICONQUESTION) names.push_back("MB_ICONQUESTION");
    if (style & MB_SYSTEMMODAL) names.push_back("MB_SYSTEMMODAL");
    return names;
}

const char* AnswerName(int answer) {
    switch (answer) {
        case IDYES:
            return "IDYES";
        case IDNO:
            return "IDNO";
        case IDCANCEL:
            return "IDCANCEL";
        default:
            return "IDOK";
    }
}

void WriteMessageBoxEvent(const char* ownerTemplate, const char* text, const char* caption,
                          UINT style) {
    transcript::Event ev("messagebox");
    if (ownerTemplate)
        ev.text("owner", ownerTemplate);
    else
        ev.null("owner");
    // A null text becomes an empty string, whereas a null owner or caption stays null in the
    // event.
    ev.text("text", text ? text : "");
    if (caption)
        ev.text("caption", caption);
    else
        ev.null("caption");
    ev.utf8List("style", MessageBoxStyleNames(style)).emit();
}

void WriteAnswerEvent(int answer) {
    transcript::Event("answer").utf8("button", AnswerName(answer)).emit();
}

void WriteBeepEvent(UINT type) {
    transcript::Event("beep").number("type", type).emit();
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    // A handler takes over the whole box: no event or standard error line is written here.
    if (boxHandler) return boxHandler(owner, text, caption, style);
    WriteMessageBoxEvent(nullptr, text, caption, style);
    std::fprintf(stderr, "%s%s%s\n", caption ? caption : "", caption ? ": " : "", text ? text : "");
    int answer = (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    WriteAnswerEvent(answer);
    return answer;
}

BOOL MessageBeep(UINT type) {
    if (beepHandler)
        beepHandler(type);
    else
        WriteBeepEvent(type);
    return TRUE;
}
