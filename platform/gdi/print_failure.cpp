/*
 * One process-wide string carries the reason from the failing call to its reader.
 */
#include "gdi/print_failure.h"

#include <utility>

namespace gdi {
namespace {
std::string kept;
}  // namespace

void NotePrintFailure(std::string reason) {
    kept = std::move(reason);
}

std::string TakePrintFailure() {
    return std::exchange(kept, std::string());
}

}  // namespace gdi
