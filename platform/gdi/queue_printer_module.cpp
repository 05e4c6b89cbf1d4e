// The module that holds everything of Qt's print support the printers need:
// a CUPS queue's QPrinter, and the lookup of the system's default queue.
#include <QPrinter>
#include <QPrinterInfo>

#include "gdi/queue_printer.h"

namespace gdi {
namespace {

class QtQueuePrinter : public QueuePrinter {
  public:
    explicit QtQueuePrinter(const QPrinterInfo& info) : printer_(QPrinter::HighResolution) {
        printer_.setPrinterName(info.printerName());
    }

    QPaintDevice* paintDevice() override { return &printer_; }
    QRect paintRect() const override {
        return printer_.pageLayout().paintRectPixels(printer_.resolution());
    }
    QString name() const override { return printer_.printerName(); }
    void setDocName(const QString& title) override { printer_.setDocName(title); }
    bool newPage() override { return printer_.newPage(); }
    void abort() override { printer_.abort(); }

  private:
    QPrinter printer_;
};

QueuePrinter* OpenQueue(const QString& name) {
    QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return nullptr;
    return new QtQueuePrinter(info);
}

QString DefaultQueue() {
    return QPrinterInfo::defaultPrinterName();
}

constexpr QueuePrinterModule kModule{kQueuePrinterModuleVersion, OpenQueue, DefaultQueue};

}  // namespace
}  // namespace gdi

extern "C" __attribute__((visibility("default"))) const gdi::QueuePrinterModule*
glimmora_print_module() {
    return &gdi::kModule;
}
