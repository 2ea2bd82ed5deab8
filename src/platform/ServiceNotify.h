#pragma once
// Tells systemd (a unit of Type=notify) that the service is up, or is stopping: a line
// sent to the socket that NOTIFY_SOCKET names, as sd_notify does. Without that variable
// nothing is done.
namespace blinkora {

void NotifyService(const char* state);  // "READY=1", "STOPPING=1"

}  // namespace blinkora
