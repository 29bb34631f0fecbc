#include "telvaro/toolkit/Fonts.h"

namespace telvaro::toolkit {

QFont DesignFont(const QString& family, double points, FontStyle style, FontKind kind) {
    QFont font(family);
    font.setStyleHint(kind == FontKind::Casual ? QFont::Cursive : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    return font;
}

QFont DefaultScreenFont() { return DesignFont(QStringLiteral("MS Sans Serif"), 8.25); }

}  // namespace telvaro::toolkit
