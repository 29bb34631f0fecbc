#pragma once
// How a question screen answers a failed check: the "Error" box with the
// check's message, then the keyboard focus on the control at fault.

#include <QWidget>

#include "telvaro/checks/ScreenChecks.h"

namespace telvaro::shell {

void ReportCheckFailure(QWidget* window, const checks::CheckFailure& failure);

}  // namespace telvaro::shell
