// Any bytes as a resource script: the lexer ends after at most one token a
// byte, never gives an error without saying why, and the parser either gives
// dialog templates or a message naming the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/resource_script_lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ui::ResourceScriptLexer lexer(text);
    for (std::size_t tokens = 0;; ++tokens) {
        if (tokens > size + 1) std::abort();
        ui::Token t = lexer.next();
        if (t.kind == ui::Token::Error && t.text.empty()) std::abort();
        if (t.kind == ui::Token::End || t.kind == ui::Token::Error) break;
    }
    std::vector<ui::DialogTemplate> templates;
    std::string error;
    if (!ui::ParseTemplates(text, templates, error) && error.empty()) std::abort();
    return 0;
}
