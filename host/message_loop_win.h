// The message loop the program idles in for the rest of its life once it is resident.
#pragma once

// Waits for and dispatches messages until the process exits; WM_QUIT starts an exit.
void RunMessageLoop();
