#pragma once

// Whether the process is about to end. From then on memory that only the ending would free is left to the
// system: a large card file takes far longer to free element by element than the rest of the ending.
void SetProcessEnding();
bool ProcessEnding();
