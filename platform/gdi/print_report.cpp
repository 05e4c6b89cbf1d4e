/*
 * Turns a finished print into one sentence and sends it to standard error, then to the desktop.
 * Both report functions emit the transcript event first, so the record and the line exist before
 * the D-Bus call, which can block. The job id comes from a separate question to the scheduler;
 * without one, the text just lacks its job part.
 */
#include "gdi/print_report.h"

#include <cups/cups.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>

#include "core/shared_library.h"
#include "core/transcript.h"

namespace gdi {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
// The call waits for its reply, so this bounds how long a silent service holds up the caller.
constexpr int kNotifyTimeoutMs = 2000;

std::string Pages(int pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

// Only a session bus that the environment names is asked: no bus is started
// for a notification.
void Notify(const std::string& text) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A call to an absent name could make the bus start that service, so ownership is checked
    // first.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(QString::fromLatin1(kService)))
        return;
    QDBusInterface notifications(QString::fromLatin1(kService),
                                 QStringLiteral("/org/freedesktop/Notifications"),
                                 QString::fromLatin1(kService), bus);
    notifications.setTimeout(kNotifyTimeoutMs);
    // The argument types must match the service's signature, so 0u stays unsigned; it replaces no
    // earlier notification, and -1 leaves the expiry to the service. The reply is ignored: a
    // failed notification changes nothing.
    notifications.call(QStringLiteral("Notify"), QStringLiteral("Glimmora reader"), 0u,
                       QStringLiteral("glimmora"), QStringLiteral("Glimmora reader"),
                       QString::fromStdString(text), QStringList(), QVariantMap(), -1);
}

void Tell(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    Notify(text);
}

}  // namespace

std::string PrintedPdfText(const std::string& path, int pages) {
    return "Printed " + Pages(pages) + " to " + path;
}

std::string PrintedQueueText(const std::string& queue, std::optional<int> job, int pages) {
    return "Printed " + Pages(pages) + " on " + queue +
           (job ? " (job " + std::to_string(*job) + ")" : std::string());
}

void ReportPrintedPdf(const std::string& path, int pages) {
    transcript::Event("printed").utf8("file", path).number("pages", pages).emit();
    Tell(PrintedPdfText(path, pages));
}

void ReportPrintedQueue(const std::string& queue, std::optional<int> job, int pages) {
    transcript::Event ev("printed");
    ev.utf8("queue", queue);
    // The key is written either way, as null when the id is unknown.
    if (job)
        ev.number("job", *job);
    else
        ev.null("job");
    ev.number("pages", pages).emit();
    Tell(PrintedQueueText(queue, job, pages));
}

// libcups is loaded only when a print on a queue has ended: linked, it and
// the libraries it needs (TLS, Kerberos, Avahi) would load at every start of
// the reader, printing or not.
std::optional<int> NewestJobOf(const std::string& queue) {
    using GetJobs = int (*)(http_t*, cups_job_t**, const char*, int, int);
    using FreeJobs = void (*)(int, cups_job_t*);
    // Static, so later prints reuse the loaded library.
    static SharedLibrary cups("libcups.so.2");
    GetJobs getJobs = nullptr;
    FreeJobs freeJobs = nullptr;
    if (!cups.Find("cupsGetJobs2", getJobs) || !cups.Find("cupsFreeJobs", freeJobs))
        return std::nullopt;
    cups_job_t* jobs = nullptr;
    // The 1 limits the list to this user's jobs. Completed jobs are included because a short one
    // may be done already.
    int count = getJobs(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    std::optional<int> newest;
    // No order of the list is assumed: ids 11, 14, 12 give 14. A count of zero or less leaves the
    // result empty.
    for (int i = 0; i < count; ++i)
        if (!newest || jobs[i].id > *newest) newest = jobs[i].id;
    freeJobs(count, jobs);
    return newest;
}

}  // namespace gdi
