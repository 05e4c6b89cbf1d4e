#include "ui/script/script_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/cp1252.h"
#include "core/program_end.h"
#include "core/regular_file.h"
#include "core/transcript.h"

namespace ui {
namespace {

// The error event, and the same text on standard error when the transcript
// goes elsewhere.
void WriteError(const std::string& text) {
    transcript::Event("error").utf8("text", text).emit();
    if (settings::TranscriptFile()) std::fprintf(stderr, "%s\n", text.c_str());
}

struct Line {
    int number = 0;
    std::string text;                // as written, without the comment
    std::vector<std::string> words;  // lower case
};

std::vector<Line> SplitScript(const std::string& script) {
    std::vector<Line> lines;
    std::istringstream in(script);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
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
        auto first = raw.find_first_not_of(" \t\r");
        auto last = raw.find_last_not_of(" \t\r");
        line.text = raw.substr(first, last - first + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool ParseInt(const std::string& s, int& out) {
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

class ScriptDriver final : public Driver {
  public:
    ScriptDriver(std::string script, settings::Screen screen)
        : lines_(SplitScript(script)), screen_(screen) {}

    const char* name() const override { return "script"; }
    Size baseUnits(const DialogTemplate&) override { return Size{6, 13}; }
    Size screenSize() override { return Size{screen_.width, screen_.height}; }

    void create(HWND window) override { windows_.push_back(window); }
    void destroy(HWND window) override {
        windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    }

    bool nextInput(Input& input, bool wait) override {
        // The script's user acts only when the program waits for it.
        if (!wait) return false;
        // The characters of a "type" action go one by one, each as the
        // program next waits.
        if (!typing_.empty()) {
            input = typing_.front();
            typing_.erase(typing_.begin());
            if (!input.window->enabled)
                fail(*typingLine_, input.window->tmpl->name + " is disabled");
            return true;
        }
        const Line& line = take();
        HWND w = windows_.empty() ? nullptr : windows_.back();
        const std::string& verb = line.words[0];
        if (verb == "answer") fail(line, "no message box is up");
        if (!w) fail(line, "no dialog is up");
        input = Input{};
        input.window = w;
        if (verb == "press" && line.words.size() == 2) {
            input.kind = Input::Click;
            input.id = controlId(line, w, ControlKind::PushButton);
        } else if ((verb == "select" || verb == "dblclick") && line.words.size() == 3) {
            input.kind = verb == "select" ? Input::Select : Input::DblClick;
            input.id = controlId(line, w, ControlKind::ListBox);
            const Control* c = w->control(input.id);
            if (!ParseInt(line.words[2], input.index))
                fail(line, "'" + line.words[2] + "' is not an item index");
            if (input.index < 0 || input.index >= static_cast<int>(c->items.size()))
                fail(line, "list box " + line.words[1] + " of " + w->tmpl->name + " has " +
                               std::to_string(c->items.size()) + " items");
        } else if (verb == "key" && line.words.size() == 2) {
            const std::string& key = line.words[1];
            if (key == "enter")
                input.kind = Input::KeyEnter;
            else if (key == "escape")
                input.kind = Input::KeyEscape;
            else if (key == "tab" || key == "shift+tab") {
                input.kind = Input::KeyTab;
                input.shift = key == "shift+tab";
            } else if (key == "ctrl+f" || key == "f3" || key == "shift+f3") {
                input.kind = Input::Key;
                input.key = key == "ctrl+f" ? WPARAM{'F'} : VK_F3;
                input.ctrl = key == "ctrl+f";
                input.shift = key == "shift+f3";
            } else
                fail(line, "unknown key '" + key +
                               "' (enter, escape, tab, shift+tab, ctrl+f, f3, shift+f3)");
        } else if (verb == "type" && line.words.size() >= 2) {
            // The text as written after the verb, blanks inside it kept.
            std::string raw = line.text.substr(line.words[0].size());
            raw.erase(0, raw.find_first_not_of(" \t"));
            std::string text = cp1252::FromUtf8(raw);
            for (char c : text) {
                Input ch;
                ch.kind = Input::Char;
                ch.window = w;
                ch.ch = static_cast<unsigned char>(c);
                typing_.push_back(ch);
            }
            typingLine_ = &line;
            input = typing_.front();
            typing_.erase(typing_.begin());
        } else if (verb == "sysmenu" && line.words.size() == 2) {
            input.kind = Input::WindowMenu;
            if (!ParseInt(line.words[1], input.id))
                fail(line, "'" + line.words[1] + "' is not a menu item id");
            bool found = false;
            for (const MenuItem& item : w->windowMenu) found = found || item.id == input.id;
            if (!found) fail(line, w->tmpl->name + "'s window menu has no item " + line.words[1]);
        } else if (verb == "close" && line.words.size() == 1) {
            input.kind = Input::Close;
        } else {
            fail(line, "unknown action");
        }
        if (!w->enabled) fail(line, w->tmpl->name + " is disabled");
        return true;
    }

    std::optional<std::string> chooseFolder(const std::string&, const std::vector<std::string>&,
                                            const std::string&) override {
        const Line& line = take();
        const std::string& verb = line.words[0];
        if (verb == "close" && line.words.size() == 1) return std::nullopt;
        if (verb == "choose" && line.words.size() >= 2) {
            // The path as written (not lower-cased), blanks inside it kept.
            std::string path = line.text.substr(line.text.find_first_of(" \t"));
            return path.substr(path.find_first_not_of(" \t"));
        }
        fail(line, "the folder chooser is up; only 'choose PATH' or 'close' fit");
    }

    int messageBox(HWND, const std::string&, const char*, UINT style) override {
        const Line& line = take();
        if (line.words[0] != "answer" || line.words.size() != 2)
            fail(line, "a message box is up; only 'answer ok', 'answer yes' or 'answer no' fit");
        const std::string& button = line.words[1];
        bool yesNo = (style & MB_TYPEMASK) == MB_YESNO;
        if (!yesNo && button == "ok") return IDOK;
        if (yesNo && button == "yes") return IDYES;
        if (yesNo && button == "no") return IDNO;
        fail(line, std::string("the message box has no button '") + button + "' (it offers " +
                       (yesNo ? "yes and no" : "ok") + ")");
    }

  private:
    // The next action; the script's end while the program waits ends the run.
    const Line& take() {
        if (next_ >= lines_.size()) {
            transcript::Event("script-end").emit();
            Halt(kScriptEndExitCode);
        }
        return lines_[next_++];
    }

    [[noreturn]] void fail(const Line& line, const std::string& why) {
        std::string text =
            "script line " + std::to_string(line.number) + ": " + line.text + ": " + why;
        WriteError(text);
        Halt(kScriptErrorExitCode);
    }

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
    std::vector<HWND> windows_;
    std::vector<Input> typing_;  // characters of a "type" action still to come
    const Line* typingLine_ = nullptr;
};

}  // namespace

std::unique_ptr<Driver> MakeScriptDriver(std::string script, settings::Screen screen) {
    return std::make_unique<ScriptDriver>(std::move(script), screen);
}

std::unique_ptr<Driver> MakeScriptDriverFromSettings() {
    std::string script;
    if (auto file = settings::ScriptFile()) {
        regular_file::Contents c = regular_file::Read(*file, kMaxScriptBytes);
        if (c.status != regular_file::Status::Read) {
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
