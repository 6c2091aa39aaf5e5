#pragma once
// The helper process that reads old .xls workbooks with FreeXL (see xlsreader.cpp): its main().

namespace excel {

// Reads the .xls file named by argv[1] and writes its values to standard output; 0 when it did.
int xlsHelperMain(int argc, char** argv);

}  // namespace excel
