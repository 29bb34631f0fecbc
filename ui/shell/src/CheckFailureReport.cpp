/*
 * Looks up the control at fault by the failure's group name and index once the error box returns,
 * and leaves the focus alone when nothing matches.
 */
#include "CheckFailureReport.h"

#include <QString>

#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::shell {

void ReportCheckFailure(QWidget* window, const checks::CheckFailure& failure) {
    toolkit::MessageBox::Error(window, QString::fromStdString(failure.Message));
    if (QWidget* control =
            toolkit::FindControl(window, QString::fromStdString(failure.Group), failure.Index)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace telvaro::shell
