/*
 * Turns resource script text into dialog templates and keeps a program-wide registry from which
 * they are looked up by name. The parser pulls tokens from the lexer one at a time and goes down
 * from script to dialog to control to style expression, stopping at the first fault with a message
 * that names its line. Parsing alone registers nothing: the caller passes the resulting list to
 * RegisterTemplates, while templates compiled into constant tables are copied into the same
 * registry without the parser. Lookup sees only what was registered before it, and the pointers it
 * gives refer to the registry's own entries.
 */
#include "ui/dialog_template.h"

#include <cctype>
#include <deque>
#include <optional>

#include "core/ascii_case.h"
#include "ui/resource_script_lexer.h"

namespace ui {

// Class names are compared exactly, so className must already be upper case; a class that matches
// none of the three tests is treated as a static.
ControlKind ControlTemplate::kind() const {
    // The type is a number in the low bits, not a set of flags, so the masked value is compared
    // whole. SS_BLACKFRAME (7) contains the bits of SS_ICON (3), and a plain bit test would
    // confuse them.
    if (className == "BUTTON")
        return (style & BS_TYPEMASK) == BS_GROUPBOX ? ControlKind::GroupBox
                                                    : ControlKind::PushButton;
    if (className == "EDIT") return ControlKind::Edit;
    if (className == "LISTBOX") return ControlKind::ListBox;
    switch (style & SS_TYPEMASK) {
        case SS_ICON:
            return ControlKind::Icon;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
            return ControlKind::Frame;
        default:
            return ControlKind::Static;
    }
}

namespace {

struct StyleName {
    const char* name;
    DWORD value;
};

// Names whose value is 0, such as SS_LEFT, add no bits but must be listed, or a script that uses
// them would fail as having an unknown style. A name is not checked against the control's class.
constexpr StyleName kStyleNames[] = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFONT", DS_SETFONT},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_ICON", SS_ICON},
    {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_GRAYFRAME", SS_GRAYFRAME},
    {"ES_LEFT", ES_LEFT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
};

constexpr const char* kClassNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX"};

// The shorthand control statements: their class, the styles they always
// have, and whether they take a text and a size.
struct Shorthand {
    const char* keyword;
    const char* className;
    DWORD style;
    // When false, the statement begins with the id, as EDITTEXT and LISTBOX do.
    bool hasText;
    bool sizeOptional;  // ICON: "name", id, x, y [, cx, cy [, style]]
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A style written at the end of a statement is ORed onto these bits, so a script can add to them
// but cannot clear one.
constexpr Shorthand kShorthands[] = {
    {"PUSHBUTTON", "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, true, false},
    {"GROUPBOX", "BUTTON", kChild | BS_GROUPBOX, true, false},
    {"LTEXT", "STATIC", kChild | SS_LEFT | WS_GROUP, true, false},
    {"CTEXT", "STATIC", kChild | SS_CENTER | WS_GROUP, true, false},
    {"ICON", "STATIC", kChild | SS_ICON, true, true},
    {"EDITTEXT", "EDIT", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP, false, false},
    {"LISTBOX", "LISTBOX", kChild | LBS_NOTIFY | WS_BORDER, false, false},
};

// Each parsing method consumes its own tokens and gives false once error_ is set. Callers return
// at once on false, so the message of the first fault is the one that stays.
class Parser {
  public:
    Parser(std::string_view script, std::string& error) : lex_(script), error_(error) {}

    bool parse(std::vector<DialogTemplate>& out) {
        // Collected apart from out, which is replaced only after the whole script has parsed; on a
        // fault the caller's vector is left as it was.
        std::vector<DialogTemplate> result;
        while (true) {
            Token t = lex_.next();
            if (t.kind == Token::Error) return fail(t.line, t.text);
            if (t.kind == Token::End) break;
            DialogTemplate d;
            if (!dialog(t, d)) return false;
            // Names that differ only in case count as the same, because FindTemplate could not
            // tell them apart.
            for (const auto& other : result)
                if (EqualNoCase(other.name, d.name))
                    return fail(t.line, "a second template named " + d.name);
            result.push_back(std::move(d));
        }
        out = std::move(result);
        return true;
    }

  private:
    bool fail(int line, const std::string& message) {
        error_ = "line " + std::to_string(line) + ": " + message;
        return false;
    }
    bool unexpected(const Token& t, const std::string& wanted) {
        // An Error token carries the lexer's own message, which says more than "expected ...,
        // found ..." would.
        if (t.kind == Token::Error) return fail(t.line, t.text);
        return fail(t.line, "expected " + wanted + ", found " + t.describe());
    }

    bool number(int& out, const char* what) {
        Token t = lex_.next();
        if (t.kind != Token::Number) return unexpected(t, what);
        // Values are held to the signed 16-bit range: an id of -1 passes, 32768 is refused.
        if (t.value < -32768 || t.value > 32767)
            return fail(t.line, std::string(what) + " " + t.text + " is out of range");
        out = static_cast<int>(t.value);
        return true;
    }
    bool comma() {
        Token t = lex_.next();
        if (t.kind != Token::Comma) return unexpected(t, "','");
        return true;
    }
    bool string(std::string& out, const char* what) {
        Token t = lex_.next();
        if (t.kind != Token::String) return unexpected(t, what);
        out = t.text;
        return true;
    }
    // A style expression: names or numbers joined by '|'.
    bool style(DWORD& out) {
        DWORD value = 0;
        while (true) {
            Token t = lex_.next();
            if (t.kind == Token::Number) {
                // Style numbers do not go through number(), whose 16-bit limit would refuse high
                // bits such as WS_POPUP.
                value |= static_cast<DWORD>(t.value);
            } else if (t.kind == Token::Word) {
                // Optional, since 0 is a valid style value and cannot stand for "not found".
                std::optional<DWORD> bits;
                for (const auto& s : kStyleNames)
                    if (EqualNoCase(s.name, t.text)) bits = s.value;
                if (!bits) return fail(t.line, "unknown style " + t.text);
                value |= *bits;
            } else {
                return unexpected(t, "a style name");
            }
            // Only peeks, so that the token after the expression, a comma or the next clause, is
            // left for the caller. WS_CHILD | WS_VISIBLE takes three tokens and gives 0x50000000.
            if (lex_.peek().kind != Token::Bar) break;
            lex_.next();
        }
        out = value;
        return true;
    }
    bool rect(int& x, int& y, int& cx, int& cy) {
        return number(x, "x") && comma() && number(y, "y") && comma() && number(cx, "width") &&
               comma() && number(cy, "height");
    }

    // The caller has already read the name token, which it needed to detect the end of the script.
    bool dialog(const Token& nameToken, DialogTemplate& d) {
        if (nameToken.kind != Token::Word) return unexpected(nameToken, "a template name");
        d.name = nameToken.text;
        Token kw = lex_.next();
        if (kw.kind != Token::Word || !EqualNoCase(kw.text, "DIALOG"))
            return unexpected(kw, "DIALOG after " + d.name);
        if (!rect(d.x, d.y, d.cx, d.cy)) return false;
        // The clauses may come in any order or be left out, in which case the defaults of
        // DialogTemplate stand; a repeated clause replaces the earlier one.
        while (true) {
            Token t = lex_.next();
            if (t.kind != Token::Word && t.kind != Token::Open)
                return unexpected(t, "STYLE, CAPTION, FONT or BEGIN");
            if (t.kind == Token::Open || EqualNoCase(t.text, "BEGIN")) break;
            if (EqualNoCase(t.text, "STYLE")) {
                if (!style(d.style)) return false;
            } else if (EqualNoCase(t.text, "CAPTION")) {
                if (!string(d.caption, "the caption text")) return false;
            } else if (EqualNoCase(t.text, "FONT")) {
                if (!number(d.fontPoints, "the font size") || !comma() ||
                    !string(d.fontName, "the font name"))
                    return false;
            } else {
                return unexpected(t, "STYLE, CAPTION, FONT or BEGIN");
            }
        }
        while (true) {
            Token t = lex_.next();
            if (t.kind == Token::Close) return true;
            if (t.kind == Token::Word && EqualNoCase(t.text, "END")) return true;
            // Tested before the general case so that a script that breaks off names the template
            // left open.
            if (t.kind == Token::End) return fail(t.line, "END missing for template " + d.name);
            if (t.kind != Token::Word) return unexpected(t, "a control or END");
            ControlTemplate c;
            if (!control(t, c)) return false;
            d.controls.push_back(std::move(c));
        }
    }

    // The keyword is already consumed. CONTROL spells out class, style and size in full; other
    // keywords are looked up in kShorthands, which supplies the class and the base style.
    bool control(const Token& kw, ControlTemplate& c) {
        if (EqualNoCase(kw.text, "CONTROL")) {
            Token cls;
            if (!string(c.text, "the control text") || !comma() || !number(c.id, "the id") ||
                !comma())
                return false;
            // Read directly instead of through string(), because the message for an unknown class
            // needs the token's line and its original spelling.
            cls = lex_.next();
            if (cls.kind != Token::String) return unexpected(cls, "the class name");
            // Stored in upper case, as kind() and the check against kClassNames compare exactly.
            c.className = AsciiUpperCased(cls.text);
            bool known = false;
            for (const char* name : kClassNames) known = known || c.className == name;
            if (!known) return fail(cls.line, "unknown control class \"" + cls.text + "\"");
            return comma() && style(c.style) && comma() && rect(c.x, c.y, c.cx, c.cy);
        }
        for (const auto& s : kShorthands) {
            if (!EqualNoCase(kw.text, s.keyword)) continue;
            c.className = s.className;
            c.style = s.style;
            if (s.hasText && (!string(c.text, "the control text") || !comma())) return false;
            if (!number(c.id, "the id") || !comma() || !number(c.x, "x") || !comma() ||
                !number(c.y, "y"))
                return false;
            // An ICON that ends after y keeps width and height 0. With a comma next, the size must
            // follow, as in the other shorthands.
            if (s.sizeOptional && lex_.peek().kind != Token::Comma) return true;
            if (!comma() || !number(c.cx, "width") || !comma() || !number(c.cy, "height"))
                return false;
            // The closing style is optional; without a comma the peeked token stays unread and
            // begins the next statement or ends the dialog.
            if (lex_.peek().kind == Token::Comma) {
                lex_.next();
                DWORD extra = 0;
                if (!style(extra)) return false;
                c.style |= extra;
            }
            return true;
        }
        return fail(kw.line, "unknown control statement " + kw.text);
    }

    ResourceScriptLexer lex_;
    // Refers to the caller's string, which must outlive the parser.
    std::string& error_;
};

std::deque<DialogTemplate>& Registry() {
    static std::deque<DialogTemplate> templates;  // a deque keeps the pointers handed out
    return templates;
}

}  // namespace

bool ParseTemplates(std::string_view script, std::vector<DialogTemplate>& out, std::string& error) {
    return Parser(script, error).parse(out);
}

// Names are not checked against those already registered; a later one hides the earlier in
// FindTemplate.
void RegisterTemplates(std::vector<DialogTemplate> templates) {
    for (auto& t : templates) Registry().push_back(std::move(t));
}

// Copies the texts into strings of the registry's own. Class names are taken over unchanged, so
// the table must hold them in upper case for kind() to recognise them.
void RegisterTemplates(const CompiledDialog* dialogs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const CompiledDialog& c = dialogs[i];
        DialogTemplate& d = Registry().emplace_back();
        d.name = c.name;
        d.x = c.x;
        d.y = c.y;
        d.cx = c.cx;
        d.cy = c.cy;
        d.style = c.style;
        d.caption = c.caption;
        d.fontPoints = c.fontPoints;
        d.fontName = c.fontName;
        d.controls.reserve(c.controlCount);
        for (std::size_t k = 0; k < c.controlCount; ++k) {
            const CompiledControl& from = c.controls[k];
            ControlTemplate& to = d.controls.emplace_back();
            to.text = from.text;
            to.id = from.id;
            to.className = from.className;
            to.style = from.style;
            to.x = from.x;
            to.y = from.y;
            to.cx = from.cx;
            to.cy = from.cy;
        }
    }
}

// Gives null for an unknown name. The pointer stays good while more templates are registered,
// since they are only added at the end of the deque.
const DialogTemplate* FindTemplate(std::string_view name) {
    auto& all = Registry();
    // The latest registration of a name wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (EqualNoCase(it->name, name)) return &*it;
    return nullptr;
}

}  // namespace ui
