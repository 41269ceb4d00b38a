// Start-up and shutdown of both programs.
#pragma once

// Reads the display switches "/C" and "/M" from argv[1..argc-1], sets the scroll-bar arrows,
// gives the kit's command sets the mouse when one is present and starts the engine with the
// user name "QJUser" (a failure is fatal through EngineCheck).
void StartUp(int argc, char** argv);

// Starts the engine alone, with the user name "QJUser" (a failure is fatal through
// EngineCheck): the start-up of a run without the screen.
void StartEngine();

// Stops the engine (a failure is fatal through EngineCheck).
void ShutDown();
