#pragma once
// Fonts are named by family as designed. Where the family is not installed
// the platform's font matching supplies the nearest one of the same kind.

#include <QFont>
#include <QString>

namespace telvaro::toolkit {

enum class FontKind { SansSerif, Casual };

struct FontStyle {
    bool Bold = false;
    bool Italic = false;
};

QFont DesignFont(const QString& family, double points, FontStyle style = {},
                 FontKind kind = FontKind::SansSerif);

// The font every control of a screen has unless the screen says otherwise.
QFont DefaultScreenFont();

}  // namespace telvaro::toolkit
