// Windows-1252 texts of the model, converted for the Qt widgets that show them.
#pragma once

#include <QString>
#include <string_view>

namespace ui::qt {

// A caption, button or list text: every byte converted, code 127 as a solid
// block (the dialog font draws it so). Button texts keep their '&' mnemonics,
// which Qt reads the same way ("&&" for a plain ampersand).
QString DisplayText(std::string_view text);

// The text of a multi-line edit box: CR LF pairs are its line breaks; a lone
// CR or LF and the other control codes but the tab show as solid blocks, as
// the dialog font draws them.
QString EditBoxText(std::string_view text);

// A static text control's text. '&' marks the next character as the
// mnemonic (underlined) and "&&" is a plain ampersand. Gives rich text when a
// mnemonic is to be drawn, else plain text; richText says which.
QString StaticText(std::string_view text, bool& richText);

// The mnemonic character of a button text ("&Ok" -> 'o', lower case), or 0.
char32_t Mnemonic(std::string_view text);

}  // namespace ui::qt
