// Start-up and exit of the indicator engine, once around the program's main
// part.
#pragma once

// Installs the market-backed data source for cross-instrument references and
// the system clock for CURRENTDATE / CURRENTTIME, and seeds the C library's
// pseudo-random generator with the current time. Does nothing when it has
// run already.
void IndexEngineStartup();
// Undoes IndexEngineStartup when it ran; waits for a running store save
// and empties the indicator store.
void IndexEngineShutdown();
