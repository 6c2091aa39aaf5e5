// trapevik-xls: reads an old .xls workbook for the program in a process of its own, so that a
// damaged file that crashes the reading library cannot end the program.
#include "platform/excel/xlshelper.h"

int main(int argc, char** argv) { return excel::xlsHelperMain(argc, argv); }
