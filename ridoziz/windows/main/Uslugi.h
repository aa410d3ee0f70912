// Connects the windows that call each other across the program (contractors
// list, company-register lookup) once at start, and releases them at the end.
#pragma once

void PodlaczUslugiProgramu();
void OdlaczUslugiProgramu();
