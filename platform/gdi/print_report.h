// What a finished print tells the user: where the pages went. One line on
// standard error and the transcript event "printed" always, and a desktop
// notification (the freedesktop notification service on the session bus)
// when such a service runs.
#pragma once

#include <optional>
#include <string>

namespace gdi {

// A print into the PDF file at path (UTF-8).
void ReportPrintedPdf(const std::string& path, int pages);

// A print on a CUPS queue, as the job of that id (none when the scheduler
// does not say).
void ReportPrintedQueue(const std::string& queue, std::optional<int> job, int pages);

// The newest of this user's jobs on the queue: the one a print just sent.
std::optional<int> NewestJobOf(const std::string& queue);

// "Printed 3 pages to FILE", "Printed 1 page on QUEUE (job 12)".
std::string PrintedPdfText(const std::string& path, int pages);
std::string PrintedQueueText(const std::string& queue, std::optional<int> job, int pages);

}  // namespace gdi
