/*
 * Starts the built program or tidy as a child process, and takes exported pages apart with plain
 * text searches rather than an HTML parser. Links, text blocks and element texts are first cut out
 * of the markup and then passed through Unescape, so callers compare decoded text and not page
 * source. ListItemLinks builds on LinksOf, one list item at a time. CleanUtf8 stands apart and
 * checks raw bytes. Nothing is shared between calls but two compiled patterns.
 */
#include "export_run.h"

#include <filesystem>
#include <regex>

#include "core/cp1252.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

// The caller's args follow the fixed "export" word, so an option such as --audio reaches the
// export command. Both output streams are kept apart in the result.
ExportRun RunExport(const std::vector<std::string>& args, const std::string& cwd,
                    int timeoutSeconds, const std::function<void()>& beforeExec) {
    ProgramSpec spec;
    spec.argv = {std::string(GLIMMORA_BIN_DIR) + "/glimmora", "export"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = cwd;
    spec.timeoutSeconds = timeoutSeconds;
    spec.beforeExec = beforeExec;
    ProgramEnd end = RunProgram(spec);
    return ExportRun{end.exitCode, std::move(end.out), std::move(end.err)};
}

std::string Tidy(const std::string& path) {
    ProgramSpec spec;
    spec.argv = {"tidy", "-q", "-e", "-utf8", path};
    spec.mergeOutput = true;
    ProgramEnd end = RunProgram(spec);
    // Failures come back as text because callers take an empty result to mean a valid page; a
    // silent failure must therefore not return the empty output.
    if (end.exitCode == 127) return "tidy is not installed (scripts/bootstrap)";
    if (end.exitCode != 0 && end.out.empty()) return "tidy failed";
    return end.out;
}

std::set<std::string> FilesOf(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty set instead of
    // an exception.
    for (auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}

std::vector<std::string> LinksOf(const std::string& html) {
    // The backslash before the last quote keeps the raw string from ending at the group's closing
    // parenthesis. Values in single quotes are not matched.
    static const std::regex attr(R"((?:href|src)\s*=\s*"([^"]*)\")");
    std::vector<std::string> links;
    for (std::sregex_iterator it(html.begin(), html.end(), attr), end; it != end; ++it)
        links.push_back(Unescape((*it)[1].str()));
    return links;
}

std::vector<std::vector<std::string>> ListItemLinks(const std::string& html,
                                                    const std::string& open) {
    std::vector<std::vector<std::string>> items;
    auto start = html.find(open);
    if (start == std::string::npos) return items;
    auto end = html.find("</ul>", start);
    std::string list = html.substr(start, end - start);
    // An item without links still adds an empty entry, so the index in the result stays the item's
    // place in the list. The list ends at the first closing ul tag.
    for (std::size_t at = 0; (at = list.find("<li>", at)) != std::string::npos; ++at) {
        auto close = list.find("</li>", at);
        items.push_back(LinksOf(list.substr(at, close - at)));
    }
    return items;
}

bool TextBlockOf(const std::string& html, std::string& text) {
    const std::string open = "<pre class=\"text\">";
    auto start = html.find(open);
    if (start == std::string::npos) return false;
    start += open.size();
    auto end = html.find("</pre>", start);
    if (end == std::string::npos) return false;
    std::string raw = html.substr(start, end - start);
    // Done before Unescape, so a line feed written as a character reference is kept.
    if (!raw.empty() && raw[0] == '\n') raw.erase(0, 1);
    text = Unescape(raw);
    return true;
}

std::string ElementText(const std::string& html, const std::string& tag) {
    auto start = html.find("<" + tag);
    if (start == std::string::npos) return {};
    start = html.find('>', start) + 1;
    auto end = html.find("</" + tag + ">", start);
    std::string inner = html.substr(start, end - start);
    static const std::regex tags("<[^>]*>");
    // Tags go before references are read; otherwise a literal "&lt;b&gt;" would turn into a tag
    // and vanish.
    return Unescape(std::regex_replace(inner, tags, ""));
}

std::string Unescape(const std::string& html) {
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '&') {
            out += html[i];
            continue;
        }
        auto semi = html.find(';', i);
        std::string ref = html.substr(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (ref == "amp")
            cp = '&';
        else if (ref == "lt")
            cp = '<';
        else if (ref == "gt")
            cp = '>';
        else if (ref == "quot")
            cp = '"';
        else if (ref.size() > 2 && ref[0] == '#' && (ref[1] == 'x' || ref[1] == 'X'))
            cp = static_cast<char32_t>(std::stoul(ref.substr(2), nullptr, 16));
        else if (ref.size() > 1 && ref[0] == '#')
            cp = static_cast<char32_t>(std::stoul(ref.substr(1)));
        else {
            out += '&';  // not a reference the pages use: left as it is
            continue;
        }
        cp1252::AppendUtf8(out, cp);
        // Jumps to the semicolon, so decoded output is not read again: "&amp;lt;" becomes "&lt;"
        // and not "<".
        i = semi;
    }
    return out;
}

bool CleanUtf8(const std::string& text, std::string& why) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow, and -1 marks a byte that cannot
        // lead. For C3 A9, C3 >> 5 is 6, so one follows; 3 << 6 | 29 (hex) gives E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            why = "not UTF-8 at byte " + std::to_string(i);
            return false;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) {
                why = "not UTF-8 at byte " + std::to_string(i);
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp < 0xA0)) {
            why = "control character " + std::to_string(cp) + " at byte " + std::to_string(i);
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}
