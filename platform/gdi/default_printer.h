// The computed value of [windows] device when the profile names none, in the
// profile's form "device,driver,port":
//   - with the script driver, the recording device ("Recorder,RECORD,NUL:"), so
//     that a scripted run never prints on a real printer by accident;
//   - else the system's default CUPS queue ("queue,CUPS,CUPS:");
//   - else, with no default queue, the PDF printer that writes a new file in
//     the user's documents folder ("PDF,PDF,PDF:"); so too when Qt's print
//     support, which knows the default queue, cannot be loaded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gdi {

// Puts DefaultPrinterValue in place as the profile's fallback.
void UseSystemDefaultPrinter();

std::optional<std::string> DefaultPrinterValue(std::string_view section, std::string_view key);

}  // namespace gdi
