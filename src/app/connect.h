#pragma once
// What joins the subsystems into the program: the windows each registers with the shell, the list
// window's commands and services, and the slots the lower libraries reach up through. The program
// connects them once at start, before any window opens; so does every tool that shows the
// program's windows.

namespace app {

void ConnectSubsystems();

}  // namespace app
