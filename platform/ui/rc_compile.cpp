// glimmora_rc: compiles a resource script into C++ at build time. The script
// is read by the same parser the program has (dialog_template.h), so a fault
// in it fails the build with the parser's message; what the parser gives is
// written as constant CompiledDialog data that RegisterTemplates takes.
//
//   glimmora_rc SCRIPT OUTPUT.cpp SYMBOL
//
// OUTPUT defines `const ui::CompiledDialog SYMBOL[]` and
// `const std::size_t SYMBOLCount`. It is written under a temporary name and
// renamed into place, so a failed run leaves no half-written source.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ui/dialog_template.h"

namespace {

// A C++ string literal of exactly these bytes: printable ASCII as it is, any
// other byte as a three-digit octal escape (never read together with the
// next character).
std::string Literal(std::string_view bytes) {
    std::string out = "std::string_view{\"";
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += ch;
        } else {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    return out + "\", " + std::to_string(bytes.size()) + "}";
}

std::string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", static_cast<unsigned>(v));
    return buf;
}

std::string Source(const std::vector<ui::DialogTemplate>& dialogs, const std::string& script,
                   const std::string& symbol) {
    std::ostringstream out;
    out << "// Written by glimmora_rc from " << script << "; do not edit.\n"
        << "#include \"ui/dialog_template.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        if (dialogs[i].controls.empty()) continue;
        out << "constexpr ui::CompiledControl kControls" << i << "[] = {\n";
        for (const ui::ControlTemplate& c : dialogs[i].controls)
            out << "    {" << Literal(c.text) << ", " << c.id << ", " << Literal(c.className)
                << ", " << Hex(c.style) << ", " << c.x << ", " << c.y << ", " << c.cx << ", "
                << c.cy << "},\n";
        out << "};\n";
    }
    out << "}  // namespace\n\nextern const ui::CompiledDialog " << symbol << "[] = {\n";
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        const ui::DialogTemplate& d = dialogs[i];
        out << "    {" << Literal(d.name) << ", " << d.x << ", " << d.y << ", " << d.cx << ", "
            << d.cy << ", " << Hex(d.style) << ", " << Literal(d.caption) << ", " << d.fontPoints
            << ", " << Literal(d.fontName) << ", "
            << (d.controls.empty() ? std::string("nullptr") : "kControls" + std::to_string(i))
            << ", " << d.controls.size() << "},\n";
    }
    out << "};\nextern const std::size_t " << symbol << "Count = " << dialogs.size() << ";\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: glimmora_rc SCRIPT OUTPUT.cpp SYMBOL\n");
        return 2;
    }
    std::string script = argv[1], output = argv[2], symbol = argv[3];
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", script.c_str());
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ui::DialogTemplate> dialogs;
    std::string error;
    if (!ui::ParseTemplates(text, dialogs, error)) {
        std::fprintf(stderr, "%s, %s\n", script.c_str(), error.c_str());
        return 1;
    }
    std::string name = script.substr(script.rfind('/') + 1);
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Source(dialogs, name, symbol);
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", output.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
