/*
 * Gives the running program its name, version and desktop file name, and its window icon from PNG
 * files beside the installation or else from the icon theme. SetApplicationIcon asks for the
 * program's directory, so the application object must exist before it is called.
 */
#include "telvaro/shell/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSize>

#include "telvaro/Version.h"

namespace telvaro::shell {
namespace {

// The sizes an icon theme's hicolor directories come in.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

void IdentifyApplication() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

void SetApplicationIcon() {
    // A program in /usr/bin looks in /usr/share/icons/hicolor; the path moves with the
    // installation.
    const QDir hicolor(QDir(QCoreApplication::applicationDirPath())
                           .absoluteFilePath(QStringLiteral("../share/icons/hicolor")));
    for (const char* name : {kDesktopFileName, kApplicationName}) {
        QIcon icon;
        for (const int size : kIconSizes) {
            const QString file = hicolor.filePath(
                QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(QString::fromLatin1(name)));
            if (QFileInfo::exists(file)) {
                icon.addFile(file, QSize(size, size));
            }
        }
        // The theme is asked only when no PNG was found; if it has none either, the next name is
        // tried.
        if (icon.isNull()) {
            icon = QIcon::fromTheme(QString::fromLatin1(name));
        }
        if (!icon.isNull()) {
            QGuiApplication::setWindowIcon(icon);
            return;
        }
    }
}

}  // namespace telvaro::shell
