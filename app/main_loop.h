// Who owns the loop of a windowed run: the platform. Desktop blocks in it (main_loop_desktop.cpp);
// the web runs a displayed frame from each call of the browser's main-loop callback and returns
// to the browser in between (main_loop_web.cpp), so nothing blocks the page.
#pragma once

#include <functional>
#include <memory>

namespace hw {

class WindowLoop;

// Runs the started loop's frames until the run is over, finishes it, destroys it, and ends with
// `end(code)`. Desktop: returns what `end` returns. Web: returns at once; once the run is over
// the code `end` returns goes to the page (reportExit).
int runLoop(std::unique_ptr<WindowLoop> loop, std::function<int(int)> end);

// True when a run goes on after main has returned (the web's loop), whose end reportExit tells.
bool loopOutlivesMain();

// Whether a windowed run ends with its script: on the web, whose page reports the exit; on
// desktop the window stays open for whoever watches.
bool windowedScriptsEndTheRun();

// Tells the page that the program ended with `code` (the web); nothing on desktop, where the
// process's exit code says it.
void reportExit(int code);

}  // namespace hw
