// The main of every test program: an offscreen application and scripted message boxes.
#include "support/testsupport.h"
#include "support/writtenbooks.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace test {
void installScriptedUi();
}

namespace {
// Each test starts with an empty message log and no queued dialog handlers.
class ClearMessages : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        test::messages().clear();
        test::clearDialogs();
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::pinProjectFonts();
    QApplication app(argc, argv);
    test::installScriptedUi();
    test::checkEveryWrittenWorkbook();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearMessages);
    return RUN_ALL_TESTS();
}
