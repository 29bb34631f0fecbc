#pragma once
// Tells when a control gains the focus through the user's own move: a mouse
// click, Tab or Backtab. Qt reports the arrow keys inside an option group as
// Tab (down, right) and Backtab (up, left), so they count too. Focus that
// comes back because the window was activated again or a message box or popup
// closed, or that code moved, is no move of the user's: a query whose failure
// box hands the focus back would otherwise run again without end.

#include <QObject>
#include <functional>

class QWidget;

namespace telvaro::results {

bool IsUsersFocusMove(Qt::FocusReason reason);

class FocusGained final : public QObject {
  public:
    // Owned by the control; the handler runs once the control has the focus.
    FocusGained(QWidget* control, std::function<void()> handler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> handler_;
};

}  // namespace telvaro::results
