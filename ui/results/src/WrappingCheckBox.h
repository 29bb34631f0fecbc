#pragma once
// A check box whose caption wraps onto further lines at the box's width, as
// the results screen's long captions need; Qt's own check box keeps its
// caption on one line. The whole box, caption included, takes the click.

#include <QCheckBox>

namespace telvaro::results {

class WrappingCheckBox final : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QRect IndicatorRect(const QRect& box) const;
    QRect CaptionRect(const QRect& box) const;  // where the wrapped caption goes
};

}  // namespace telvaro::results
