#pragma once
// The welcome screen: the program's name, the disclaimer to accept, and the
// connection to the university database made while it opens.
//
// Design names (object names), by which tests find the controls:
// Form1 the window, Label1 the title, Text1 the disclaimer,
// Command1 "Yes, I agree", Command2 "No, I do not agree"; Label2 to Label11
// are the version, the long name and the author line.

#include <QPointer>
#include <QString>

#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/LockedTextBox.h"

namespace telvaro::shell {

class Wizard;

class WelcomeScreen : public toolkit::Form {
  public:
    explicit WelcomeScreen(Wizard& wizard);

    // The disclaimer the screen shows when it loads, CR LF line ends.
    static QString DisclaimerText();

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void OnLoad() override;
    void OnUnload() override;

  private:
    Wizard& wizard_;
    void ReportConnectFailure();
    void AgreeClicked();
    void DisagreeClicked();

    // Controls, set while the screen is loaded.
    QPointer<toolkit::LockedTextBox> disclaimerBox_;
};

}  // namespace telvaro::shell
