// The printer text stream and the print command of the text dialogs.
#pragma once

#include "core/wintypes.h"

// At start-up, before any print: makes the abort procedure callable and
// registers ExitPrinterStream to run at every end of the program.
void InitPrinterStream();
// At every end of the program: releases the abort procedure's instance.
void ExitPrinterStream();
// The "&Print" command (103) of a text dialog.
void PrintText(HWND dialog);
