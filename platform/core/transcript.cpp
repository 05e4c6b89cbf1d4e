/*
 * Writes events as JSON objects, one to a line. An Event starts with its ev member, the chained
 * calls append further members to line_, and emit adds the closing brace and sends the line off.
 * The destination is settled at the first call to Enabled or emit and kept for the rest of the
 * run; when there is none, events are still built but dropped in emit.
 */
#include "core/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "core/cp1252.h"
#include "core/settings.h"
#include "core/write_all.h"

namespace transcript {
namespace {

// -1: not open yet; -2: disabled.
int OpenTranscript() {
    // Clearing O_NONBLOCK after the open makes later writes wait for a slow FIFO reader instead of
    // failing when the pipe is full.
    static int fd = [] {
        auto file = settings::TranscriptFile();
        if (file) {
            // Without waiting: a FIFO that nobody reads cannot hold the
            // program up (it is refused); one with a reader is written to.
            int f = ::open(file->c_str(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
            if (f < 0) {
                std::perror(("cannot open the transcript " + *file).c_str());
                return -2;
            }
            ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
            return f;
        }
        return settings::ScriptDriver() ? 2 : -2;
    }();
    return fd;
}

}  // namespace

bool Enabled() {
    return OpenTranscript() >= 0;
}

std::string Quote(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

Event::Event(std::string_view ev) {
    line_ = "{\"ev\":" + Quote(ev);
}

// The comma needs no test, because the ev member is in place before any key.
void Event::key(std::string_view k) {
    line_ += ',';
    line_ += Quote(k);
    line_ += ':';
}

Event& Event::text(std::string_view k, std::string_view value) {
    key(k);
    line_ += Quote(cp1252::ToUtf8(value));
    return *this;
}

Event& Event::utf8(std::string_view k, std::string_view value) {
    key(k);
    line_ += Quote(value);
    return *this;
}

Event& Event::number(std::string_view k, long long value) {
    key(k);
    line_ += std::to_string(value);
    return *this;
}

Event& Event::boolean(std::string_view k, bool value) {
    key(k);
    line_ += value ? "true" : "false";
    return *this;
}

Event& Event::null(std::string_view k) {
    key(k);
    line_ += "null";
    return *this;
}

// The text goes in as it stands, so the caller must pass one complete JSON value.
Event& Event::raw(std::string_view k, std::string_view json) {
    key(k);
    line_ += json;
    return *this;
}

Event& Event::utf8List(std::string_view k, const std::vector<std::string>& values) {
    key(k);
    line_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += ',';
        line_ += Quote(values[i]);
    }
    line_ += ']';
    return *this;
}

void Event::emit() {
    int fd = OpenTranscript();
    if (fd < 0) return;
    (void)WriteAll(fd, line_ + "}\n");
}

void Start(std::string_view program, std::string_view args) {
    // With program demo, empty args and process id 42 the line is
    // {"ev":"start","program":"demo","args":"","pid":42}.
    Event("start").utf8("program", program).text("args", args).number("pid", getpid()).emit();
}

}  // namespace transcript
