// Icon resources (.ico data) decoded for the desktop driver.
#pragma once

#include <QImage>
#include <cstddef>
#include <string_view>

namespace ui::qt {

// Decodes .ico data: of its images the one nearest 32x32 (larger first),
// BMP-coded with 1, 4, 8, 24 or 32 bits a pixel and its transparency mask, or
// PNG-coded. Gives a null image when the data is not a usable icon.
QImage DecodeIcon(const unsigned char* data, std::size_t size);

// The size of the image DecodeIcon gives, read from the headers alone; an
// invalid size when the data is not a usable icon.
QSize IconSize(const unsigned char* data, std::size_t size);

}  // namespace ui::qt
