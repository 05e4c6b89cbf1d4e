// Text files of an issue, read line by line under one rule: a line ends at a
// carriage return (13), which is consumed together with one line feed (10)
// directly behind it; a lone line feed is an ordinary character; character 26
// ends the data and nothing behind it is read; a line keeps at most its first
// 255 characters and the rest of a longer line is skipped; a read at the end
// of the data gives an empty line and no error.
//
// Failures set the program's pending I/O error (io_error.h); while a code is
// pending, every operation does nothing. The caller follows each operation
// with io::Check().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "core/issue_file.h"

// The text-line rule in its parts, for the code that reads an issue's text
// bytes by itself (find's search).
namespace text_rule {
inline constexpr char kLineEnd = '\r';  // ends a line, with one '\n' directly behind it
inline constexpr char kEndOfData = 26;  // nothing behind it is data
inline constexpr std::size_t kLineChars = ShortText::capacity();  // kept of a line
}  // namespace text_rule

class TextFile {
  public:
    TextFile() = default;
    explicit TextFile(std::string_view name) { Assign(name); }
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Names the file; nothing is opened.
    void Assign(std::string_view name);
    // Opens the named file for reading (an issue file, issue_file::Open).
    void Reset();
    // Reads the issue file opened already (the name is not looked up again);
    // one that is not open fails as Reset would.
    void Reset(issue_file::File file);
    // True at the physical end of the file or at a character 26.
    bool Eof();
    // Reads one line into line (at most 255 characters kept).
    void ReadLn(ShortText& line);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

  private:
    // Makes a character available; false at the physical end (or an error).
    bool Fill() { return pos_ < len_ || Refill(); }
    bool Refill();
    // Room for a file of size read in one block (and the read that finds its
    // end), between the smallest and the largest block.
    void MakeRoom(std::uint64_t size);
    static constexpr std::size_t kSmallestBlock = 4096;
    static constexpr std::size_t kLargestBlock = 65536;
    int fd_ = -1;
    std::string name_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t dataEnd_ = 0;  // the first character 26 of the block, else len_
    std::unique_ptr<char[]> buf_;
    std::size_t room_ = 0;
};
