// MessageBox and MessageBeep. The ui layer puts the driver's boxes in place;
// without it (programs with no windows) a box is written to the transcript and
// to standard error and answered with its first button.
#pragma once

#include "core/wintypes.h"

int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
BOOL MessageBeep(UINT type);

using MessageBoxHandler = int (*)(HWND owner, const char* text, const char* caption, UINT style);
using MessageBeepHandler = void (*)(UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);
void SetMessageBeepHandler(MessageBeepHandler handler);

// Names of the style bits, as the transcript writes them ("MB_OK", "MB_ICONHAND", ...).
#include <string>
#include <vector>
std::vector<std::string> MessageBoxStyleNames(UINT style);
const char* AnswerName(int answer);

// The transcript events of a box and a beep, for every way of showing them:
// "messagebox" with the owner's template name (null for no owner), the text,
// the caption (null for none) and the style's names; "answer" with the button
// that ended it; "beep" with its type.
void WriteMessageBoxEvent(const char* ownerTemplate, const char* text, const char* caption,
                          UINT style);
void WriteAnswerEvent(int answer);
void WriteBeepEvent(UINT type);
