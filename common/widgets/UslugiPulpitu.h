// The services a window program uses on the desktop, installed once after its
// QApplication is made: message boxes and modal dialogs (SerwisKomunikatowQt),
// the hourglass (KursorQt) and the desktop's opener (PowlokaPulpitu). Without
// this call boxes go to stderr, dialogs are not run and nothing is opened.
#pragma once

void UstawUslugiPulpitu();
