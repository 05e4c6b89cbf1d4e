// The file that one PDF document is written into, and the check that it was
// written whole. A print whose file could not be written is a failed print,
// and leaves nothing behind: the incomplete file is removed, and an earlier
// file of the same name is never touched.
//
// Every document is written under a hidden temporary name of the program's
// own (".glimmora-print-PID-XXXXXX") beside its final place and takes that
// place only once it is complete, so a failed print leaves an earlier file of
// that name as it was, and a new file in a folder appears under its name
// (pdf_output.h) only when whole. A print removes the temporary files there
// that a print killed midway left (of a process that is gone). The
// name must be a regular file or not exist yet: a FIFO, a device or a folder
// is refused at once, without opening it, so that nothing waits on it.
//
// Every write goes straight to the file (no buffer in between), so that the
// first write that fails (a full disk, a file-size limit) is known at once.
#pragma once

#include <QIODevice>
#include <ctime>
#include <memory>
#include <string>

#include "gdi/pdf_output.h"

namespace gdi {

class PdfFile {
  public:
    // The open file for a document of the target, or nullptr when it cannot be
    // made (a path that is not a regular file, a folder that is not there or
    // cannot be written).
    static std::unique_ptr<PdfFile> Open(const PdfTarget& target, std::time_t when);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Where the PDF writer writes.
    QIODevice* device() { return &out_; }
    // Where the finished PDF is (for a named file: will be).
    const std::string& path() const { return final_; }
    // False once a write has failed or the file has been given up.
    bool healthy() const;
    // Ends the file: every byte written must be in it (no write error, its
    // size on disk the number of bytes written, the data on the disk and the
    // close without error); then it takes its final place. False when any of
    // that failed, and the file is then removed.
    bool finish();
    // Gives the file up: removes what was written; an earlier file of the
    // final name stays as it was.
    void discard();

  private:
    // Writes every byte it is given to the file, or records that it could not.
    class Output : public QIODevice {
      public:
        explicit Output(int fd) : fd_(fd) {}
        bool failed() const { return failed_; }
        int error() const { return error_; }  // the system's error of the failed write
        qint64 total() const { return total_; }

      protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 len) override;

      private:
        int fd_;
        bool failed_ = false;
        int error_ = 0;
        qint64 total_ = 0;  // bytes handed over and written
    };

    PdfFile(int fd, std::string written, std::string final);

    int fd_;
    std::string written_;   // the file being written
    std::string final_;     // its place once complete (named at the end for a new file)
    std::string folder_;    // the folder of a new file
    std::time_t when_ = 0;  // the time a new file is named after
    Output out_;
    bool done_ = false;
};

}  // namespace gdi
