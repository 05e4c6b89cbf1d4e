// Helpers of the ui layer's tests: test templates, a dialog procedure that a
// test supplies as a lambda, the transcript that the test program writes, and
// runs that end the process (in a child).
#pragma once

#include <QJsonObject>
#include <functional>
#include <string>
#include <vector>

#include "ui/user.h"
#include "ui/window.h"

namespace uitest {

// Registers the test templates (once): T1 (a label, buttons 11 and 12, list
// box 20, a disabled button 13 and a Cancel button 2, in that order), T2 (the
// same without button 2), T3 (with button 2 disabled) and T4 (an edit box 30
// that is the first tab stop, a sorted list box 40, an icon) and T5 (a
// one-line edit box 50 that the user types into, the first tab stop, a
// read-only multi-line edit box 51 and button 1).
void RegisterTestTemplates();

// Uses the script driver with this script on a 640x480 screen.
void UseScript(const std::string& script);

// A dialog procedure given as a function; Proc() calls the one set last.
using ProcFn = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;
void SetProc(ProcFn fn);
BOOL Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// DialogBox with Proc.
int RunDialog(const char* templateName, HWND owner = nullptr);

// The events written to the transcript since the mark.
class TranscriptMark {
  public:
    TranscriptMark();
    std::vector<QJsonObject> events() const;
    std::vector<QJsonObject> events(const std::string& ev) const;

  private:
    long long offset_;
};

// Runs fn in a child process and gives its exit code (-1 if it did not end
// normally, 200 if fn came back without ending the process).
int RunInChild(const std::function<void()>& fn);

}  // namespace uitest
