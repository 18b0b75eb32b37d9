#include <Noctavi/UI/Icons.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>

namespace {

QImage Comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The desktop's menu shows the PNG that cmake --install puts in the icon
// theme: it must stay the program's own icon as the program draws it.
TEST(DesktopIcon, IsTheApplicationIconAsDrawn)
{
    const QImage drawn = Comparable(UI::LoadIconResource(UI::kApplicationIcon).pixmap(48).toImage());
    const QImage installed = Comparable(QImage(QStringLiteral(NOCTAVI_DESKTOP_ICON)));
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    if (drawn != installed) {
        const QString fresh = QCoreApplication::applicationDirPath() + QStringLiteral("/noctavi.png");
        ASSERT_TRUE(drawn.save(fresh));
        FAIL() << "the application icon changed: copy " << fresh.toStdString() << " to " << NOCTAVI_DESKTOP_ICON;
    }
}

} // namespace
