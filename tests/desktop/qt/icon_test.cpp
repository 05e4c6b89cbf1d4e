// Icons: the .ico decoder of the desktop driver, the generated icons it
// reads, and the banner as the main menu shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "ui/icons.h"
#include "ui/qt/qt_icon.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A 2 x 2 icon of 4 bits a pixel: top row red, white; bottom row blue and a
// transparent pixel. Rows are stored bottom-up, padded to four bytes.
Bytes TinyIcon() {
    Bytes image;
    Put32(image, 40);
    Put32(image, 2);
    Put32(image, 4);  // both bitmaps
    Put16(image, 1);
    Put16(image, 4);
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    const std::uint32_t palette[16] = {0x000000, 0xFF0000, 0xFFFFFF, 0x0000FF};
    for (std::uint32_t rgb : palette) Put32(image, rgb);  // stored blue, green, red, 0
    for (unsigned char row : {0x30, 0x12}) {  // bottom row first: blue, black; red, white
        image.push_back(row);
        image.insert(image.end(), 3, 0);
    }
    for (unsigned char mask : {0x40, 0x00}) {  // bottom row: the second pixel is clear
        image.push_back(mask);
        image.insert(image.end(), 3, 0);
    }
    Bytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file.insert(file.end(), {2, 2, 16, 0});
    Put16(file, 1);
    Put16(file, 4);
    Put32(file, static_cast<std::uint32_t>(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(IconDecoder, ReadsPaletteRowsAndMask) {
    Bytes ico = TinyIcon();
    QImage image = ui::qt::DecodeIcon(ico.data(), ico.size());
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(image.pixel(1, 0), qRgba(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(0, 1), qRgba(0, 0, 0xFF, 0xFF));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // The size a control takes before the icon is first drawn.
    EXPECT_EQ(ui::qt::IconSize(ico.data(), ico.size()), QSize(2, 2));
}

struct BadIcon {
    const char* name;
    std::size_t at;  // the byte changed (or the size cut to, for Cut)
    int value;       // -1: cut the data at 'at'
};

void PrintTo(const BadIcon& c, std::ostream* os) {
    *os << c.name;
}

const BadIcon kBadIcons[] = {
    {"Empty", 0, -1},           {"HeaderOnly", 6, -1},
    {"NoEntries", 4, 0},        {"NotAnIcon", 2, 2},
    {"ImageCutShort", 60, -1},  {"OffsetBeyondTheEnd", 21, 0x7F},
    {"ThreeBitsAPixel", 36, 3}, {"CompressedBitmap", 38, 1},
    {"HugeWidth", 27, 0x40},    {"NegativeHeight", 33, 0xFF},
};

class BadIconData : public ::testing::TestWithParam<BadIcon> {};

TEST_P(BadIconData, GivesNoImage) {
    const BadIcon& c = GetParam();
    Bytes ico = TinyIcon();
    if (c.value < 0)
        ico.resize(c.at);
    else
        ico.at(c.at) = static_cast<unsigned char>(c.value);
    EXPECT_TRUE(ui::qt::DecodeIcon(ico.data(), ico.size()).isNull()) << c.name;
    EXPECT_FALSE(ui::qt::IconSize(ico.data(), ico.size()).isValid()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BadIconData, ::testing::ValuesIn(kBadIcons),
                         [](const auto& info) { return std::string(info.param.name); });

QImage Registered(const char* name) {
    auto bytes = ui::FindIcon(name);
    return ui::qt::DecodeIcon(bytes.data(), bytes.size());
}

// The program icon as the desktop entry shows it is the same picture.
TEST(GeneratedIcons, TheProgramIconMatchesItsPng) {
    QImage icon = Registered("ICON_1");
    ASSERT_EQ(icon.size(), QSize(32, 32));
    QImage png(ICON_DIR "/glimmora-64.png");
    ASSERT_EQ(png.size(), QSize(64, 64));
    png = png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb a = icon.pixel(x, y), b = png.pixel(2 * x, 2 * y);
            if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
            ASSERT_EQ(a, b) << "at " << x << "," << y;
        }
}

// Neighbouring pieces agree where they overlap in the dialogs (five columns,
// but for the third and fourth piece, which meet edge to edge).
TEST(GeneratedIcons, TheBannerPiecesJoin) {
    std::vector<QImage> pieces;
    for (const char* name : {"ICON_2", "ICON_3", "ICON_4", "ICON_5", "ICON_6"}) {
        pieces.push_back(Registered(name));
        ASSERT_EQ(pieces.back().size(), QSize(32, 32)) << name;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(qAlpha(pieces.back().pixel(x, y)), 255) << name << " is opaque";
    }
    for (int k : {0, 2, 3})
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(pieces[k].pixel(27 + x, y), pieces[k + 1].pixel(x, y))
                    << "pieces " << k + 2 << " and " << k + 3 << " at " << x << "," << y;
}

// In the main menu each piece stands at its own size from its control's
// corner, the first lying on top.
TEST(GeneratedIcons, TheMainMenuShowsTheBanner) {
    desktop::DialogScript script;
    script.check = [](HWND dialog) {
        QImage shot =
            desktop::Screenshot(dialog, "MAIN-banner").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shot.devicePixelRatio(), 1.0);
        const char* names[] = {"ICON_2", "ICON_3", "ICON_4", "ICON_5", "ICON_6"};
        for (int k = 0; k < 5; ++k) {
            const ui::Control& c = dialog->controls.at(15 + k);
            QImage piece = Registered(names[k]);
            // the columns that the piece before does not cover
            int from =
                k == 0 ? 0 : std::max(0, dialog->controls.at(14 + k).rect.left + 32 - c.rect.left);
            for (int y = 0; y < 32; ++y)
                for (int x = from; x < 32; ++x)
                    ASSERT_EQ(shot.pixel(c.rect.left + x, c.rect.top + y), piece.pixel(x, y))
                        << names[k] << " at " << x << "," << y;
        }
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

// The program icon that the windows carry is decoded when first asked for,
// at its own size or scaled down to a smaller one.
TEST(GeneratedIcons, TheWindowsCarryTheProgramIcon) {
    desktop::DialogScript script;
    script.check = [](HWND) {
        QIcon icon = QApplication::windowIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
                  Registered("ICON_1"));
        EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(32, 32));
        EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

}  // namespace
