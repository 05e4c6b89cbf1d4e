/*
 * Cuts a resource script into tokens in one forward pass over a string_view, so the script's text
 * must outlive the lexer. scan() skips blanks and comments, looks at one character and hands
 * strings and numbers to their own methods; next() and peek() put one token of lookahead on top of
 * it. The scanning methods share pos_ and line_ and move both only forward. Faults come back as
 * Error tokens whose text is the message.
 */
#include "ui/resource_script_lexer.h"

#include <cctype>
#include <utility>

namespace ui {
namespace {

// The cast matters where char is signed: isalpha() on a negative value is undefined behaviour.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// Gives -1 for any other character, which the callers take as the end of the digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Words the token for use inside a message. An Error token already carries its message, so that
// goes out unchanged.
std::string Token::describe() const {
    switch (kind) {
        case Word:
            return "'" + text + "'";
        case Number:
            return "the number " + text;
        case String:
            return "a string";
        case Comma:
            return "','";
        case Bar:
            return "'|'";
        case Open:
            return "'{'";
        case Close:
            return "'}'";
        case End:
            return "the end of the script";
        case Error:
            return text;
    }
    return text;
}

// Hands out the token that peek() stored before scanning further, so tokens come in script order
// however the two calls are mixed.
Token ResourceScriptLexer::next() {
    if (peeked_) {
        peeked_ = false;
        return ahead_;
    }
    return scan();
}

Token ResourceScriptLexer::peek() {
    if (!peeked_) {
        // Scanning ahead moves line_ too, so line_ may be past the token last handed out;
        // Token::line holds the right one.
        ahead_ = scan();
        peeked_ = true;
    }
    return ahead_;
}

void ResourceScriptLexer::skipSpaceAndComments() {
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos_;
        } else if (text_.substr(pos_, 2) == "//") {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (text_.substr(pos_, 2) == "/*") {
            pos_ += 2;
            while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            // Steps over the closing mark only where one was found, so pos_ never passes the size
            // of the text, which substr() would answer with an exception.
            pos_ = pos_ < text_.size() ? pos_ + 2 : pos_;
        } else {
            return;
        }
    }
}

Token ResourceScriptLexer::scan() {
    skipSpaceAndComments();
    Token t;
    // Read after the skipping, so this is the line the token stands on, not the one where the
    // token before it ended.
    t.line = line_;
    // A fresh Token has the kind End, and pos_ stays where it is, so further calls keep giving
    // End.
    if (pos_ >= text_.size()) return t;
    char c = text_[pos_];
    if (c == '"') return stringToken();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') return numberToken();
    if (IsWordStart(c)) {
        std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
        t.kind = Token::Word;
        t.text = std::string(text_.substr(start, pos_ - start));
        return t;
    }
    // Consumed even when it matches no mark, so a caller that goes on after the Error token does
    // not meet the same character again.
    ++pos_;
    // The tokens of one character.
    static constexpr std::pair<char, Token::Kind> kMarks[] = {
        {',', Token::Comma}, {'|', Token::Bar}, {'{', Token::Open}, {'}', Token::Close}};
    for (const auto& [mark, kind] : kMarks) {
        if (c != mark) continue;
        t.kind = kind;
        return t;
    }
    t.kind = Token::Error;
    t.text = std::string("unexpected character '") + c + "'";
    return t;
}

// Reads a decimal or 0x number with an optional minus sign. A leading zero does not mean octal:
// 010 is ten.
Token ResourceScriptLexer::numberToken() {
    Token t;
    t.line = line_;
    std::size_t start = pos_;
    bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    long long value = 0;
    bool any = false;
    bool hex = text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X";
    if (hex) pos_ += 2;
    while (pos_ < text_.size()) {
        int d =
            hex ? HexDigit(text_[pos_])
                : (std::isdigit(static_cast<unsigned char>(text_[pos_])) ? text_[pos_] - '0' : -1);
        if (d < 0) break;
        value = value * (hex ? 16 : 10) + d;
        // The cap also keeps the sum above from overflowing however many digits follow:
        // 0x100000000 times 16 is over the limit again and falls back to the cap.
        if (value > 0xFFFFFFFFLL) value = 0x100000000LL;  // out of every range; stays there
        any = true;
        ++pos_;
    }
    t.text = std::string(text_.substr(start, pos_ - start));
    // Word characters right after the digits spoil the whole number: 12ab gives one Error token
    // for '12ab', not a number and a word. A lone '-' or '0x' lands here for want of digits.
    if (!any || (pos_ < text_.size() && IsWordChar(text_[pos_]))) {
        while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
        t.kind = Token::Error;
        t.text = "bad number '" + std::string(text_.substr(start, pos_ - start)) + "'";
        return t;
    }
    t.kind = Token::Number;
    t.value = negative ? -value : value;
    return t;
}

// Appends one decoded byte to out and returns true, or fills error.text and returns false;
// stringToken() then sets the error's kind.
bool ResourceScriptLexer::escape(std::string& out, Token& error) {
    // pos_ is on the character after the backslash.
    if (pos_ >= text_.size() || text_[pos_] == '\n') {
        error.text = "unterminated string";
        return false;
    }
    char c = text_[pos_++];
    switch (c) {
        case '"':
        case '\\':
        case '\'':
            out += c;
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'a':
            out += '\a';
            return true;
        case 'x': {
            int value = 0, digits = 0;
            // Takes two digits at most, so \x41B is the byte 0x41 followed by the letter B.
            while (digits < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
                value = value * 16 + HexDigit(text_[pos_++]);
                ++digits;
            }
            if (digits == 0) {
                error.text = "\\x without hexadecimal digits";
                return false;
            }
            out += static_cast<char>(value);
            return true;
        }
        default:
            if (c >= '0' && c <= '7') {
                int value = c - '0', digits = 1;
                while (digits < 3 && pos_ < text_.size() && text_[pos_] >= '0' &&
                       text_[pos_] <= '7') {
                    value = value * 8 + (text_[pos_++] - '0');
                    ++digits;
                }
                // Three octal digits can exceed a byte: \377 is 255 and passes, \400 is 256 and
                // fails.
                if (value > 255) {
                    error.text = "octal escape above \\377";
                    return false;
                }
                out += static_cast<char>(value);
                return true;
            }
            error.text = std::string("unknown escape \\") + c;
            return false;
    }
}

Token ResourceScriptLexer::stringToken() {
    Token t;
    t.line = line_;
    ++pos_;  // the opening quote
    std::string value;
    while (true) {
        // A string cannot run over a line's end. The newline is left unread, so
        // skipSpaceAndComments() still counts it.
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
            t.kind = Token::Error;
            t.text = "unterminated string";
            return t;
        }
        char c = text_[pos_++];
        if (c == '"') {
            // The character after a quote decides whether the string ends: "a""b" is one string of
            // three bytes, a"b.
            if (pos_ < text_.size() && text_[pos_] == '"') {  // "" is a quote
                value += '"';
                ++pos_;
                continue;
            }
            break;
        }
        if (c == '\\') {
            if (!escape(value, t)) {
                t.kind = Token::Error;
                return t;
            }
            continue;
        }
        value += c;
    }
    t.kind = Token::String;
    t.text = std::move(value);
    return t;
}

}  // namespace ui
