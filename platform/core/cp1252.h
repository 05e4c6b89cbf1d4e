// Conversion of Windows-1252 texts (the texts) to UTF-8 for display
// and for the transcript.
#pragma once

#include <string>
#include <string_view>

namespace cp1252 {

// Every byte is converted; undefined codes of Windows-1252 (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control of the same number. With blockFor127,
// code 127 becomes a full block (U+2588), as the original dialog font drew it.
std::string ToUtf8(std::string_view text, bool blockFor127 = false);
char32_t ToUnicode(unsigned char c);
// Appends the UTF-8 form of a character of the Basic Multilingual Plane (all
// that Windows-1252 holds, and the block).
void AppendUtf8(std::string& out, char32_t cp);
// The Windows-1252 code of a character; false when it has none.
bool FromUnicode(char32_t u, unsigned char& c);
// A UTF-8 text in Windows-1252; characters that it cannot hold (and bytes that
// are no UTF-8) become '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace cp1252
