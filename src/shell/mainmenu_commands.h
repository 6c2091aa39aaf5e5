#pragma once
// The commands of the menu tables that are no list, report or child command.

namespace shell {

void mnu1C_Click();
void mnuExportXML_Click();
void mnuPoisk_Click();
void mnuPoiskd_Click();
void mnuViewToolbar_Click();
void mnuOper_Click();
void mnuViewStatusBar_Click();
void mnuDays_Click();
void mnuPM_Click();
void mnuPMPovtor_Click();
void mnuAnKall_Click();
void keyHass_Click();
void mnuObnova_Click();
void mnuAvtPrich_Click();
void mnuToolsOptions_Click();
void mnuWindowCascade_Click();
void mnuWindowTileHorizontal_Click();
void mnuWindowTileVertical_Click();
void mnuHelpManual_Click();
void mnuBrowser_Click();
void mnuTPemail_Click();
void mnuHelpAbout_Click();

}  // namespace shell
