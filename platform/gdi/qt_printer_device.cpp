#include "gdi/qt_printer_device.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <ctime>
#include <optional>
#include <string>

#include "core/cp1252.h"
#include "gdi/pdf_file.h"
#include "gdi/pdf_page.h"
#include "gdi/print_failure.h"
#include "gdi/print_report.h"
#include "gdi/qt_app.h"
#include "gdi/qt_fixed_pitch_glyphs.h"
#include "gdi/queue_printer.h"

namespace gdi {
namespace {

constexpr int kPdfResolution = 300;
constexpr int kFontPoints = 10;

QString FromCp1252(std::string_view text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

class QtPrinterDevice : public Device {
  public:
    // The queue's printer.
    explicit QtPrinterDevice(std::unique_ptr<QueuePrinter> queue)
        : queue_(std::move(queue)), page_(queue_->paintRect()) {
        SetUpFont(queue_->paintDevice());
    }

    // A PDF printer. Until a document begins, a writer without a file stands
    // in for the document's writer: it measures at the same resolution.
    explicit QtPrinterDevice(PdfTarget pdf)
        : pdf_(std::move(pdf)),
          layout_(PdfPageLayout()),
          page_(layout_.paintRectPixels(kPdfResolution)),
          measure_(std::make_unique<QPdfWriter>(static_cast<QIODevice*>(nullptr))) {
        measure_->setResolution(kPdfResolution);
        measure_->setPageLayout(layout_);
        SetUpFont(measure_.get());
    }

    ~QtPrinterDevice() override {
        if (painter_.isActive()) Abort();
    }

    int Caps(int index) override {
        if (index == HORZRES) return page_.width();
        if (index == VERTRES) return page_.height();
        return 0;
    }

    TEXTMETRIC Metrics() override {
        TEXTMETRIC tm;
        tm.tmHeight = metrics_->height();
        tm.tmAscent = metrics_->ascent();
        tm.tmDescent = metrics_->descent();
        tm.tmAveCharWidth = metrics_->averageCharWidth();
        tm.tmMaxCharWidth = metrics_->maxWidth();
        return tm;
    }

    Extent Measure(std::string_view text) override {
        return {metrics_->horizontalAdvance(FromCp1252(text)), metrics_->height()};
    }

    // A text of characters that the glyph table takes is measured from the
    // table. Any other gets one shaping of the whole text, which gives the pen
    // position behind each of its characters, rounded as horizontalAdvance
    // rounds the width of a text.
    // Left-to-right text with advances that are never negative puts them in
    // rising order, so the search may start where the average advance points
    // (for a fixed-pitch font the answer) and step from there; it finds what
    // stepping back from the end would find. A run that fits whole costs one
    // position, one that breaks about three.
    //
    // The shaped text is kept: the run that is drawn next is almost always
    // this text or the part of it that fits, and is drawn from it.
    Fit FitWidth(std::string_view text, int maxWidth) override {
        int height = textMetrics_.tmHeight;
        fitted_.reset();
        if (text.empty() || maxWidth < 0) return {0, {0, height}};
        if (glyphs_->Takes(text)) {
            int width = 0;
            std::size_t n = glyphs_->Fitting(text, maxWidth, width);
            return {static_cast<int>(n), {width, height}};
        }
        QString s = FromCp1252(text);
        fittedText_.assign(text);
        fitted_.emplace(s, font_, measureDevice_);
        // The glyphs are kept after the layout: each cursorToX and the
        // drawing would otherwise shape the whole text again.
        fitted_->setCacheEnabled(true);
        QTextLine line = LayOutOnOneLine(*fitted_);
        auto widthOf = [&line](int n) { return qRound(line.cursorToX(n)); };
        const int length = static_cast<int>(s.size());
        const int whole = widthOf(length);
        if (whole <= maxWidth) return {length, {whole, height}};
        int n = whole > 0 ? static_cast<int>(static_cast<long long>(maxWidth) * length / whole) : 0;
        n = std::clamp(n, 0, length - 1);
        int width = widthOf(n);
        while (n > 0 && width > maxWidth) width = widthOf(--n);
        for (int wider; n + 1 < length && (wider = widthOf(n + 1)) <= maxWidth; ++n) width = wider;
        return {n, {width, height}};
    }

    bool Draw(int x, int y, std::string_view text) override {
        if (!painter_.isActive() || !OpenPendingPage()) return false;
        if (!text.empty() && glyphs_->Takes(text)) {
            painter_.drawGlyphRun(QPointF(x, y + textMetrics_.tmAscent - glyphs_->ascent()),
                                  glyphs_->Run(text));
            return true;
        }
        if (fitted_ && !text.empty() && fittedText_.compare(0, text.size(), text) == 0) {
            // The glyphs of the text measured last, positioned from the top
            // of its line: the same glyphs at the same places as drawText.
            QTextLine line = fitted_->lineAt(0);
            for (const QGlyphRun& run : line.glyphRuns(0, static_cast<int>(text.size())))
                painter_.drawGlyphRun(QPointF(x, y + textMetrics_.tmAscent - line.ascent()), run);
            return true;
        }
        painter_.drawText(QPoint(x, y + textMetrics_.tmAscent), FromCp1252(text));
        return true;
    }

    int StartDoc(std::string_view title) override {
        if (painter_.isActive()) return SP_ERROR;
        bool begun = false;
        if (pdf_) {
            file_ = PdfFile::Open(*pdf_, std::time(nullptr));
            if (!file_) return SP_ERROR;
            writer_.emplace(file_->device());
            writer_->setResolution(kPdfResolution);
            writer_->setPageLayout(layout_);
            writer_->setTitle(FromCp1252(title));
            writer_->setCreator(QStringLiteral("Glimmora reader"));
            begun = painter_.begin(&*writer_);
        } else {
            queue_->setDocName(FromCp1252(title));
            begun = painter_.begin(queue_->paintDevice());
        }
        if (!begun) {
            if (queue_)
                NotePrintFailure("the printer queue " + queue_->name().toStdString() +
                                 " does not take the document.");
            DropFile();
            return SP_ERROR;
        }
        painter_.setFont(font_);
        pageEnded_ = false;
        pages_ = 1;
        return 1;
    }

    int EndPage() override {
        if (!painter_.isActive() || !OpenPendingPage() || !Written()) return SP_ERROR;
        pageEnded_ = true;
        return 1;
    }

    int EndDoc() override {
        if (!painter_.isActive()) return SP_ERROR;
        bool ok = painter_.end();
        std::string pdf;
        if (file_) {
            ok = file_->finish() && ok;
            pdf = file_->path();
        }
        DropFile();
        if (ok) ReportDone(pdf);
        return ok ? 1 : SP_ERROR;
    }

    void Abort() override {
        if (queue_) queue_->abort();
        if (painter_.isActive()) painter_.end();
        DropFile();
    }

  private:
    // The printer's default font, measured on what the device prints on.
    void SetUpFont(QPaintDevice* device) {
        measureDevice_ = device;
        font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font_.setStyleHint(QFont::Monospace);
        font_.setPointSize(kFontPoints);
        metrics_.emplace(font_, device);
        // Asked for at every line: each question of QFontMetrics costs a
        // look-up of the font for the device.
        textMetrics_.tmHeight = metrics_->height();
        textMetrics_.tmAscent = metrics_->ascent();
        textMetrics_.tmDescent = metrics_->descent();
        textMetrics_.tmAveCharWidth = metrics_->averageCharWidth();
        textMetrics_.tmMaxCharWidth = metrics_->maxWidth();
        glyphs_.emplace(font_, device);
    }

    // The page that the last NEWFRAME ended is followed by a new one only when
    // something is drawn on it or it is ended in turn; so ENDDOC right after a
    // NEWFRAME adds no page.
    bool OpenPendingPage() {
        if (!pageEnded_) return true;
        pageEnded_ = false;
        if (!(writer_ ? writer_->newPage() : queue_->newPage())) return false;
        ++pages_;
        return true;
    }

    // Where the finished document went: the PDF file, or the queue.
    void ReportDone(const std::string& pdf) {
        if (pdf_) {
            ReportPrintedPdf(
                QFileInfo(QString::fromStdString(pdf)).absoluteFilePath().toStdString(), pages_);
        } else {
            std::string queue = queue_->name().toStdString();
            ReportPrintedQueue(queue, NewestJobOf(queue), pages_);
        }
    }

    // Whether everything of the PDF so far reached its file. A write that
    // failed ends the document there: its file is removed at once, so that
    // no incomplete PDF stays behind when the failed print ends the program.
    bool Written() {
        if (!file_ || file_->healthy()) return true;
        painter_.end();
        DropFile();
        return false;
    }

    // The PDF writer and its file, after the document or on failure; an
    // unfinished file is removed.
    void DropFile() {
        writer_.reset();
        file_.reset();
    }

    std::unique_ptr<QueuePrinter> queue_;  // the queue's printer; none for a PDF
    std::optional<PdfTarget> pdf_;
    QPageLayout layout_;                   // the PDF's page
    QRect page_;                           // the printable area, in device units
    std::unique_ptr<QPdfWriter> measure_;  // a PDF's stand-in writer
    QPaintDevice* measureDevice_ = nullptr;
    QPainter painter_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    TEXTMETRIC textMetrics_{};
    std::optional<FixedPitchGlyphs> glyphs_;  // the font's characters, shaped once
    std::string fittedText_;                  // the text FitWidth measured last
    std::optional<QTextLayout> fitted_;       // and its shaping
    std::unique_ptr<PdfFile> file_;           // the PDF's file while a document is printed
    std::optional<QPdfWriter> writer_;        // writes the document into file_
    bool pageEnded_ = false;
    int pages_ = 0;  // pages begun in this document
};

}  // namespace

std::unique_ptr<Device> MakeQueueDevice(const std::string& queue) {
    EnsureGuiApplication();
    if (queue.empty()) return nullptr;
    std::unique_ptr<QueuePrinter> printer = OpenQueuePrinter(FromCp1252(queue));
    if (!printer) {
        NotePrintFailure("there is no printer queue " + cp1252::ToUtf8(queue) + ".");
        return nullptr;
    }
    return std::make_unique<QtPrinterDevice>(std::move(printer));
}

std::unique_ptr<Device> MakePdfDevice(const PdfTarget& target) {
    EnsureGuiApplication();
    return std::make_unique<QtPrinterDevice>(target);
}

}  // namespace gdi
