// A stand-in for the desktop's notification service on a private session bus:
//   fake_notifications LOG
// Registers org.freedesktop.Notifications, then writes "ready" and, for every
// Notify call, one line "APP|ICON|SUMMARY|BODY" to LOG. Runs until killed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QTextStream>
#include <QVariantMap>

namespace {

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    explicit Notifications(const QString& log) : log_(log) {}
    void write(const QString& line) {
        QFile file(log_);
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        QTextStream(&file) << line << "\n";
    }

  public Q_SLOTS:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        write(app + "|" + icon + "|" + summary + "|" + body);
        return ++count_;
    }

  private:
    QString log_;
    uint count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    Notifications service(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    service.write(QStringLiteral("ready"));
    return app.exec();
}

#include "fake_notifications.moc"
