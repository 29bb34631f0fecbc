#include "telvaro/toolkit/Fonts.h"

#include <QStringList>

namespace telvaro::toolkit {
namespace {

// Families of about the same widths, tried in this order when the designed
// one is missing, before the platform's own choice of the same kind: the
// layouts leave little room for a wider font.
QStringList NearFamilies(const QString& family) {
    if (family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arimo"), QStringLiteral("Arial")};
    }
    // A casual face Debian ships (fonts-comic-neue), made for this; without
    // it the platform's "cursive" choice is often a formal calligraphic one.
    if (family.compare(QStringLiteral("Comic Sans MS"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("Comic Neue"), QStringLiteral("Comic Relief")};
    }
    return {};
}

}  // namespace

QFont DesignFont(const QString& family, double points, FontStyle style, FontKind kind) {
    QFont font(family);
    font.setFamilies(QStringList{family} + NearFamilies(family));
    font.setStyleHint(kind == FontKind::Casual ? QFont::Cursive : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    return font;
}

QFont DefaultScreenFont() {
    return DesignFont(QStringLiteral("MS Sans Serif"), 8.25);
}

}  // namespace telvaro::toolkit
