// The user's input as the desktop driver collects it: a queue of ui::Input
// that nextInput() hands out, and the application-wide event filter that
// turns keys, mouse presses and focus changes in the program's dialogs into
// that input instead of letting Qt act on them by itself.
#pragma once

#include <QObject>
#include <deque>

#include "ui/driver.h"

namespace ui::qt {

class InputQueue {
  public:
    void push(const Input& input) { queue_.push_back(input); }
    bool pop(Input& input);
    bool empty() const { return queue_.empty(); }
    // Whether the last input queued is this one (to report a change once).
    bool endsWith(HWND window, Input::Kind kind, int id) const;
    // Drops what is queued for a window that goes away.
    void purge(HWND window);

  private:
    std::deque<Input> queue_;
};

class InputFilter : public QObject {
  public:
    explicit InputFilter(QObject* parent) : QObject(parent) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui::qt
