#include "toolkit/backends/x11/PrimaryMonitor.h"

namespace tk::x11 {

PrimaryMonitor::PrimaryMonitor(const Connection& connection)
    : connection_(connection), asked_(AskMonitors(connection)) {}

PrimaryMonitor::~PrimaryMonitor() {
  if (asked_) DiscardMonitorAnswers(connection_, *asked_);
}

TRect PrimaryMonitor::Get(TSize rootSize) {
  if (!primary_) {
    if (!asked_) asked_ = AskMonitors(connection_);
    primary_ = TakePrimaryMonitor(connection_, *asked_, rootSize);
    asked_.reset();
  }
  return *primary_;
}

void PrimaryMonitor::ScreenChanged() {
  primary_.reset();
  // Asked again at once: the answer is likely there by the next centring.
  if (asked_) DiscardMonitorAnswers(connection_, *asked_);
  asked_ = AskMonitors(connection_);
}

}  // namespace tk::x11
