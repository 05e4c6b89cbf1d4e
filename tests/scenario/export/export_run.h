// Runs "glimmora export ..." of the build and reads back an exported site:
// its pages, the links and sources in them, and the text of their text
// blocks as a browser reads it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ExportRun {
    int exitCode = -1;  // -1 when it did not end in time
    std::string out;    // standard output
    std::string err;    // standard error
};

// Runs the build's glimmora with "export" and args in cwd; beforeExec runs in
// the child right before the program starts (resource limits).
ExportRun RunExport(const std::vector<std::string>& args, const std::string& cwd,
                    int timeoutSeconds = 120, const std::function<void()>& beforeExec = {});

// What tidy says of a page: empty when it is valid HTML.
std::string Tidy(const std::string& path);

// The names of the files of a folder, sorted.
std::set<std::string> FilesOf(const std::string& dir);

// The values of every href="..." and src="..." of a page, in order.
std::vector<std::string> LinksOf(const std::string& html);

// The hrefs of the list that opens with the text open (for instance
// "<ul class=\"articles\">"), grouped by list item.
std::vector<std::vector<std::string>> ListItemLinks(const std::string& html,
                                                    const std::string& open);

// The text of the page's <pre class="text"> block as a browser takes it (the
// line end right after the start tag dropped, character references read);
// false when the page has none.
bool TextBlockOf(const std::string& html, std::string& text);

// The text between the first <tag ...> and </tag>, references read, inner tags removed.
std::string ElementText(const std::string& html, const std::string& tag);

// Reads &amp; &lt; &gt; &quot; &#NNN; and &#xHH;.
std::string Unescape(const std::string& html);

// Whether the text is valid UTF-8 holding no control character but tab and
// line feed (which a valid page may not hold).
bool CleanUtf8(const std::string& text, std::string& why);
