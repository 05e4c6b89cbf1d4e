// The reader's texts (Windows-1252 bytes) as HTML: converted to UTF-8,
// escaped, and shown with the characters the reader's dialogs show. A text
// box's line breaks are its CR LF pairs; a lone CR or LF and the other
// control codes but the tab show as solid blocks, as the dialog font draws
// them, and so do code 127 and the five codes Windows-1252 leaves undefined
// (no control character reaches the page, where it would not be valid).
#pragma once

#include <string>
#include <string_view>

namespace site {

// The text of a text box (what the reader's loader builds): every CR LF pair
// becomes a line feed. Escaped for the content of an element.
std::string TextBoxHtml(std::string_view text);
// The same, appended to out.
void AppendTextBoxHtml(std::string& out, std::string_view text);

// A caption, a list item, a title: the platform's zero-terminated copy (cut
// at a zero byte), every other character shown as it is. Escaped for the
// content of an element or an attribute value.
std::string LabelHtml(std::string_view text);

// A static text or a button caption, where '&' underlines the character
// after it and "&&" is a plain ampersand.
std::string MnemonicHtml(std::string_view text);

// The same without the underline: for the page's <title> and alt texts.
std::string MnemonicPlainHtml(std::string_view text);

// UTF-8 of a name for messages on the terminal: shown as a label, control
// codes as blocks, nothing escaped.
std::string Utf8(std::string_view text);

// Escapes &, <, > and " of a UTF-8 text.
std::string Escape(std::string_view utf8);

}  // namespace site
