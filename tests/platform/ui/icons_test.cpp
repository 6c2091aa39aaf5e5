// The program's own drawings travel inside it and draw on any desktop; a standard name the
// desktop's theme lacks falls back to the program's drawing of it.
#include "platform/ui/icons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Whether the icon draws anything at 16 pixels (an SVG that fails to load draws nothing).
bool draws(const QIcon& icon) {
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

}  // namespace

TEST(Icons, EveryOwnDrawingDraws) {
    int count = 0;
    for (QDirIterator it(":/icons"); it.hasNext();) {
        const QString name = QFileInfo(it.next()).completeBaseName();
        ++count;
        EXPECT_TRUE(ui::hasOwnIcon(name)) << name.toStdString();
        EXPECT_TRUE(draws(ui::commandIcon(name))) << name.toStdString();
    }
    EXPECT_GT(count, 0);
    EXPECT_TRUE(draws(ui::programIcon()));
}

TEST(Icons, UnknownNamesHaveNoPicture) {
    EXPECT_FALSE(ui::hasOwnIcon(""));
    EXPECT_TRUE(ui::commandIcon("trapevik-no-such-command").isNull());
}
