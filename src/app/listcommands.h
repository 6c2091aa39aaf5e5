#pragma once
// The program's list commands: the commands of the list window that the subsystems built on it
// carry out (printouts, copying, record commands of later windows). The list window reaches them
// through listwindow::ListCommands; a command not overridden here keeps the window's placeholder.

#include "listwindow/dispatch.h"

namespace app {

class ProgramListCommands : public listwindow::ListCommands {
public:
    void PrepareMenuNormsAnalysis(long long menuTypeId) override;
    void PrepareCalorieAnalysis(long long menuTypeId) override;
    void PrepareMenuRepeatAnalysis(long long menuTypeId) override;
    void ПланМеню(listwindow::frmSprav& w, long long menuTypeId, bool byProducts) override;
    // A menu type grouped by meals: the plan-menu printout by dishes, or with the products.
    void ПланМенюСанпин(listwindow::frmSprav& w, long long menuTypeId) override;
    void ПланМенюСанпинПродукт(listwindow::frmSprav& w, long long menuTypeId) override;
    // The technological cards of the dish or plan-menu window, after the print parameters.
    void БлюдаСанПин(listwindow::frmSprav& w, int printKind = 0) override;
    // The dishes list's transfer of technological cards in XML: the selected cards out, a
    // package in.
    void ЭкспортXML(listwindow::frmSprav& w) override;
    void ImportTechCards(listwindow::frmSprav& w) override;
    // The vitamin journal of the period as the list shows it, with its total quantity.
    void PrintVitaminJournal(listwindow::frmSprav& w) override;
};

// Installs the program's list commands in the list window.
void InstallListCommands();

}  // namespace app
