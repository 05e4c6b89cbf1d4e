// The folder a site is written into. Files are only ever created inside it,
// under names the exporter makes (never a name taken from the issue), each
// first written to a new temporary file of the folder and then renamed into
// place: a link left in the folder is replaced, never followed. The
// temporary files that an export killed midway left are removed by the next
// export into the folder. The folder is held open from Open on, and every
// file is made relative to it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace site {

class OutputFolder {
  public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // Takes path (absolute) as the site's folder: creates it when it does not
    // exist; refuses a folder that holds anything unless force is given.
    // Gives false with a message for the user.
    bool Open(const std::string& path, bool force, std::string& error);

    const std::string& path() const { return path_; }

    // Writes a whole file of the site.
    bool Write(std::string_view name, std::string_view bytes, std::string& error);

    // A file written by the caller through a stream: Begin gives a stream on a
    // new temporary file (null on failure, with error set); Finish closes it
    // and, when ok, puts it in place under name; otherwise it is removed.
    std::FILE* Begin(std::string& error);
    bool Finish(std::FILE* stream, std::string_view name, bool ok, std::string& error);

    // Copies a file of the issue (an open descriptor of a regular file).
    bool Copy(int fromFd, std::string_view name, std::string& error);

  private:
    // Removes the temporary files that an export killed midway left in the
    // folder (named with its process id, which no longer runs); nothing else.
    void RemoveLeftovers();
    // A new temporary file of the folder, open for writing, of mode 0644
    // whatever the umask; -1 with error set.
    int CreateTemp(std::string& temp, std::string& error);
    // Puts the temporary file, closed, in place under name when ok and it
    // was written whole (else writeError says why not); removes it
    // otherwise. False with error set (unless the caller's own error).
    bool Place(const std::string& temp, std::string_view name, bool ok, bool written,
               int writeError, std::string& error);

    std::string path_;
    int dirFd_ = -1;
    bool chmodNeeded_ = false;  // the umask takes bits of 0644 away
    std::string pending_;       // the temporary file between Begin and Finish
};

}  // namespace site
