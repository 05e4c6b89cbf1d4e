// The transcript: JSON Lines, one event an object, written and flushed as it
// happens. Texts given to text() are Windows-1252 bytes and are written as
// UTF-8; utf8() takes texts that already are UTF-8 (paths of this system).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// Whether events are written at all: always with the script driver (to
// GLIMMORA_TRANSCRIPT, else standard error), with the desktop driver only when
// GLIMMORA_TRANSCRIPT is set. The file is opened without waiting: a FIFO that
// nobody reads is refused with a message on standard error, and the program
// goes on without a transcript.
bool Enabled();

class Event {
  public:
    explicit Event(std::string_view ev);
    Event& text(std::string_view key, std::string_view cp1252);
    Event& utf8(std::string_view key, std::string_view value);
    Event& number(std::string_view key, long long value);
    Event& boolean(std::string_view key, bool value);
    Event& null(std::string_view key);
    // A value that is already JSON (an array or object built by the caller).
    Event& raw(std::string_view key, std::string_view json);
    Event& utf8List(std::string_view key, const std::vector<std::string>& values);
    // Writes the event as one line, if the transcript is enabled.
    void emit();

  private:
    void key(std::string_view k);
    std::string line_;
};

// JSON string literal of a UTF-8 text, quotes included.
std::string Quote(std::string_view utf8);

// Writes the "start" event of this program; args is the command line after the
// program name.
void Start(std::string_view program, std::string_view args);

}  // namespace transcript
