/*
 * Plays the windowing calls from globals: a test fills TextBox, Queue and OnDispatch, then reads
 * TextRequests and Peeks. The state outlives a test, so Reset is needed between tests.
 */
#include "fake_user.h"

#include <cstring>

namespace fake_ui {
std::string TextBox;
std::vector<int> TextRequests;
std::vector<MSG> Queue;
std::function<void(const MSG&)> OnDispatch;
int Peeks = 0;

void Reset() {
    TextBox.clear();
    TextRequests.clear();
    Queue.clear();
    OnDispatch = nullptr;
    Peeks = 0;
}
}  // namespace fake_ui

int GetDlgItemText(HWND, int id, char* buf, int size) {
    fake_ui::TextRequests.push_back(size);
    if (size <= 0) return 0;
    std::string text = id == 101 ? fake_ui::TextBox : std::string();
    // Keeps a byte for the terminator: size 4 turns "12345" into "123" and returns 3.
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT remove) {
    ++fake_ui::Peeks;
    if (fake_ui::Queue.empty()) return FALSE;
    *msg = fake_ui::Queue.front();
    // Without PM_REMOVE the next peek gives the same message again.
    if (remove == PM_REMOVE) fake_ui::Queue.erase(fake_ui::Queue.begin());
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (fake_ui::OnDispatch) fake_ui::OnDispatch(*msg);
    return 0;
}
