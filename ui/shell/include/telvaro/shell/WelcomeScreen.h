#pragma once
// The welcome screen: the program's name, the disclaimer to accept, and the
// connection to the university database made while it opens.
//
// Design names (object names): Form1 the window, Label1 titleLabel, Text1
// disclaimerBox, Command1 agreeButton, Command2 disagreeButton; Label2 to
// Label11 are the version, the long name and the author line.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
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

    // Controls, set while the screen is loaded.
    QPointer<QLabel> titleLabel;
    QPointer<toolkit::LockedTextBox> disclaimerBox;
    QPointer<QPushButton> agreeButton;     // "Yes, I agree"
    QPointer<QPushButton> disagreeButton;  // "No, I do not agree"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void OnLoad() override;
    void OnUnload() override;

  private:
    Wizard& wizard_;
    void ReportConnectFailure();
    void AgreeClicked();
    void DisagreeClicked();
};

}  // namespace telvaro::shell
