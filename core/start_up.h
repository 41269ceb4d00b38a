// Start-up and shutdown of both programs.
#pragma once

// Reads the display switches "/C" and "/M" from argv[1..argc-1], sets the scroll-bar arrows and
// gives the kit's command sets the mouse when one is present: the kit's part of the start-up
// of a run with the screen.
void StartUp(int argc, char** argv);

// Starts the engine with the user name "QJUser" (a failure is fatal through EngineCheck). Both
// runs start it before the school's code page is chosen, so that the tables read for the code
// page are still at hand for the start-up reads (starting it drops the tables read so far).
void StartEngine();

// Stops the engine (a failure is fatal through EngineCheck).
void ShutDown();
