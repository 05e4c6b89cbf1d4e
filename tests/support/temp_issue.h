// A temporary folder for a test, removed at the end, with small helpers to
// write the files of an issue into it.
#pragma once

#include <string>
#include <string_view>

class TempIssue {
  public:
    TempIssue();
    ~TempIssue();
    TempIssue(const TempIssue&) = delete;
    TempIssue& operator=(const TempIssue&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes the bytes as they are.
    void write(std::string_view name, std::string_view bytes) const;
    // Writes lines, each ended by CR LF.
    void writeLines(std::string_view name, std::initializer_list<std::string_view> lines) const;
    // The six files every issue must hold, as small placeholders.
    void writeRequiredFiles() const;
    // Copies the sample issue of the project into this folder.
    void copySampleIssue() const;

  private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Changes the current directory for the life of the object.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();

  private:
    std::string old_;
};
