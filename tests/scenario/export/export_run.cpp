#include "export_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

ExportRun RunExport(const std::vector<std::string>& args, const std::string& cwd,
                    int timeoutSeconds) {
    TempIssue work;
    const std::string outPath = work.file("stdout"), errPath = work.file("stderr");
    std::string program = std::string(GLIMMORA_BIN_DIR) + "/glimmora";
    std::vector<std::string> argStrings{program, "export"};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    ExportRun run;
    pid_t pid = ::fork();
    if (pid == 0) {
        int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) _exit(126);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) _exit(126);
        ::execv(program.c_str(), argv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

std::set<std::string> FilesOf(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}

std::vector<std::string> LinksOf(const std::string& html) {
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
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        i = semi;
    }
    return out;
}

bool CleanUtf8(const std::string& text, std::string& why) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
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
