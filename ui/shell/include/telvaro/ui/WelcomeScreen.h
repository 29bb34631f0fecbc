#pragma once
// The welcome screen: the program's name, the disclaimer to accept, and the
// connection to the university database made while it opens.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/LockedTextBox.h"

namespace telvaro::ui {

class WelcomeScreen : public toolkit::Form {
  public:
    // The disclaimer as the load handler builds it, CR LF line ends.
    static QString DisclaimerText();

    // Controls, set while the screen is loaded.
    QPointer<QLabel> Label1;
    QPointer<toolkit::LockedTextBox> Text1;
    QPointer<QPushButton> Command1;  // "Yes, I agree"
    QPointer<QPushButton> Command2;  // "No, I do not agree"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

  private:
    void ReportConnectFailure();
    void Command1_Click();
    void Command2_Click();
};

}  // namespace telvaro::ui
