/*
 * Plays a prepared script in place of a user: the text is split into lines once, and each request
 * for input, a folder or a message box answer takes the next line or lines. nextInput() turns a
 * line into an Input for the window created last, while chooseFolder() and messageBox() accept
 * their own few verbs. All three draw on one shared position in the script, so the order in which
 * the program asks decides which line meets which request. A 'type' line is spread over several
 * calls through a queue of characters. A line that does not fit the request ends the run through
 * fail().
 */
#include "ui/script/script_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sstream>
#include <vector>

#include "core/cp1252.h"
#include "core/program_end.h"
#include "core/regular_file.h"
#include "core/transcript.h"
#include "ui/dialog_manager.h"
#include "ui/message_box_keys.h"

namespace ui {
namespace {

// The error event, and the same text on standard error when the transcript
// goes elsewhere.
void WriteError(const std::string& text) {
    transcript::Event("error").utf8("text", text).emit();
    if (settings::TranscriptFile()) std::fprintf(stderr, "%s\n", text.c_str());
}

// One action of the script. The words serve for matching verbs, names and numbers; the text keeps
// the case and inner blanks that 'type' and 'choose' need.
struct Line {
    int number = 0;
    std::string text;                // as written, without the comment
    std::vector<std::string> words;  // lower case
};

// Keeps only lines that have words, so words[0] exists for every Line given back and the callers
// read it without a test.
std::vector<Line> SplitScript(const std::string& script) {
    std::vector<Line> lines;
    std::istringstream in(script);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are dropped, so error messages give the line's
        // place in the script as written.
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        Line line;
        line.number = number;
        std::istringstream words(raw);
        std::string w;
        while (words >> w) {
            std::transform(w.begin(), w.end(), w.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            line.words.push_back(w);
        }
        if (line.words.empty()) continue;
        // Neither search can fail here, since the line has at least one word. Trimming '\r' as
        // well lets scripts with CRLF line ends work.
        auto first = raw.find_first_not_of(" \t\r");
        auto last = raw.find_last_not_of(" \t\r");
        line.text = raw.substr(first, last - first + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Accepts digits with an optional leading '-', nothing else, and leaves out untouched on failure.
bool ParseInt(const std::string& s, int& out) {
    // Nine characters at most keep the sum within a 32-bit int: the largest value is 999999999,
    // the smallest -99999999.
    if (s.empty() || s.size() > 9) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = s[0] == '-' ? -v : v;
    return true;
}

// A key as the script names it, with what goes into the Input. Message boxes use the kind and
// shift alone.
struct KeyName {
    const char* name;
    Input::Kind kind;
    bool shift = false;
    bool ctrl = false;
    WPARAM key = 0;  // for the keys that the dialog's procedure gets (Input::Key)
};

// The names must be lower case, because they are compared with words that SplitScript() has
// lower-cased: 'key Shift+Tab' finds "shift+tab".
constexpr KeyName kKeys[] = {
    {"enter", Input::KeyEnter},
    {"escape", Input::KeyEscape},
    {"tab", Input::KeyTab},
    {"shift+tab", Input::KeyTab, true},
    {"up", Input::KeyUp},
    {"down", Input::KeyDown},
    {"left", Input::KeyLeft},
    {"right", Input::KeyRight},
    {"home", Input::KeyHome},
    {"end", Input::KeyEnd},
    {"pageup", Input::KeyPageUp},
    {"pagedown", Input::KeyPageDown},
    {"space", Input::KeySpace},
    {"ctrl+f", Input::Key, false, true, 'F'},
    {"f3", Input::Key, false, false, VK_F3},
    {"shift+f3", Input::Key, true, false, VK_F3},
};

// The pointer leads into the constant table, so it stays good for the whole run; nullptr means an
// unknown name.
const KeyName* FindKey(const std::string& name) {
    for (const KeyName& k : kKeys)
        if (name == k.name) return &k;
    return nullptr;
}

std::string KeyList() {
    std::string list;
    for (const KeyName& k : kKeys) list += (list.empty() ? "" : ", ") + std::string(k.name);
    return list;
}

// The next character of UTF-8 text at 'at' (moved past it); 0 for a broken sequence.
char32_t NextUtf8(const std::string& s, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at++);
    // The lead byte tells how many bytes follow; a continuation byte (0x80 to 0xBF) cannot start a
    // character and gives -1.
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return 0;
    // The shift leaves the payload bits of the lead byte: mask 0x1F for one byte more, 0x0F for
    // two, 0x07 for three. For C3 A9, 0x03 is kept, and the loop makes it (0x03 << 6) | 0x29 =
    // 0xE9.
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i, ++at) {
        // On a cut or broken sequence 'at' stays on the byte that does not fit, so the caller can
        // quote exactly the bytes before it.
        if (at >= s.size() || (byte(at) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at) & 0x3F);
    }
    return c;
}

const char* KindName(ControlKind k) {
    switch (k) {
        case ControlKind::PushButton:
            return "push button";
        case ControlKind::ListBox:
            return "list box";
        default:
            return "control";
    }
}

// Keeps the script position, the open windows and any unfinished typing between the program's
// calls.
class ScriptDriver final : public Driver {
  public:
    ScriptDriver(std::string script, settings::Screen screen)
        : lines_(SplitScript(script)), screen_(screen) {}

    const char* name() const override { return "script"; }
    Size baseUnits(const DialogTemplate&) override { return Size{6, 13}; }
    Size screenSize() override { return Size{screen_.width, screen_.height}; }

    // Windows are stacked in the order of creation, which makes the last one the active dialog;
    // destroy() takes a window out wherever it stands.
    void create(HWND window) override { windows_.push_back(window); }
    void destroy(HWND window) override {
        windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    }

    // Gives one Input per waiting call. It returns false only for a poll; a waiting call returns
    // true or ends the run.
    bool nextInput(Input& input, bool wait) override {
        // The script's user acts only when the program waits for it.
        if (!wait) return false;
        // Unfinished typing goes before the next line, otherwise later actions would overtake the
        // characters still queued.
        if (!typing_.empty()) return typeNext(input);
        const Line& line = take();
        HWND w = windows_.empty() ? nullptr : windows_.back();
        const std::string& verb = line.words[0];
        // Tested before the window, so a stray 'answer' gets this message whether or not a dialog
        // is up.
        if (verb == "answer") fail(line, "no message box is up");
        if (!w) fail(line, "no dialog is up");
        // Clears what an earlier action left in the caller's Input, such as its shift flag or
        // index.
        input = Input{};
        input.window = w;
        if (verb == "press" && line.words.size() == 2) {
            input.kind = Input::Click;
            input.id = controlId(line, w, ControlKind::PushButton);
        } else if ((verb == "select" || verb == "dblclick") && line.words.size() == 3) {
            input.kind = verb == "select" ? Input::Select : Input::DblClick;
            input.id = controlId(line, w, ControlKind::ListBox);
            // Not null: controlId() has just found this control, or ended the run.
            const Control* c = w->control(input.id);
            if (!ParseInt(line.words[2], input.index))
                fail(line, "'" + line.words[2] + "' is not an item index");
            // The index counts from 0, so a list of 3 items takes 0 to 2 and an empty list takes
            // none.
            if (input.index < 0 || input.index >= static_cast<int>(c->items.size()))
                fail(line, "list box " + line.words[1] + " of " + w->tmpl->name + " has " +
                               std::to_string(c->items.size()) + " items");
        } else if (verb == "key" && line.words.size() == 2) {
            const KeyName* key = FindKey(line.words[1]);
            if (!key) fail(line, "unknown key '" + line.words[1] + "' (" + KeyList() + ")");
            input.kind = key->kind;
            input.shift = key->shift;
            input.ctrl = key->ctrl;
            input.key = key->key;
        } else if (verb == "type" && line.words.size() >= 2) {
            // Tested here because this branch returns through typeNext() and never reaches the
            // common test at the end.
            if (!w->enabled) fail(line, w->tmpl->name + " is disabled");
            startTyping(line);
            return typeNext(input);
        } else if (verb == "sysmenu" && line.words.size() == 2) {
            input.kind = Input::WindowMenu;
            if (!ParseInt(line.words[1], input.id))
                fail(line, "'" + line.words[1] + "' is not a menu item id");
            bool found = false;
            // An id that the menu lacks ends the run here instead of reaching the dialog as a
            // command.
            for (const MenuItem& item : w->windowMenu) found = found || item.id == input.id;
            if (!found) fail(line, w->tmpl->name + "'s window menu has no item " + line.words[1]);
        } else if (verb == "close" && line.words.size() == 1) {
            input.kind = Input::Close;
        } else {
            fail(line, "unknown action");
        }
        // Comes after the parsing, so a malformed action is reported as such even when the dialog
        // is disabled.
        if (!w->enabled) fail(line, w->tmpl->name + " is disabled");
        return true;
    }

    std::optional<std::string> chooseFolder(const std::string&, const std::vector<std::string>&,
                                            const std::string&,
                                            const std::vector<std::string>&) override {
        const Line& line = take();
        const std::string& verb = line.words[0];
        if (verb == "close" && line.words.size() == 1) return std::nullopt;
        // Tests for two words or more, not exactly two, because a path may hold blanks.
        if (verb == "choose" && line.words.size() >= 2) {
            // The path as written (not lower-cased), blanks inside it kept.
            std::string path = line.text.substr(line.text.find_first_of(" \t"));
            // For 'choose  /Books/My Shelf' the text from the first blank on is cut out, then its
            // leading blanks, which leaves '/Books/My Shelf'.
            return path.substr(path.find_first_not_of(" \t"));
        }
        fail(line, "the folder chooser is up; only 'choose PATH' or 'close' fit");
    }

    int messageBox(HWND, const std::string&, const char*, UINT style) override {
        // The queued characters were meant for a dialog, so they must not be left waiting behind
        // the box. The message names the 'type' line, not the next one.
        if (!typing_.empty()) fail(typingLine_, "a message box came up before the text was typed");
        MessageBoxKeys keys(style);
        // Takes lines until one ends the box; a key that only moves the focus uses up its line and
        // goes round again.
        for (;;) {
            const Line& line = take();
            const KeyName* key =
                line.words[0] == "key" && line.words.size() == 2 ? FindKey(line.words[1]) : nullptr;
            if (key) {
                // Remembered so that the focus is reported only when the key has moved it. A key
                // that answers the box returns before that report.
                int before = keys.focused();
                if (int answer = keys.press(key->kind, key->shift)) return answer;
                if (keys.focused() != before) WriteMessageBoxFocus(keys.focused());
                continue;
            }
            if (line.words[0] != "answer" || line.words.size() != 2)
                fail(line,
                     "a message box is up; only 'answer ok', 'answer yes', 'answer no' or a key "
                     "fit");
            const std::string& button = line.words[1];
            // The type bits of the style choose the buttons; any type other than MB_YESNO is
            // treated as a box with OK alone.
            bool yesNo = (style & MB_TYPEMASK) == MB_YESNO;
            if (!yesNo && button == "ok") return IDOK;
            if (yesNo && button == "yes") return IDYES;
            if (yesNo && button == "no") return IDNO;
            fail(line, std::string("the message box has no button '") + button + "' (it offers " +
                           (yesNo ? "yes and no" : "ok") + ")");
        }
    }

  private:
    // The characters of a 'type' line, as written after the verb.
    void startTyping(const Line& line) {
        // Works on the text rather than the words, so case and repeated blanks survive. The caller
        // has checked that a second word exists, so both searches find something.
        std::size_t at = line.text.find_first_of(" \t");
        at = line.text.find_first_not_of(" \t", at);
        const std::string& text = line.text;
        while (at < text.size()) {
            std::size_t from = at;
            char32_t c = NextUtf8(text, at);
            unsigned char b = 0;
            if (!c || !cp1252::FromUnicode(c, b)) {
                // Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on
                // "..." + std::string here.
                std::string what = "'";
                what.append(text, from, at - from).append("' is not a Windows-1252 character");
                fail(line, what);
            }
            // Queued as one Windows-1252 byte per character. The whole line is converted before
            // the first character is handed out, so a bad one stops the run with nothing typed.
            typing_.push_back(b);
        }
        typingLine_ = line;
    }

    // The next character of the text being typed, for the active dialog.
    bool typeNext(Input& input) {
        // Looked up anew for each character: one of them may have opened, closed or disabled a
        // dialog, and the rest go to whichever is active by then.
        HWND w = windows_.empty() ? nullptr : windows_.back();
        if (!w) fail(typingLine_, "no dialog is up");
        if (!w->enabled) fail(typingLine_, w->tmpl->name + " is disabled");
        input = Input{};
        input.window = w;
        input.kind = Input::Char;
        input.ch = typing_.front();
        typing_.pop_front();
        return true;
    }

    // The next action; the script's end while the program waits ends the run.
    const Line& take() {
        // Halt() must not return, since the index below would otherwise lie past the last line.
        if (next_ >= lines_.size()) {
            transcript::Event("script-end").emit();
            Halt(kScriptEndExitCode);
        }
        // The reference stays good after later calls, because lines_ is not changed once the
        // driver is built.
        return lines_[next_++];
    }

    // Never returns, and callers rely on that: they go on using a pointer or number right after
    // the test that calls it.
    [[noreturn]] void fail(const Line& line, const std::string& why) {
        std::string text =
            "script line " + std::to_string(line.number) + ": " + line.text + ": " + why;
        WriteError(text);
        Halt(kScriptErrorExitCode);
    }

    // Reads the id from the line's second word and insists on a control of the given kind that is
    // enabled, so 'press' on a list box's id fails with "has no push button".
    int controlId(const Line& line, HWND w, ControlKind kind) {
        int id = 0;
        if (!ParseInt(line.words[1], id)) fail(line, "'" + line.words[1] + "' is not a control id");
        const Control* c = w->control(id);
        std::string what = std::string(KindName(kind)) + " " + line.words[1];
        if (!c || c->kind != kind) fail(line, w->tmpl->name + " has no " + what);
        if (!c->enabled) fail(line, what + " of " + w->tmpl->name + " is disabled");
        return id;
    }

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    settings::Screen screen_;
    // Open dialogs, oldest first; the driver stores the handles and deletes none of them.
    std::vector<HWND> windows_;
    std::deque<unsigned char> typing_;  // characters of a 'type' still to come
    // A copy of the 'type' line, for errors that arise while its characters are still being
    // delivered.
    Line typingLine_;
};

}  // namespace

std::unique_ptr<Driver> MakeScriptDriver(std::string script, settings::Screen screen) {
    return std::make_unique<ScriptDriver>(std::move(script), screen);
}

// With no script file set the script stays empty, so the first request that waits for an action
// ends the run with the script-end event.
std::unique_ptr<Driver> MakeScriptDriverFromSettings() {
    std::string script;
    if (auto file = settings::ScriptFile()) {
        regular_file::Contents c = regular_file::Read(*file, kMaxScriptBytes);
        if (c.status != regular_file::Status::Read) {
            // Stays empty where the status has no case below and no error number is given. The 1
            // MiB in the text is kMaxScriptBytes written out by hand, so the two must change
            // together.
            std::string why;
            if (c.status == regular_file::Status::TooLarge)
                why = ": it is larger than 1 MiB";
            else if (c.status == regular_file::Status::Folder ||
                     c.status == regular_file::Status::NotRegular)
                why = ": it is " + regular_file::KindOf(*file) + ", not a regular file";
            else if (c.errorNumber != 0)
                why = std::string(": ") + std::strerror(c.errorNumber);
            WriteError("cannot read the script file " + *file + why);
            Halt(kScriptErrorExitCode);
        }
        script = std::move(c.bytes);
    }
    return MakeScriptDriver(std::move(script), settings::ScriptScreen());
}

}  // namespace ui
