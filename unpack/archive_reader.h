// Unpacks an archive with libarchive: ZIP, LHA/LZH, 7-Zip, CAB, tar (plain
// and compressed), ISO 9660, RAR and cpio. Names of ZIP entries without the
// UTF-8 flag and of LHA entries are read as code page 437, as DOS wrote
// them. Links and special files are left out with a note; an encrypted entry,
// a name that leads out of the folder or a bound crossed stops the unpack.
#pragma once

#include <optional>
#include <string>

#include "tree.h"

namespace unpack {

// Unpacks the archive at path into tree. shown names it in messages ("the
// archive ISSUE.ZIP"). Gives the failure that stopped it, if any.
std::optional<Failure> UnpackArchive(const std::string& path, const std::string& shown, Tree& tree,
                                     Budget& budget, const ProgressFn& progress);

}  // namespace unpack
