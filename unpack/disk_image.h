// Unpacks the FAT12 or FAT16 file system of a floppy disk image with mtools'
// mcopy, started as a program with a fixed argument list (no shell), in a
// scratch folder of the unpack, under bounds of its own: no file over the
// entry bound, a limited time, and the scratch folder watched against the
// unpack's bounds while it runs (a looping cluster chain or a directory
// cycle cannot make it grow without end). Nothing is mounted.
#pragma once

#include <optional>
#include <string>

#include "tree.h"

namespace unpack {

// Whether the file starts with the boot sector of a FAT12 or FAT16 file
// system (its BIOS parameter block is sane).
bool HoldsFatFileSystem(const std::string& path);

// Unpacks the image at path into tree; shown names it in messages.
std::optional<Failure> UnpackDiskImage(const std::string& path, const std::string& shown,
                                       Tree& tree, Budget& budget, const ProgressFn& progress);

}  // namespace unpack
