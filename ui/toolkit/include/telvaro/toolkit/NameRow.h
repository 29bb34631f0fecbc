#pragma once
// A row of labels that together spell one name, such as a title whose
// initials are coloured apart from the rest of each word. Seen, it is the
// labels as designed; heard, it is one label with the whole name: a screen
// reader would otherwise read out each fragment by itself.

#include <QRect>
#include <QString>
#include <QWidget>

namespace telvaro::toolkit {

class NameRow final : public QWidget {
    Q_OBJECT

  public:
    // The labels go in as children, placed relative to the row.
    NameRow(QWidget* parent, const QString& name, const QRect& rect);
};

}  // namespace telvaro::toolkit
