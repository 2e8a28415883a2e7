// The kiosk's windows over the catalogue for the length of a run: started once, started afresh
// when the kiosk has stood idle, stopped at the end. In kiosk mode a catalogue that cannot be
// opened shows the out-of-service screen, which tries again every 30 seconds.
#pragma once

// Creates the windows and the data module and shows the main window. False when the catalogue
// could not be opened outside kiosk mode: the error has been shown and the run should end.
bool StartKiosk();

// Back to the state of a fresh start: everything made again from the catalogue, as the first
// start makes it (clip window and splash closed, no purchase waiting, no phone, the genres).
void RestartKiosk();

// Destroys the windows and the data module.
void StopKiosk();
