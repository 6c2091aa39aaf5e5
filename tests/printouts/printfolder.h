#pragma once
// What the printout tests share: a program folder of their own (templates, documents, settings),
// the list-code texts, and no message left from an earlier test.

#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "shell/listcodes.h"
#include "shell/state.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace printouts {

class PrintFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file("trapevik.ini"));
        shell::PortionMassTitle = "Масса порции";
        shell::BuildListCodeTable();
        test::messages().clear();
        test::clearDialogs();
    }
    void TearDown() override {
        test::clearDialogs();
        files::setProgramFolder({});
        settings::setFilePath({});
    }
    test::TempDir dir;
};

}  // namespace printouts
