#pragma once
// A drop-down list that allows selection only and always shows when it has
// the focus. The platform style marks a focused list only after the user has
// moved the focus with the keyboard, or not at all; when an "Error" box hands
// the focus to a list, the user must still see where it went. A screen
// reader is told each new answer (Accessibility.h).

#include <QComboBox>

namespace telvaro::toolkit {

class DropDownList final : public QComboBox {
  public:
    explicit DropDownList(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString answer_;  // the chosen answer a screen reader was last told
};

}  // namespace telvaro::toolkit
