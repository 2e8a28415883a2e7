// Keeps Qt to the plugins installed with it. The kiosk runs from inside its catalogue folder,
// and Qt would otherwise look for plugins (platforms/, imageformats/, ...) beside the program,
// so that whoever supplies a catalogue could run code in the kiosk.
#pragma once

// Called before the application object exists, so that the platform plugin it loads comes
// from Qt's own folder already.
void UseInstalledQtPluginsOnly();

// Called once the application object exists: the paths it added are taken away again.
void KeepInstalledQtPluginsOnly();
