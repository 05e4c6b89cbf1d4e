#include "screen_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "ui/qt/qt_look.h"

namespace screen {

char Letter(QRgb rgb) {
    switch (rgb & 0xFFFFFF) {
        case 0x000000:
            return 'K';
        case 0xFFFFFF:
            return 'W';
        case 0xC0C0C0:
            return 'F';
        case 0x808080:
            return 'D';
        case 0x000080:
            return 'N';
        default:
            return '?';
    }
}

std::string Grid::row(const QRect& r, int y) const {
    return rows.at(static_cast<std::size_t>(r.top() + y))
        .substr(static_cast<std::size_t>(r.left()), static_cast<std::size_t>(r.width()));
}

std::string Grid::column(const QRect& r, int x) const {
    std::string out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        out += rows.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(r.left() + x));
    return out;
}

Grid GrabGrid(QWidget* window, const char* name) {
    QApplication::processEvents();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(100);  // the X server shows what was drawn
    }
    QApplication::processEvents();
    // An X server's own pixels; the offscreen platform has no screen to
    // read (its grab of a scaled window is cut), so the window draws itself
    // into an image the way it draws into its backing store.
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    QImage image = (offscreen ? window->grab() : window->screen()->grabWindow(window->winId()))
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    image.save(QString(SCREENSHOT_DIR "/pixels-%1-%2-%3x.png")
                   .arg(QString::fromUtf8(name), QGuiApplication::platformName())
                   .arg(window->devicePixelRatioF()));
    Grid grid;
    grid.scale = static_cast<int>(std::lround(window->devicePixelRatioF()));
    // the scale the test was started at is the one it sees
    if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
        EXPECT_EQ(grid.scale, std::lround(std::atof(factor)));
    }
    const int s = grid.scale;
    EXPECT_EQ(image.width(), window->width() * s)
        << "grabbed " << image.width() << "x" << image.height() << " dpr "
        << image.devicePixelRatio();
    EXPECT_EQ(image.height(), window->height() * s);
    for (int y = 0; y < image.height() / s; ++y) {
        std::string row;
        for (int x = 0; x < image.width() / s; ++x) {
            QRgb first = image.pixel(x * s, y * s);
            bool same = true;
            for (int dy = 0; dy < s && same; ++dy)
                for (int dx = 0; dx < s && same; ++dx)
                    same = image.pixel(x * s + dx, y * s + dy) == first;
            if (!same) ++grid.badSquares;
            row += same ? Letter(first) : '#';
        }
        grid.rows.push_back(row);
    }
    return grid;
}

bool OnX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QPoint OnScreen(QWidget* window, QPoint at) {
    return window->mapToGlobal(at) * window->devicePixelRatioF();
}

int Xdotool(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

std::string At(QPoint p) {
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

int ClickAt(QPoint onScreen, const std::string& click) {
    // xdotool's --sync waits until the pointer has moved: one that is there
    // already is not moved.
    const QPoint pointer = QCursor::pos() * qApp->devicePixelRatio();
    const std::string move = pointer == onScreen ? "" : "mousemove --sync " + At(onScreen) + " ";
    return Xdotool(move + click);
}

QMenu* VisibleMenu() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
    return nullptr;
}

FakeWindowManager::FakeWindowManager() {
    ok = std::system(
             "xprop -root -f _NET_SUPPORTING_WMCHECK 32x -set "
             "_NET_SUPPORTING_WMCHECK \"$(xwininfo -root | awk '/Window id/{print "
             "$4}')\"") == 0;
}

FakeWindowManager::~FakeWindowManager() {
    std::system("xprop -root -remove _NET_SUPPORTING_WMCHECK");
}

void ExpectOwnCaption(QWidget* window, const Grid& grid) {
    const QRect all(0, 0, window->width(), window->height());
    // The frame and the caption bar are whole window pixels on a scaled screen.
    int bad = 0;
    for (int y = 0; y < all.height(); ++y) {
        const std::string row = grid.row(all, y);
        const bool inBar = y < kCaptionTop || y >= all.height() - kCaptionLeft;
        for (int x = 0; x < all.width(); ++x)
            if ((inBar || x < kCaptionLeft || x >= all.width() - kCaptionLeft) &&
                row[static_cast<std::size_t>(x)] == '#')
                ++bad;
    }
    EXPECT_EQ(bad, 0) << "pixels of the frame that are not whole squares at scale " << grid.scale;
    const struct {
        int y;
        const char* runs;
    } rows[] = {
        {0, "K+"},
        {1, "KN+K"},
        {3, "KNNK+NNK"},
        {4, "KNNKF{18}KN+KNNK"},            // the caption bar's top, above the text
        {4 + 7, "KNNKFFFK{12}FFFK.+KNNK"},  // the menu box's bar
        {4 + 8, "KNNKFFFKW{10}KDFFK.+KNNK"},
        {4 + 11, "KNNKFFFFD{12}FFK.+KNNK"},
        {kCaptionTop - 1, "KNNK+NNK"},
        {kCaptionTop + 2, "KNNK.+KNNK"},
        {window->height() - 1, "K+"},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(std::regex_match(grid.row(all, r.y), std::regex(r.runs)))
            << "row " << r.y << ": " << grid.row(all, r.y) << " is not " << r.runs;
    // The caption text: white, as wide as the caption in the bold dialog font, and
    // centred in the bar right of the box.
    int first = window->width(), last = -1;
    for (int y = 4; y < 4 + 18; ++y) {
        const std::string row = grid.row(all, y);
        for (int x = 23; x < window->width() - 4; ++x)
            if (row[static_cast<std::size_t>(x)] == 'W') {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    }
    ASSERT_GE(last, first) << "no caption text";
    QFont bold = ui::qt::DialogFont("MS Sans Serif", 8);
    bold.setBold(true);
    const int advance = QFontMetrics(bold).horizontalAdvance(window->windowTitle());
    EXPECT_NEAR(last - first + 1, advance, 3) << window->windowTitle().toStdString();
    const int barMiddle = (23 + window->width() - 4) / 2;
    EXPECT_NEAR((first + last + 1) / 2, barMiddle, 2);
}

}  // namespace screen
