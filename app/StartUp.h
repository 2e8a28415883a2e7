// The kiosk's start-up: the windows and the data module, created in order.
#pragma once

// Creates frmMain (the application's main window), frmRes, the data module dm, frmRolic and
// Form1, all hidden. An error while the data module opens the catalogue leaves this function.
void CreateKioskForms();

// Destroys what CreateKioskForms made, in the opposite order.
void DestroyKioskForms();
