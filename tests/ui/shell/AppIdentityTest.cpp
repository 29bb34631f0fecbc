// The program names itself to the desktop and finds its installed icon.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

#include "telvaro/Version.h"
#include "telvaro/shell/AppIdentity.h"

namespace telvaro::shell {
namespace {

TEST(UiShellAppIdentity, TheApplicationNamesItselfAndHasItsIcon) {
    IdentifyApplication();
    SetApplicationIcon();  // the build tree has share/icons as an installation has
    EXPECT_EQ(QCoreApplication::applicationName(), "telvaro");
    EXPECT_EQ(QCoreApplication::applicationVersion(), kVersion);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "invalid.telvaro.Telvaro");
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_FALSE(QGuiApplication::windowIcon().availableSizes().isEmpty());
}

}  // namespace
}  // namespace telvaro::shell
