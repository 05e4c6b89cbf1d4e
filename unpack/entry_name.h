// The names of archive entries, checked before anything is written: a name
// is a path relative to the unpacked folder or it is refused. Backslashes
// separate folders as on DOS; "." and empty parts are dropped.
#pragma once

#include <string>
#include <string_view>

namespace unpack {

struct EntryName {
    std::string path;     // "GLIM12/INTRO.TXT"; empty for the top folder itself
    std::string refusal;  // why the name is refused ("it is absolute"), else empty
};

// name is UTF-8. Refused: absolute names, drive letters ("C:"), ".." parts,
// control characters.
EntryName CheckEntryName(std::string_view name);

// The key under which names that differ only in case meet: ASCII letters and
// the letters of Windows-1252 in one case, as the reader's lookup folds them.
std::string CaseKey(std::string_view utf8);

}  // namespace unpack
