// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/ActionIcons.h"

#include "app/support/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {

// The desktop's icon theme for one test, put back afterwards; the test's own themes lie in its home.
class ActionIconsTest : public qortest::MainWindowFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        fSearchPaths = QIcon::themeSearchPaths();
        fTheme = QIcon::themeName();
        fFallback = QIcon::fallbackThemeName();
        // A theme as most desktops' are: it names hicolor as its parent and lacks the program's names.
        const QString sparse = Path(QStringLiteral("icons/sparse"));
        QDir().mkpath(sparse + QStringLiteral("/16x16/actions"));
        QFile index(sparse + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Sparse\nInherits=hicolor\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
        index.close();
        // The test's own themes, and the installed ones where a desktop session looks for them.
        QIcon::setThemeSearchPaths(
            QStringList{Path(QStringLiteral("icons")), QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QString::fromLatin1(GetParam()));
        // A desktop's platform may name a fallback theme of its own, as GNOME's names "gnome".
        QIcon::setFallbackThemeName(QStringLiteral("gnome"));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        QIcon::setThemeSearchPaths(fSearchPaths);
        QIcon::setThemeName(fTheme);
        QIcon::setFallbackThemeName(fFallback);
    }

private:
    QStringList fSearchPaths;
    QString fTheme;
    QString fFallback;
};

// Whether the icon paints anything at toolbar size.
bool Paints(const QIcon &icon)
{
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

TEST_P(ActionIconsTest, EveryToolbarButtonShowsAThemeIcon)
{
    Tf_Main &w = MakeWindow();
    int buttons = 0;
    for (QToolBar *toolbar : w.findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
            // A nameless action is a menu's button (Bookmarks), which shows its caption.
            if (!button || action->isSeparator() || action->objectName().isEmpty())
                continue;
            ++buttons;
            SCOPED_TRACE(action->objectName().toStdString());
            EXPECT_FALSE(IsLetterIcon(button->icon()));
            EXPECT_TRUE(Paints(button->icon()));
        }
    }
    EXPECT_GT(buttons, 60);
}

// Buttons of one picture show one icon, so that its file is read and scaled once for them all.
TEST_P(ActionIconsTest, ButtonsOfOnePictureShareItsIcon)
{
    Tf_Main &w = MakeWindow();
    const auto iconOf = [&w](const char *name) {
        QAction *action = w.Action(QString::fromLatin1(name));
        return action ? action->icon().cacheKey() : 0;
    };
    const std::pair<const char *, const char *> pairs[] = {
        {"rvActionFontBackColor", "rvActionTableCellColor"},
        {"rvActionParaBorder", "rvActionTableCellBorders"},
    };
    for (const auto &[one, other] : pairs) {
        EXPECT_NE(iconOf(one), 0) << one;
        EXPECT_EQ(iconOf(one), iconOf(other)) << one << " and " << other;
    }
}

// hicolor alone, as a bare X session has it; a theme that names a parent, as Adwaita and most desktop
// themes do, below which the toolkit never asks the fallback theme; and GNOME's own.
INSTANTIATE_TEST_SUITE_P(Themes, ActionIconsTest, ::testing::Values("hicolor", "sparse", "Adwaita"));

} // namespace
