/*
 * Wraps a port's open so that a refusal for lack of permission is reported once per device name
 * and then rethrown, letting the caller try the next port.
 */
#include "baton/PortPermissionWatch.h"

namespace veltrona {

std::string PortPermissionWatch::NoticeFor(const std::string& device) {
    return "no permission for " + device + ": add your user to the dialout group";
}

void PortPermissionWatch::open(const std::string& name) {
    try {
        port_.open(name);
    } catch (const SerialPermissionError& e) {
        if (report_ && reported_.insert(e.device()).second)
            report_(NoticeFor(e.device()));
        throw;
    }
}

} // namespace veltrona
