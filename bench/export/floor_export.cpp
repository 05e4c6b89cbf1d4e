// The floor of the export's text pages: the least a program does to turn the
// same texts into the same number of pages. It reads each text file of the
// issue, converts it from Windows-1252 to UTF-8 with HTML's four characters
// escaped (one table of 256 entries, built once), and writes it as a small
// HTML page with one write per page.
//
// Run: bench_export_floor ISSUE OUTDIR PAGES (OUTDIR is made; texts are the
// issue's *.TXT files, taken in turn)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The code points of 0x80..0x9F in Windows-1252 (0 where it defines none).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::vector<std::string> BuildTable() {
    std::vector<std::string> table(256);
    for (int c = 0; c < 256; ++c) {
        char32_t u = c < 0x80 || c >= 0xA0 ? char32_t(c) : char32_t(kHigh[c - 0x80]);
        std::string& s = table[c];
        if (c == '&')
            s = "&amp;";
        else if (c == '<')
            s = "&lt;";
        else if (c == '>')
            s = "&gt;";
        else if (c == '"')
            s = "&quot;";
        else if (u < 0x80)
            s = std::string(1, char(u));
        else if (u < 0x800)
            s = {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
        else
            s = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_export_floor ISSUE OUTDIR PAGES\n");
        return 2;
    }
    std::vector<fs::path> texts;
    for (const auto& e : fs::directory_iterator(argv[1]))
        if (e.path().extension() == ".TXT") texts.push_back(e.path());
    std::sort(texts.begin(), texts.end());
    fs::create_directories(argv[2]);
    const std::vector<std::string> table = BuildTable();
    const int pages = std::atoi(argv[3]);
    std::string text, page;
    for (int n = 0; n < pages && !texts.empty(); ++n) {
        int in = ::open(texts[n % texts.size()].c_str(), O_RDONLY);
        if (in < 0) return 1;
        text.resize(fs::file_size(texts[n % texts.size()]));
        ssize_t got = ::read(in, text.data(), text.size());
        ::close(in);
        if (got < 0) return 1;
        text.resize(std::size_t(got));
        page =
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
            "charset=\"utf-8\">\n<title>Page</title>\n"
            "</head>\n<body>\n<pre>\n";
        for (unsigned char c : text) page += table[c];
        page += "</pre>\n</body>\n</html>\n";
        std::string name = std::string(argv[2]) + "/page-" + std::to_string(n) + ".html";
        int out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::write(out, page.data(), page.size()) != ssize_t(page.size())) return 1;
        ::close(out);
    }
    return 0;
}
