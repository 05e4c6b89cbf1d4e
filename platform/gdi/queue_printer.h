// A CUPS queue's printer on Qt's print system. Qt's print support lives in a
// module of its own (queue_printer_module.cpp), loaded the first time a queue
// or the system's default queue is asked for: linked into the programs, it
// would load at every start, printing or not. The module is looked for beside
// the running program (the build's bin folder), then in ../libexec/glimmora/
// beside it (an installed prefix). When it cannot be loaded, one line on
// standard error says why, once, and no queue can be had.
#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QString>
#include <memory>

namespace gdi {

// One queue's printer: what the Qt printer device draws on, in its dots.
class QueuePrinter {
  public:
    virtual ~QueuePrinter() = default;
    virtual QPaintDevice* paintDevice() = 0;
    // The printable area of the default page size, in device units.
    virtual QRect paintRect() const = 0;
    virtual QString name() const = 0;
    virtual void setDocName(const QString& title) = 0;
    virtual bool newPage() = 0;
    virtual void abort() = 0;
};

// What the module gives: its entry point glimmora_print_module() returns it.
struct QueuePrinterModule {
    int version;
    // nullptr when the system has no queue of that name.
    QueuePrinter* (*openQueue)(const QString& name);
    // Empty when the system has no default queue.
    QString (*defaultQueue)();
};

inline constexpr int kQueuePrinterModuleVersion = 1;
inline constexpr char kQueuePrinterModuleEntry[] = "glimmora_print_module";

// The printer of the queue; nullptr when there is no such queue or the module
// cannot be loaded.
std::unique_ptr<QueuePrinter> OpenQueuePrinter(const QString& name);

// The system's default queue; empty when there is none or the module cannot
// be loaded.
QString DefaultQueueName();

}  // namespace gdi
