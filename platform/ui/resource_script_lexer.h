// The tokens of a resource script: words, numbers, strings with C escapes,
// ',', '|', '{', '}'; "//" and "/* */" comments are skipped.
#pragma once

#include <string>
#include <string_view>

namespace ui {

struct Token {
    enum Kind { Word, Number, String, Comma, Bar, Open, Close, End, Error };
    Kind kind = End;
    std::string text;  // a word, a string's bytes, a number as written, an error message
    long long value = 0;
    int line = 1;
    std::string describe() const;
};

class ResourceScriptLexer {
  public:
    explicit ResourceScriptLexer(std::string_view text) : text_(text) {}
    Token next();
    Token peek();

  private:
    Token scan();
    Token stringToken();
    Token numberToken();
    bool escape(std::string& out, Token& error);
    void skipSpaceAndComments();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool peeked_ = false;
    Token ahead_;
};

}  // namespace ui
