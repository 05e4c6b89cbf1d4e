/*
 * Reads the opening lines of an intro file, checking for a pending error after each file operation
 * so that a failure stops the loop at once.
 */
#include "intro_lines.h"

#include <utility>

#include "core/io_error.h"
#include "core/text_file.h"

int ReadIntroLines(std::string_view name, ShortText (&lines)[kIntroLines]) {
    return ReadIntroLines(issue_file::Open(name), lines);
}

int ReadIntroLines(issue_file::File opened, ShortText (&lines)[kIntroLines]) {
    TextFile file;
    file.Reset(std::move(opened));
    io::Check();
    int n = 0;
    for (;;) {
        bool end = file.Eof();
        io::Check();
        // Tested before the next read, so n never indexes past lines[9].
        if (end || n >= kIntroLines) break;
        file.ReadLn(lines[n++]);
        io::Check();
    }
    file.Close();
    io::Check();
    return n;
}
