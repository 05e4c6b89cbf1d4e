/*
 * Builds the error text, writes it to standard error, shows it in a box and ends the program
 * through Halt, in that order, so the line is out before the box opens.
 */
#include "core/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/io_error.h"
#include "core/message_box.h"
#include "core/program_end.h"

std::string RuntimeErrorText(int code, unsigned segment, unsigned offset) {
    char text[64];
    // The remainder keeps the code to three digits, so 7 prints as 007 and so does 1007.
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code % 1000,
                  segment & 0xFFFF, offset & 0xFFFF);
    return text;
}

unsigned PlaceSegment(const char* fileName) {
    // The part behind the last slash is what counts, so core/a.cpp and a.cpp give the same number.
    const char* base = std::strrchr(fileName, '/');
    base = base ? base + 1 : fileName;
    unsigned crc = 0xFFFF;  // CRC-16/CCITT-FALSE
    for (const char* p = base; *p; ++p) {
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(*p)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
        crc &= 0xFFFF;
    }
    return crc;
}

void RunError(int code, const char* file, unsigned line) {
    std::string text = RuntimeErrorText(code, PlaceSegment(file), line);
    // The box says only the code; standard error says what failed, where known.
    const std::string& subject = io::Pending() == code ? io::Subject() : std::string();
    std::fprintf(stderr, "%s: %s%s%s\n", program_invocation_short_name, text.c_str(),
                 subject.empty() ? "" : " ", subject.c_str());
    MessageBox(nullptr, text.c_str(), nullptr, MB_ICONHAND | MB_SYSTEMMODAL);
    Halt(code);
}
