#ifndef VELKARO_INTERRUPT_H
#define VELKARO_INTERRUPT_H

// Makes an interrupt (Ctrl+C, SIGINT, SIGTERM; on Windows the console's
// Ctrl+C, Ctrl+Break and close) end the application's event loop, so that a
// long-running command returns normally. Call once, after the application
// object exists.
void quitOnInterrupt();

#endif
